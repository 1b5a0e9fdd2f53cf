// A replay written as an animated GIF while it runs, at no pace of its own.
//
// One GIF picture every `every` frames of the replay: frame 0, every, 2 x
// every, ..., and last the final picture, the one --render saves.  A
// multiple of `every` closer than `every` frames to the end is left out, so
// that no picture but the last is shown for less than `every` frames.  Each
// picture is shown for as long as its frames last at the frame time; the
// delays are in hundredths of a second, each rounded where its picture
// starts and ends on the round's clock, so the rounding never adds up and
// the whole GIF lasts as long as the round to within 5 ms.  The last
// picture has no delay: the GIF stops on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frames.h"
#include "gifwriter.h"

namespace viewer {

class GifExport : public ReplayWatch {
 public:
  // `frames`: how many frames the replay runs (counted beforehand);
  // `frametime`: ms a frame lasts; `every` 0: the default below.
  GifExport(GifWriter& writer, uint32_t frames, uint16_t frametime, uint32_t every);

  // The fewest frames that last at least 20 ms, the shortest delay that
  // players and browsers show as it is.
  static uint32_t defaultevery(uint16_t frametime);

  // Told of every frame the replay has run, for a progress bar.
  std::function<void(uint32_t)> progress;

  bool failed() const { return !error.empty(); }
  const std::string& reason() const { return error; }
  uint32_t interval() const { return every; }

 protected:
  void frame(uint32_t n, uint16_t ms) override;
  void closing() override;

 private:
  GifWriter& writer;
  uint32_t frames;
  uint16_t frametime;
  uint32_t every;
  bool finished = false;
  std::string error;

  bool scheduled(uint32_t n) const;
  uint32_t after(uint32_t n) const;
  uint16_t delay(uint32_t from, uint32_t to) const;
  void add(uint16_t delay);
};

}  // namespace viewer
