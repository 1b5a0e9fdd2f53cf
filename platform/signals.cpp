#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace platform {

namespace {

volatile std::sig_atomic_t noted = 0;
int wakepipe[2] = {-1, -1};

// Async-signal-safe: a store and a write to a non-blocking pipe, nothing of
// stdio; a full pipe is already readable, so a lost byte does not matter.
extern "C" void notesignal(int sig) {
  const int saved = errno;
  if (!noted) noted = sig;
  if (wakepipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(wakepipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void catchendsignals() {
  // One pipe per process: a child made by fork that calls this again does
  // not share its parent's.
  static pid_t owner = 0;
  if (owner != getpid()) {
    owner = getpid();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
    const int oldread = wakepipe[0], oldwrite = wakepipe[1];
    wakepipe[1] = fds[1];
    wakepipe[0] = fds[0];
    if (oldread >= 0) close(oldread);
    if (oldwrite >= 0) close(oldwrite);
  }
  const int ending[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE};
  struct sigaction action = {};
  action.sa_handler = notesignal;
  sigemptyset(&action.sa_mask);
  for (int sig : ending) sigaddset(&action.sa_mask, sig);  // one handler at a time
  // Reads and writes go on after the handler; the waits that must end at
  // once watch the pipe.
  action.sa_flags = SA_RESTART;
  for (int sig : ending) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

int caughtsignal() { return noted; }

int signalwakefd() { return wakepipe[0]; }

void endbysignal(int sig, void (*restore)()) {
  std::fflush(nullptr);
  if (restore) restore();
  std::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(sig);
  _exit(128 + sig);  // not reached: the default action of these five ends the program
}

void endifsignalled(void (*restore)()) {
  if (int sig = noted) endbysignal(sig, restore);
}

}  // namespace platform
