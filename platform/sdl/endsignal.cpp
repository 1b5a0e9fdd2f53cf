#include "endsignal.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::sdl {

namespace {

const int ENDSIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

volatile sig_atomic_t caught = 0;
int wake[2] = {-1, -1};  // a pipe: the handler writes a byte, the wait sees it

void oncaught(int signal) {
  if (!caught) caught = signal;
  if (wake[1] >= 0) {
    const int saved = errno;
    char byte = 1;
    ssize_t ignored = write(wake[1], &byte, 1);  // a full pipe is awake already
    (void)ignored;
    errno = saved;
  }
}

}  // namespace

void catchendsignals() {
  if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = oncaught;
  sigemptyset(&action.sa_mask);
  for (int s : ENDSIGNALS) sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : ENDSIGNALS) {
    struct sigaction before {};
    // A signal ignored when the game started (nohup) stays ignored.
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

int caughtsignal() { return caught; }

int endsignalfd() { return wake[0]; }

void endbysignal(int signal) {
  std::fflush(nullptr);
  SDL_Quit();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // only if the default action did not end the program
}

}  // namespace platform::sdl
