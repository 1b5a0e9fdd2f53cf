// Frames of a replay as a screen reader sees them.
//
// Frame N is the N-th frame a replay runs, the one whose events are stamped
// 256 + N; frame 0 is the arena before the first frame.  A replay waits once
// in every frame, right before the frame's events, so the picture of frame N
// is complete when the wait of frame N + 1 begins.  After the last frame
// comes either the pause with the final picture (a replay that ended by
// itself) or, when something stopped it, its explosions run out at full
// speed before the screen closes.  --render --frame, --gif and --view all
// count frames here.
#pragma once

#include <cstdint>
#include <vector>

#include "addon.h"

namespace viewer {

class ReplayWatch : public platform::Addon {
 public:
  void waited(uint16_t ms) final;
  void graphics(bool open) final;

 protected:
  // True between the opening and the closing of the replay's screen.
  bool replaying() const { return open; }
  // The frame whose picture the screen holds while the game is in wait():
  // the number of waits that have ended since the screen opened.
  uint32_t current() const { return waits; }

  // The picture of frame n is complete; called once for every n from 0 up,
  // as long as the replay runs (the pause after the last frame reports the
  // last frame).  A replay stopped after frame n, by a key or by the frame
  // limit, reports frames 0 to n - 1 only.
  virtual void frame(uint32_t /*n*/, uint16_t /*ms*/) {}
  // The replay's screen has closed; the screen's memory still holds the
  // final picture: the last frame's, or, after a stop, with the explosions
  // run out.
  virtual void closing() {}

 private:
  bool open = false;
  uint32_t waits = 0;
};

// Stops the replay as a key would: the frame under way runs to its end,
// the next one does not begin.
void stopreplay();

// The picture after frame `wanted`, or the final picture of a replay that
// ends before it; the explosions live at that frame are not run out.
class FrameGrab : public ReplayWatch {
 public:
  explicit FrameGrab(uint32_t wanted) : wanted(wanted) {}
  bool grabbed() const { return !pixels.empty(); }
  // SCREENWIDTH x SCREENHEIGHT colour indices, once grabbed.
  const std::vector<uint8_t>& picture() const { return pixels; }

 protected:
  void frame(uint32_t n, uint16_t ms) override;
  void closing() override;

 private:
  uint32_t wanted;
  std::vector<uint8_t> pixels;
  void grab();
};

}  // namespace viewer
