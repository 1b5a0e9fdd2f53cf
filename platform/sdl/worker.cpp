#include "worker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace platform::sdl {

void Worker::end() {
  if (thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    wake.notify_one();
    thread.join();
  }
  if (ready >= 0) close(ready);
  ready = -1;
  inhand = false;
}

bool Worker::start(std::function<void()> next) {
  if (stop) return false;
  if (ready < 0) ready = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (ready < 0) return false;
  if (!thread.joinable()) {
    try {
      thread = std::thread(&Worker::run, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    job = std::move(next);
    done = false;
  }
  inhand = true;
  wake.notify_one();
  return true;
}

bool Worker::finished() {
  if (!inhand) return false;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!done) return false;
  }
  uint64_t count;
  while (read(ready, &count, sizeof count) > 0) {
  }
  inhand = false;
  return true;
}

void Worker::run() {
  // A thread for work in bulk: woken, it does not take the processor from
  // the thread that woke it (the game's, in the middle of its frame).
  struct sched_param normal = {};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    wake.wait(hold, [this] { return stop || job; });
    if (!job) return;  // stopped, with nothing left to do
    std::function<void()> now = std::move(job);
    job = nullptr;
    hold.unlock();
    now();
    hold.lock();
    done = true;
    const uint64_t one = 1;
    (void)!write(ready, &one, sizeof one);
  }
}

}  // namespace platform::sdl
