// Cost of explosions: one large random explosion from its first step to its
// last, and the burst of five explosions a crash makes.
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

// The largest random explosion: 200 steps up to radius 400, centred on the screen.
void BM_LargeExplosion(benchmark::State& state) {
  setscreen();
  explosiontype = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    ExplosionClass e(320, 240, -200, 14);
    int steps = 0;
    while (e.go()) ++steps;
    benchmark::DoNotOptimize(steps);
  }
  explosiontype = 0;
}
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

}  // namespace
