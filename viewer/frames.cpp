#include "frames.h"

#include "backend.h"
#include "platform.h"

namespace viewer {

void ReplayWatch::waited(uint16_t ms) {
  if (!open) return;  // the wait after "Could not open file", say
  frame(waits++, ms);
}

void ReplayWatch::graphics(bool opening) {
  if (opening) {
    open = true;
    waits = 0;
  } else if (open) {
    closing();
    open = false;
  }
}

// Any key ends a replay at the start of the next frame; Escape is as good
// as any.  The playback takes every waiting key away when it starts, so the
// key does not outlive the next replay.
void stopreplay() { platform::postkey(27); }

void FrameGrab::frame(uint32_t n, uint16_t /*ms*/) {
  if (grabbed() || n != wanted) return;
  grab();
  stopreplay();
}

void FrameGrab::closing() {
  if (!grabbed()) grab();
}

void FrameGrab::grab() {
  const uint8_t* screen = platform::screenpixels();
  pixels.assign(screen, screen + platform::SCREENWIDTH * platform::SCREENHEIGHT);
}

}  // namespace viewer
