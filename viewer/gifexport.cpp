#include "gifexport.h"

#include <algorithm>

#include "platform.h"

namespace viewer {

GifExport::GifExport(GifWriter& writer, uint32_t frames, uint16_t frametime, uint32_t every)
    : writer(writer), frames(frames), frametime(frametime), every(every ? every : defaultevery(frametime)) {}

uint32_t GifExport::defaultevery(uint16_t frametime) {
  if (frametime == 0) return 1;  // no time passes at all: every frame
  return (20u + frametime - 1) / frametime;
}

bool GifExport::scheduled(uint32_t n) const {
  if (n == 0) return frames > 0;  // with no frame at all, the final picture is the only one
  return n % every == 0 && static_cast<uint64_t>(n) + every <= frames;
}

// The frame of the picture that follows the one of frame n.
uint32_t GifExport::after(uint32_t n) const {
  uint64_t next = static_cast<uint64_t>(n) + every;
  return next + every > frames ? frames : static_cast<uint32_t>(next);
}

// Hundredths of a second from the start of frame `from`'s picture to the
// start of frame `to`'s, each end rounded on the round's own clock.
uint16_t GifExport::delay(uint32_t from, uint32_t to) const {
  auto at = [this](uint32_t frame) { return (static_cast<uint64_t>(frame) * frametime + 5) / 10; };
  return static_cast<uint16_t>(std::min<uint64_t>(at(to) - at(from), 65535));
}

void GifExport::add(uint16_t hundredths) {
  if (failed()) return;
  if (!writer.add(platform::screenpixels(), hundredths, error)) stopreplay();
}

void GifExport::frame(uint32_t n, uint16_t /*ms*/) {
  if (progress) progress(n);
  if (finished || !scheduled(n)) return;
  add(delay(n, after(n)));
}

void GifExport::closing() {
  if (finished) return;
  finished = true;
  add(0);
}

}  // namespace viewer
