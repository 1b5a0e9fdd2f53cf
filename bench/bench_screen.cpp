// Drawing costs.  Each benchmark draws its figures once per iteration and
// reports "pixels", the pixels one iteration lights (each figure counted
// alone), so that the time per pixel can be read against it.  Clipping is
// analytic, so the figures off the screen cost next to nothing however far
// off or large they are.
#include <benchmark/benchmark.h>

#include "EXPLOS.h"
#include "platform.h"

namespace {

constexpr int W = platform::SCREENWIDTH, H = platform::SCREENHEIGHT;

int64_t litpixels() {
  const uint8_t* p = platform::screenpixels();
  int64_t lit = 0;
  for (int i = 0; i < W * H; ++i) lit += p[i] != 0;
  return lit;
}

// draw(k) for k = 0..count-1 is one iteration.
template <class Draw>
void drawing(benchmark::State& state, int count, Draw draw) {
  platform::setcolor(15);
  for (auto _ : state) {
    for (int k = 0; k < count; ++k) draw(k);
    benchmark::DoNotOptimize(platform::screenpixels());
    benchmark::ClobberMemory();
  }
  int64_t lit = 0;
  for (int k = 0; k < count; ++k) {
    platform::clearpixels();
    draw(k);
    lit += litpixels();
  }
  platform::clearpixels();
  state.counters["pixels"] = static_cast<double>(lit);
  state.counters["per_pixel"] = benchmark::Counter(static_cast<double>(lit) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ------------------------------------------------------------ shapes

// Every radius an explosion of the largest random size draws, 1 to 400,
// about the middle of the screen (from 240 on they reach beyond its edges).
constexpr int RADII = 400;

using Shape = void (*)(int16_t, int16_t, int16_t, int16_t);

void shape(benchmark::State& state, Shape draw) {
  drawing(state, RADII, [&](int k) { draw(320, 240, static_cast<int16_t>(k + 1), 12); });
}
BENCHMARK_CAPTURE(shape, fourstar, fourstar);
BENCHMARK_CAPTURE(shape, eightstar, eightstar);
BENCHMARK_CAPTURE(shape, square, square);
BENCHMARK_CAPTURE(shape, sixteenpt, sixteenpt);
BENCHMARK_CAPTURE(shape, spiral, spiral);

void BM_Circles(benchmark::State& state) {
  drawing(state, RADII, [](int k) { platform::circle(320, 240, static_cast<int16_t>(k + 1)); });
}
BENCHMARK(BM_Circles);

// The same radii wholly on the screen, and about a corner.
void BM_CirclesOnTheScreen(benchmark::State& state) {
  drawing(state, 239, [](int k) { platform::circle(320, 240, static_cast<int16_t>(k + 1)); });
}
BENCHMARK(BM_CirclesOnTheScreen);

void BM_CirclesAboutACorner(benchmark::State& state) {
  drawing(state, RADII, [](int k) { platform::circle(20, 15, static_cast<int16_t>(k + 1)); });
}
BENCHMARK(BM_CirclesAboutACorner);

// ------------------------------------------------------------ single figures

// One of the spiral's arcs: 3 degrees at radius 40, three pixels.  The
// run of a fixed count is for counting instructions with callgrind.
void BM_SpiralArc(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::arc(320, 240, 120, 123, 40); });
}
BENCHMARK(BM_SpiralArc);
BENCHMARK(BM_SpiralArc)->Iterations(100000);

// The same arc from every start the spiral gives it, 0, 3, ... 357 degrees:
// its ends fall anywhere between two pixels' directions.
void BM_SpiralArcAllRound(benchmark::State& state) {
  drawing(state, 120, [](int k) {
    platform::arc(320, 240, static_cast<int16_t>(3 * k), static_cast<int16_t>(3 * k + 3), 40);
  });
}
BENCHMARK(BM_SpiralArcAllRound);
BENCHMARK(BM_SpiralArcAllRound)->Iterations(1000);

// A four-point star's segment at radius 100, 76 pixels.
void BM_StarSegment(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::line(220, 240, 295, 265); });
}
BENCHMARK(BM_StarSegment);

void BM_ExplosionCircle(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::circle(320, 240, 40); });
}
BENCHMARK(BM_ExplosionCircle);

// ------------------------------------------------------------ off the screen

void BM_CircleEnclosingTheScreen(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::circle(320, 240, 30000); });
}
BENCHMARK(BM_CircleEnclosingTheScreen);

void BM_CircleCrossingTheScreen(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::circle(320, 30240, 30000); });
}
BENCHMARK(BM_CircleCrossingTheScreen);

void BM_ArcCrossingTheScreen(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::arc(320, 30240, 80, 100, 30000); });
}
BENCHMARK(BM_ArcCrossingTheScreen);

void BM_ArcFullTurnEnclosingTheScreen(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::arc(320, 240, 1, 0, 30000); });
}
BENCHMARK(BM_ArcFullTurnEnclosingTheScreen);

void BM_LineAcrossTheWholePlane(benchmark::State& state) {
  drawing(state, 1, [](int) { platform::line(-32768, -32768, 32767, 32767); });
}
BENCHMARK(BM_LineAcrossTheWholePlane);

// Each figure wholly off the screen, near it and far away.
void BM_OffTheScreen(benchmark::State& state) {
  drawing(state, 10, [](int k) {
    switch (k) {
      case 0: platform::line(-32768, 32767, 32767, 32000); break;
      case 1: platform::line(-50, -10, -1, -300); break;
      case 2: platform::circle(-32768, -32768, 30000); break;
      case 3: platform::circle(700, 240, 50); break;
      case 4: platform::arc(-32768, -32768, 10, 13, 30000); break;
      case 5: platform::arc(320, -100, 250, 253, 90); break;
      case 6: fourstar(-1000, 240, 400, 12); break;
      case 7: eightstar(320, 900, 400, 12); break;
      case 8: square(-500, -500, 400, 12); break;
      default: spiral(2000, 2000, 400, 12); break;
    }
  });
}
BENCHMARK(BM_OffTheScreen);

}  // namespace
