// Drawing costs.  Clipping is analytic, so a figure costs what it shows: the
// huge figures below should cost about their visible pixels (or nothing),
// however long they are off the screen.
#include <benchmark/benchmark.h>

#include "platform.h"

namespace {

// Each run draws the figure once; the pixel count of the last drawing is
// reported so that the time per figure can be read against it.
template <class Draw>
void drawing(benchmark::State& state, Draw draw) {
  platform::setcolor(15);
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(platform::screenpixels());
    benchmark::ClobberMemory();
  }
  platform::clearpixels();
  draw();
  const uint8_t* p = platform::screenpixels();
  int64_t lit = 0;
  for (int i = 0; i < platform::SCREENWIDTH * platform::SCREENHEIGHT; ++i) lit += p[i] != 0;
  state.counters["pixels"] = static_cast<double>(lit);
  platform::clearpixels();
}

void BM_CircleEnclosingTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::circle(320, 240, 30000); });
}
BENCHMARK(BM_CircleEnclosingTheScreen);

void BM_CircleCrossingTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::circle(320, 30240, 30000); });
}
BENCHMARK(BM_CircleCrossingTheScreen);

void BM_CircleFarOffTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::circle(-32768, -32768, 30000); });
}
BENCHMARK(BM_CircleFarOffTheScreen);

void BM_ArcCrossingTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::arc(320, 30240, 80, 100, 30000); });
}
BENCHMARK(BM_ArcCrossingTheScreen);

void BM_ArcFullTurnEnclosingTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::arc(320, 240, 1, 0, 30000); });
}
BENCHMARK(BM_ArcFullTurnEnclosingTheScreen);

void BM_LineAcrossTheWholePlane(benchmark::State& state) {
  drawing(state, [] { platform::line(-32768, -32768, 32767, 32767); });
}
BENCHMARK(BM_LineAcrossTheWholePlane);

void BM_LineOffTheScreen(benchmark::State& state) {
  drawing(state, [] { platform::line(-32768, 32767, 32767, 32000); });
}
BENCHMARK(BM_LineOffTheScreen);

// What an explosion draws every frame.
void BM_ExplosionCircle(benchmark::State& state) {
  drawing(state, [] { platform::circle(320, 240, 40); });
}
BENCHMARK(BM_ExplosionCircle);

void BM_ExplosionSpiralArc(benchmark::State& state) {
  drawing(state, [] { platform::arc(320, 240, 120, 123, 40); });
}
BENCHMARK(BM_ExplosionSpiralArc);

void BM_ExplosionStarSegment(benchmark::State& state) {
  drawing(state, [] { platform::line(280, 240, 310, 250); });
}
BENCHMARK(BM_ExplosionStarSegment);

}  // namespace
