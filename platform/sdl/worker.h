// One job at a time done on a thread of its own, so that the game's thread
// goes on meanwhile and never waits for it: it hands a job over when none
// is in hand, and later looks whether it is done (a descriptor turns
// readable then, for poll()).  What the job reads and writes is the job's
// alone from start() until finished() has said true.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::sdl {

class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() { end(); }
  // Waits for the job in hand, if any, and ends the thread (for good).
  void end();

  // Starts `job` on the thread (made at the first job); only when not busy().
  // False, with the job not done, when no thread can be made.
  bool start(std::function<void()> job);
  // From start() until finished() has seen the job done.
  bool busy() const { return inhand; }
  // True once the job in hand is done (and then no longer busy).
  bool finished();
  // Readable while a job is done and not yet seen so; -1 without one.
  int readyfd() const { return ready; }

 private:
  void run();

  std::thread thread;
  std::mutex lock;
  std::condition_variable wake;
  std::function<void()> job;  // the job to do, under `lock`
  bool done = false;          // under `lock`
  bool stop = false;          // under `lock`
  bool inhand = false;        // the game's thread's own
  int ready = -1;             // an eventfd
};

}  // namespace platform::sdl
