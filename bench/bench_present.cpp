// The window's present of each frame of a replayed scene, without a window:
// the changes found against the picture shown, and the changed parts scaled
// into a 32-bit picture of a full HD screen (the 1440 x 1080 picture of full
// screen) or of a 1280 x 960 window, as the window does before it hands the
// picture to the display.  Reports the median and the 99th percentile of
// each, and of both together, in microseconds, and the window pixels drawn
// per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "addon.h"
#include "scenes.h"
#include "platform.h"
#include "scale.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::sdl::Area;

double us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

class Presenter : public platform::Addon {
 public:
  std::vector<double> finding, drawing, total;
  double pixels = 0;

  Presenter(int width, int height) : width(width), height(height) {
    window.assign(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < 16; ++i) palette[i] = 0x010101u * static_cast<uint32_t>(i * 17);
  }

  bool wait(uint16_t) override {
    if (!open) return false;
    const uint8_t* now = platform::screenpixels();
    auto* out = reinterpret_cast<uint8_t*>(window.data());
    if (shown.empty()) {  // the first picture drawn whole, as the window does
      shown.assign(now, now + 640 * 480);
      scaler.setup(640, 480, platform::sdl::picturearea(width, height));
      scaler.draw(shown.data(), palette, out, width * 4, scaler.area());
      return false;
    }
    const auto start = Clock::now();
    findparts(scaler, now, shown.data(), 640, 480, parts);
    const auto found = Clock::now();
    for (const Area& a : parts.drawn) {
      scaler.draw(shown.data(), palette, out, width * 4, a);
      pixels += static_cast<double>(a.w) * a.h;
    }
    const auto drawn = Clock::now();
    finding.push_back(us(found - start));
    drawing.push_back(us(drawn - found));
    total.push_back(us(drawn - start));
    return false;
  }
  void graphics(bool opened) override {
    open = opened;
    shown.clear();
  }

 private:
  int width, height;
  bool open = false;
  uint32_t palette[16];
  std::vector<uint32_t> window;
  std::vector<uint8_t> shown;
  platform::sdl::Scaler scaler;
  platform::sdl::ChangedParts parts;
};

void report(benchmark::State& state, const char* name, std::vector<double>& v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  auto at = [&](double share) { return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * share))]; };
  state.counters[std::string(name) + "_p50_us"] = at(0.50);
  state.counters[std::string(name) + "_p99_us"] = at(0.99);
}

void BM_Present(benchmark::State& state, const char* scene) {
  Presenter presenter(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  replayscene(state, scene, presenter);
  if (presenter.total.empty()) return;
  state.counters["frames"] = static_cast<double>(presenter.total.size());
  state.counters["pixels_per_frame"] = presenter.pixels / static_cast<double>(presenter.total.size());
  report(state, "find", presenter.finding);
  report(state, "draw", presenter.drawing);
  report(state, "present", presenter.total);
}

BENCHMARK_CAPTURE(BM_Present, heavy, "heavy")->Args({1920, 1080})->Args({1280, 960})->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
