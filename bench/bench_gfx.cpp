// The four-point star, the spiral and the circle drawn by SDL2_gfx, in this
// process and on the same work as the shape benchmarks of bench_screen.cpp:
// radii 1 to 400 about the middle of a 640 x 480 8-bit surface, through
// SDL's software renderer, with the drawing flushed to the surface in each
// iteration.  Built only where SDL2_gfx's development files are installed
// (Debian's libsdl2-gfx-dev).
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int RADII = 400;
constexpr Uint32 COLOR = 0xff5555ffu;  // opaque, so nothing is blended

struct Surface {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  Surface() {
    if (!surface) return;
    SDL_Color colours[16];
    for (int i = 0; i < 16; ++i)
      colours[i] = {Uint8(i & 4 ? 0xaa : 0), Uint8(i & 2 ? 0xaa : 0), Uint8(i & 1 ? 0xaa : 0), 0xff};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 16);
  }
  ~Surface() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

template <class Draw>
void gfx(benchmark::State& state, Draw draw) {
  Surface s;
  if (!s.renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    for (int r = 1; r <= RADII; ++r) draw(s.renderer, static_cast<Sint16>(r));
    SDL_RenderFlush(s.renderer);
    benchmark::DoNotOptimize(s.surface->pixels);
    benchmark::ClobberMemory();
  }
}

// The game's four-point star: eight segments between the tips on the axes
// at distance r and the inner corners at (+-r/4, +-r/4).
void gfx_fourstar(benchmark::State& state) {
  gfx(state, [](SDL_Renderer* renderer, Sint16 r) {
    const int x = 320, y = 240, q = r / 4;
    const int points[9][2] = {{-r, 0}, {-q, q}, {0, r}, {q, q}, {r, 0}, {q, -q}, {0, -r}, {-q, -q}, {-r, 0}};
    for (int i = 0; i < 8; ++i)
      lineColor(renderer, static_cast<Sint16>(x + points[i][0]), static_cast<Sint16>(y + points[i][1]),
                static_cast<Sint16>(x + points[i + 1][0]), static_cast<Sint16>(y + points[i + 1][1]), COLOR);
  });
}
BENCHMARK(gfx_fourstar);

// The spiral: four 3-degree arcs a quarter turn apart, 3r degrees on.
void gfx_spiral(benchmark::State& state) {
  gfx(state, [](SDL_Renderer* renderer, Sint16 r) {
    for (int turn : {0, 90, 180, 270}) {
      const int start = (3 * r + turn) % 360;
      arcColor(renderer, 320, 240, r, static_cast<Sint16>(start), static_cast<Sint16>(start + 3), COLOR);
    }
  });
}
BENCHMARK(gfx_spiral);

void gfx_circle(benchmark::State& state) {
  gfx(state, [](SDL_Renderer* renderer, Sint16 r) { circleColor(renderer, 320, 240, r, COLOR); });
}
BENCHMARK(gfx_circle);

}  // namespace
