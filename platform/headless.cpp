#include "headless.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "addon.h"
#include "signals.h"

namespace platform {

// ---------------------------------------------------------------- terminal

namespace {

bool rawmode = false;
struct termios saved;
struct termios raw;

void restoreterminal() {
  if (rawmode) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    rawmode = false;
  }
}

// Ctrl+Z: the terminal goes back to the shell as it was while the game is
// stopped, and to single keys again when it is continued.  tcsetattr and
// raise may be called in a handler.
extern "C" void onstop(int) {
  const int savederrno = errno;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  signal(SIGTSTP, onstop);
  if (rawmode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  errno = savederrno;
}

// False while the terminal's cursor stands after the last words printed.
bool linestart = true;

// At the end, a line end after the game's last words on the terminal, so
// that the shell's prompt starts a line of its own.  Output that goes to a
// file or a pipe is left as the game printed it.
void endline() {
  if (!linestart && isatty(STDOUT_FILENO)) {
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  linestart = true;
}

// Before the program ends by a signal (on the game's thread, not in a
// handler), the terminal as at any other end.
void restoreonsignal() {
  endline();
  restoreterminal();
}

}  // namespace

TerminalBackend::TerminalBackend() {
  static bool registered = false;
  if (!registered) registered = std::atexit(endline) == 0;
  // Ended by a signal, the game still leaves a whole record file and the
  // terminal as it found it.
  catchendsignals();
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    raw = saved;
    // Single keys without echo; Ctrl+C still interrupts, output unchanged.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
      rawmode = true;
      std::atexit(restoreterminal);
      struct sigaction old;
      if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
        struct sigaction action = {};
        action.sa_handler = onstop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTSTP, &action, nullptr);
      }
    }
  }
}

TerminalBackend::~TerminalBackend() {
  endline();
  restoreterminal();
}

bool TerminalBackend::showgraphics() { return true; }

void TerminalBackend::showconsole() { clear(); }

namespace {

// How long the rest of an escape sequence may take to come after its last
// byte; then what came is taken as it stands, a lone Escape as 27.  A
// terminal sends a whole sequence at once, so this is only ever waited out
// after an Escape press, and never inside a frame: a frame's look at the
// keyboard does not wait.
constexpr long SEQUENCEMS = 25;

void post(const std::vector<int16_t>& codes) {
  for (int16_t code : codes) typekey(code);
}

}  // namespace

void TerminalBackend::pollkeys(bool wait) {
  std::vector<int16_t>& codes = decoded;
  codes.clear();
  for (;;) {
    endifsignalled(restoreonsignal);
    if (ended) {
      // Nothing can come any more: a game that waits for a key ends here.
      if (wait) endofinput();
      return;
    }
    int timeout = wait ? -1 : 0;
    if (keys.pending()) {
      auto since = std::chrono::steady_clock::now() - lastbyte;
      long waited = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
      if (waited >= SEQUENCEMS) {
        keys.finish(codes);
        post(codes);
        if (!wait || !codes.empty()) return;
        continue;
      }
      if (wait) timeout = static_cast<int>(SEQUENCEMS - waited);
    }
    // A signal noted meanwhile makes the pipe readable and ends the wait.
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalwakefd(), POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    endifsignalled(restoreonsignal);
    if (ready == 0 && wait) continue;  // a sequence's time is up: settled above
    if (ready <= 0) return;
    if (fds[0].revents == 0) continue;
    // A typed-ahead flood (a huge pasted line) is taken in large reads.
    unsigned char buf[4096];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // End of stdin: while the game only looks for keys, there are none;
      // once it waits for one, nothing can come and the program ends.
      ended = true;
      keys.finish(codes);
      post(codes);
      if (wait && codes.empty()) endofinput();
      return;
    }
    for (ssize_t i = 0; i < n; ++i) keys.feed(buf[i], codes);
    lastbyte = std::chrono::steady_clock::now();
    post(codes);
    if (!wait || !codes.empty()) return;
  }
}

bool TerminalBackend::inputended() const { return ended && !keys.pending(); }

// Sleeps until the time is up, or until a signal asks the program to end.
void TerminalBackend::delay(uint16_t ms) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long deadline = now.tv_sec * 1000000000LL + now.tv_nsec + ms * 1000000LL;
  for (;;) {
    endifsignalled(restoreonsignal);
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = deadline - (now.tv_sec * 1000000000LL + now.tv_nsec);
    if (left <= 0) return;
    struct timespec timeout = {static_cast<time_t>(left / 1000000000LL),
                               static_cast<long>(left % 1000000000LL)};
    struct pollfd wake = {signalwakefd(), POLLIN, 0};
    ppoll(&wake, 1, &timeout, nullptr);
  }
}

void TerminalBackend::write(const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
  std::fflush(stdout);
  if (length > 0) linestart = text[length - 1] == '\n';
}

void TerminalBackend::clear() {
  if (isatty(STDOUT_FILENO)) write("\033[2J\033[H", 7);
  linestart = true;  // the cursor is home on an empty screen
}

// ---------------------------------------------------------------- scripted

ScriptedBackend& ScriptedBackend::type(const std::string& keys) {
  std::vector<int16_t> codes;
  for (unsigned char c : keys) codes.push_back(c == '\n' ? 13 : c);
  return typecodes(codes);
}

ScriptedBackend& ScriptedBackend::typecodes(const std::vector<int16_t>& codes) {
  steps.push_back({true, 0, codes});
  return *this;
}

ScriptedBackend& ScriptedBackend::typeafter(uint32_t ms, const std::string& keys) {
  std::vector<int16_t> codes;
  for (unsigned char c : keys) codes.push_back(c == '\n' ? 13 : c);
  return typecodesafter(ms, codes);
}

ScriptedBackend& ScriptedBackend::typecodesafter(uint32_t ms, const std::vector<int16_t>& codes) {
  steps.push_back({false, ms, codes});
  return *this;
}

bool ScriptedBackend::showgraphics() {
  if (failgraphics) return false;
  graphicsshown = true;
  ++graphicsopened;
  return true;
}

void ScriptedBackend::showconsole() {
  graphicsshown = false;
  clear();
}

// Types every timed step whose moment has come; true if any was typed.
bool ScriptedBackend::deliverdue() {
  bool any = false;
  while (next < steps.size() && !steps[next].atprompt && lasttyped + steps[next].after <= now) {
    lasttyped += steps[next].after;
    for (int16_t key : steps[next].keys) typekey(key);
    ++next;
    any = true;
  }
  return any;
}

void ScriptedBackend::pollkeys(bool wait) {
  if (deliverdue() || !wait) return;
  if (next >= steps.size()) endofinput();
  Step& step = steps[next];
  if (step.atprompt) {
    lasttyped = now;
  } else {
    // The person takes their time: the clock runs on to the moment they type.
    lasttyped += step.after;
    if (now < lasttyped) now = lasttyped;
  }
  for (int16_t key : step.keys) typekey(key);
  ++next;
}

bool ScriptedBackend::inputended() const { return inputends && next >= steps.size(); }

void ScriptedBackend::delay(uint16_t ms) {
  now += ms;
  ++delays;
}

void ScriptedBackend::write(const char* text, size_t length) {
  output.append(text, length);
  if (tostdout) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
  }
}

void ScriptedBackend::clear() {
  output += '\f';
  if (tostdout) std::fflush(stdout);
}

}  // namespace platform
