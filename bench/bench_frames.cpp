// The game's own work in each frame of a replayed scene: from the end of a
// frame's wait to the start of the next one (keys, moves, crash tests and
// every explosion drawn and erased), on a clock that never sleeps.  Reports
// the median, the 99th percentile and the mean over every frame of every
// replay, in microseconds.
//
// The scenes in bench/scenes keep 100 explosions of sizes -1 to -200 alive
// for 2000 frames while four players steer outwards, written by
//   heavy-record.py --alive 100 --sizes 1-200 --shapes 0-6 heavy.qrv
// (and --shapes 0-0 for fourstar.qrv, 1-1 for eightstar.qrv).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "addon.h"
#include "scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

class FrameClock : public platform::Addon {
 public:
  std::vector<double> frames;  // microseconds

  bool wait(uint16_t) override {
    if (running) frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    return false;
  }
  void waited(uint16_t) override {
    running = true;
    start = Clock::now();
  }
  void graphics(bool /*open*/) override { running = false; }

 private:
  bool running = false;
  Clock::time_point start;
};

void BM_ReplayFrames(benchmark::State& state, const char* scene) {
  FrameClock clock;
  replayscene(state, scene, clock);
  std::vector<double>& f = clock.frames;
  if (f.empty()) return;
  std::sort(f.begin(), f.end());
  auto at = [&](double share) { return f[std::min(f.size() - 1, static_cast<size_t>(f.size() * share))]; };
  double sum = 0;
  for (double us : f) sum += us;
  state.counters["frames"] = static_cast<double>(f.size());
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["mean_us"] = sum / static_cast<double>(f.size());
}
BENCHMARK_CAPTURE(BM_ReplayFrames, heavy, "heavy")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayFrames, fourstar, "fourstar")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayFrames, eightstar, "eightstar")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
