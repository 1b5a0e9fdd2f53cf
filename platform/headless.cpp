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

namespace platform {

// ---------------------------------------------------------------- terminal

namespace {

bool rawmode = false;
struct termios saved;

void restoreterminal() {
  if (rawmode) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    rawmode = false;
  }
}

extern "C" void onsignal(int sig) {
  restoreterminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

TerminalBackend::TerminalBackend() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    struct termios raw = saved;
    // Single keys without echo; Ctrl+C still interrupts, output unchanged.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
      rawmode = true;
      std::atexit(restoreterminal);
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, onsignal);
    }
  }
}

TerminalBackend::~TerminalBackend() { restoreterminal(); }

bool TerminalBackend::showgraphics() { return true; }

void TerminalBackend::showconsole() { clear(); }

// Turns the bytes of the terminal into PC key codes: Enter 13, Backspace 8,
// and the cursor keys' escape sequences into 0 and their scan codes.
void TerminalBackend::postpending(bool final) {
  size_t i = 0;
  while (i < pending.size()) {
    unsigned char c = pending[i];
    if (c == 27 && i + 1 < pending.size() && pending[i + 1] == '[') {
      if (i + 2 >= pending.size() && !final) break;  // the rest is on its way
      if (i + 2 < pending.size()) {
        int scan = 0;
        switch (pending[i + 2]) {
          case 'A': scan = 72; break;
          case 'B': scan = 80; break;
          case 'C': scan = 77; break;
          case 'D': scan = 75; break;
          default: break;
        }
        if (scan) {
          typekey(0);
          typekey(static_cast<int16_t>(scan));
          i += 3;
          continue;
        }
      }
    }
    if (c == '\n') c = 13;
    if (c == 127) c = 8;
    typekey(c);
    ++i;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<long>(i));
}

void TerminalBackend::pollkeys(bool wait) {
  for (;;) {
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, wait ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      postpending(true);
      return;
    }
    unsigned char buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // End of stdin: while the game only looks for keys, there are none;
      // once it waits for one, nothing can come and the program ends.
      postpending(true);
      if (wait) endofinput();
      return;
    }
    pending.insert(pending.end(), buf, buf + n);
    postpending(false);
    return;
  }
}

void TerminalBackend::delay(uint16_t ms) {
  struct timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void TerminalBackend::write(const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
  std::fflush(stdout);
}

void TerminalBackend::clear() {
  if (isatty(STDOUT_FILENO)) write("\033[2J\033[H", 7);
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
