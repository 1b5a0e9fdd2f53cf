// Cost of explosions: one large random explosion from its first step to its
// last, the burst of five explosions a crash makes, and what a hostile record
// can ask for: the largest explosion there is, and thousands of explosions
// made in one frame.
#include <benchmark/benchmark.h>

#include "EXPLOS.h"
#include "QUARV2SW.h"
#include "backend.h"
#include "headless.h"
#include "platform.h"

namespace {

platform::ScriptedBackend benchscreen;

void setscreen() {
  platform::setbackend(&benchscreen);
  platform::clearpixels();
  recording = 0;
}

// One explosion of the given size centred on the screen, from its first step
// to its last, in the shape of the benchmark's argument.
void wholeexplosion(benchmark::State& state, int16_t size) {
  setscreen();
  explosiontype = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    ExplosionClass e(320, 240, size, 14);
    int steps = 0;
    while (e.go()) ++steps;
    benchmark::DoNotOptimize(steps);
  }
  explosiontype = 0;
}

// The largest random explosion: 200 steps up to radius 400.
void BM_LargeExplosion(benchmark::State& state) { wholeexplosion(state, -200); }
BENCHMARK(BM_LargeExplosion)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A crash: five explosions of size -35 at one spot, stepped frame by frame
// through the list until the last has gone.
void BM_CrashBurst(benchmark::State& state) {
  setscreen();
  explosiontype = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) createexp(200, 150, -35, 12);
    int frames = 0;
    while (explosions > 0) {
      moveexplosions();
      ++frames;
    }
    benchmark::DoNotOptimize(frames);
  }
  explosiontype = 0;
}
BENCHMARK(BM_CrashBurst)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The largest size a record can hold: 16384 steps, nearly all of them far
// outside the screen.
void BM_LargestExplosion(benchmark::State& state) { wholeexplosion(state, -32768); }
BENCHMARK(BM_LargestExplosion)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// n explosions made in one frame and stepped until the last has gone; the
// time per explosion should not grow with n.
void BM_ManyExplosionsInOneFrame(benchmark::State& state) {
  setscreen();
  explosiontype = 3;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      createexp(static_cast<int16_t>(-1000 - i), -1000, static_cast<int16_t>(-1 - i % 8), 14);
    while (explosions > 0) moveexplosions();
  }
  state.SetItemsProcessed(state.iterations() * n);
  explosiontype = 0;
}
BENCHMARK(BM_ManyExplosionsInOneFrame)->Arg(1000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);

}  // namespace
