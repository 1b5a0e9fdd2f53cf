// What a computer player's decision costs in a frame: rounds of four
// computer players of one level, played through the game's entry with
// explosions at the highest odds (a busy arena) and at the default odds.
// Each frame's cost is the add-on's whole work after the wait (reading the
// screen, following the points, deciding), in microseconds over every
// frame of every round: p50_us and p99_us per computer player (the frame's
// cost over the four of them), alive_p99_us over those still playing in
// that frame, frame_p99_us for all four together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QUARV2SW.h"
#include "backend.h"
#include "computer.h"
#include "headless.h"
#include "platform.h"

namespace {

// Notes the computer players' cost of every frame, after they have played it.
class FrameCosts : public platform::Addon {
 public:
  explicit FrameCosts(const computer::ComputerPlayers& players) : players(players) {}
  void waited(uint16_t) override {
    const computer::Arena& arena = players.arena();
    if (!players.playing() || !arena.inframes() || arena.frame() == lastframe) return;
    lastframe = arena.frame();
    int alive = 0;
    for (int slot = 0; slot < 4; ++slot) alive += arena.player(slot).ingame && arena.player(slot).alive;
    double us = static_cast<double>(players.lastcost()) / 1000.0;
    frames.push_back(us);
    alivecosts.push_back(us / std::max(alive, 1));
  }
  void graphics(bool) override { lastframe = 0; }
  std::vector<double> frames, alivecosts;

 private:
  const computer::ComputerPlayers& players;
  uint32_t lastframe = 0;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void rounds(benchmark::State& state, const char* level, int odds) {
  std::vector<computer::Seat> seats;
  computer::Level l = computer::Level::normal;
  computer::parselevel(level, l);
  for (int p = 1; p <= 4; ++p) seats.push_back({p, l});
  const std::string oddtext = std::to_string(odds ? odds : 500);
  const std::string bigtext = std::to_string(odds ? odds : 7000);
  const std::string answers = "14\n3" + oddtext + "\n4" + bigtext + "\n9";
  std::vector<double> frames, alive;
  uint64_t round = 0;
  for (auto _ : state) {
    platform::ScriptedBackend console;
    console.type(answers).type("n");
    platform::setbackend(&console);
    platform::resetinput();
    computer::ComputerPlayers players(seats, 1000 + round);
    FrameCosts meter(players);
    struct Seed : platform::Addon {
      uint32_t n;
      bool seed(uint32_t& s) override {
        s = n;
        return true;
      }
    } seed;
    seed.n = static_cast<uint32_t>(round++);
    platform::addaddon(&seed);
    platform::addaddon(&players);
    platform::addaddon(&meter);
    char program[] = "quarv";
    char* argv[] = {program, nullptr};
    quarvmain(1, argv);
    platform::removeaddon(&meter);
    platform::removeaddon(&players);
    platform::removeaddon(&seed);
    frames.insert(frames.end(), meter.frames.begin(), meter.frames.end());
    alive.insert(alive.end(), meter.alivecosts.begin(), meter.alivecosts.end());
  }
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["p50_us"] = percentile(frames, 0.50) / 4;
  state.counters["p99_us"] = percentile(frames, 0.99) / 4;
  state.counters["alive_p99_us"] = percentile(alive, 0.99);
  state.counters["frame_p99_us"] = percentile(frames, 0.99);
}

void BM_ComputerBusyArena(benchmark::State& state, const char* level) { rounds(state, level, 6); }
void BM_ComputerDefaultOdds(benchmark::State& state, const char* level) { rounds(state, level, 0); }

BENCHMARK_CAPTURE(BM_ComputerBusyArena, hard, "hard")->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerBusyArena, normal, "normal")->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerBusyArena, easy, "easy")->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerDefaultOdds, hard, "hard")->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComputerDefaultOdds, normal, "normal")->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
