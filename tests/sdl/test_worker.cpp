#include "worker.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::sdl::Worker;

bool readable(int fd, int ms) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// A job runs on a thread of its own while the caller goes on; it is busy
// until finished() has seen it done, which the descriptor tells; then the
// next one can start, on the same thread.
TEST(Worker, RunsAJobBesideTheCallerAndTellsWhenItIsDone) {
  Worker worker;
  std::atomic<bool> go{false};
  std::thread::id ran, again;
  ASSERT_TRUE(worker.start([&] {
    while (!go) std::this_thread::yield();
    ran = std::this_thread::get_id();
  }));
  EXPECT_TRUE(worker.busy());
  EXPECT_FALSE(worker.finished());
  EXPECT_FALSE(readable(worker.readyfd(), 20));
  go = true;
  EXPECT_TRUE(readable(worker.readyfd(), 5000));
  EXPECT_TRUE(worker.finished());
  EXPECT_FALSE(worker.busy());
  EXPECT_FALSE(readable(worker.readyfd(), 0)) << "the descriptor stays readable after the job was seen done";
  EXPECT_NE(ran, std::this_thread::get_id());

  ASSERT_TRUE(worker.start([&] { again = std::this_thread::get_id(); }));
  EXPECT_TRUE(readable(worker.readyfd(), 5000));
  EXPECT_TRUE(worker.finished());
  EXPECT_EQ(again, ran);
}

// Ending waits for the job in hand to be done, and no job starts after.
TEST(Worker, EndWaitsForTheJobInHand) {
  Worker worker;
  std::atomic<bool> done{false};
  ASSERT_TRUE(worker.start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
  }));
  worker.end();
  EXPECT_TRUE(done);
  EXPECT_FALSE(worker.busy());
  EXPECT_FALSE(worker.start([] {}));
}

}  // namespace
