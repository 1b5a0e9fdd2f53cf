// A progress bar for long work, on stderr:
//
//   [##########----------]  52%  1204/2301 frames  0:03 left
//
// drawn only when stderr is a terminal (a log or a pipe gets nothing), not
// before the work has taken a tenth of a second, and then at most ten times
// a second, so that short work shows nothing and long work costs nothing.
// The bar is erased when the work is done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace progress {

class Bar {
 public:
  // `unit` names what is counted ("frames", "rounds").
  Bar(uint64_t total, std::string unit);
  Bar(const Bar&) = delete;
  Bar& operator=(const Bar&) = delete;
  ~Bar();

  // `done` of the total are done.
  void update(uint64_t done);
  // Erases the bar, if it was drawn.
  void finish();

  // The bar's text for `done` of `total` after `elapsed` seconds (time
  // left from the rate so far; none before anything is done).
  static std::string line(uint64_t done, uint64_t total, const std::string& unit, double elapsed);

 private:
  using Clock = std::chrono::steady_clock;
  uint64_t total;
  std::string unit;
  bool terminal;
  bool drawn = false;
  Clock::time_point start, last;
};

}  // namespace progress
