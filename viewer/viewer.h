// The replay viewer: a record played in the window with a video player's
// controls.
//
//   Space       pause, go on
//   Right       one frame on, while paused
//   Up, Down    twice, half the speed (1/8x to 64x; 1x is the frame delay)
//   Home        back to the start
//   1 .. 9      to 10 % .. 90 % of the round; End to its last frame
//   Escape      the end (so is closing the window)
//
// The viewer drives the game's own playback and never steps a frame of its
// own: it does the replay's waits (longer, shorter, or until a key while
// paused), takes every key typed at the window so that none stops the
// replay, and stops the replay itself with a key of its own when it must go
// back.  Going forward to a frame lets the replay run on at full speed;
// going back stops it and plays it again from the start at full speed to
// that frame, so that every picture shown is exactly the replay's picture
// at that frame.  Meanwhile the window keeps the picture it last showed:
// the work is done behind a backend that shows nothing, and the window
// sees neither the end of one run (the explosions run out, the text
// console) nor the start of the next.
//
// At the end of the round the viewer keeps the last picture until a key
// says what next; Space plays the round again from the start.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend.h"
#include "frames.h"
#include "progress.h"

namespace viewer {

// Shows the window's backend or nothing at all; the viewer switches.
class Relay : public platform::Backend {
 public:
  Relay(platform::Backend& window, uint32_t clock) : window(window), clock(clock) {}
  void quiet() { silent = true; }
  // Shows again, the window switched to the screen the game has open.
  void loud();

  bool showgraphics() override;
  void showconsole() override;
  void pollkeys(bool wait) override;
  void delay(uint16_t ms) override;
  void write(const char* text, size_t length) override;
  void clear() override;
  int16_t rows() const override { return window.rows(); }
  // The replays seed by this clock, so that shapes drawn at random come out
  // as in the record tools.
  uint32_t seconds() override { return clock; }

 private:
  platform::Backend& window;
  uint32_t clock;
  bool silent = false;
  bool graphics = false;        // what the game has open
  bool windowgraphics = false;  // what the window was last told
};

struct ViewerSettings {
  std::string name;     // the record's name, for the title
  uint32_t frames = 0;  // frames of the round, counted beforehand
  uint32_t clock = 1;   // the seed clock of the replays (see Relay)
  // Sets the window's title.
  std::function<void(const std::string&)> title;
};

class Viewer : public ReplayWatch {
 public:
  Viewer(platform::Backend& window, ViewerSettings settings);

  // Plays the record, `replay` being one run of the game's playback (false
  // when the record could not be opened), until Escape: the exit status.
  int run(const std::function<bool()>& replay);

  // "quarv – GAME1 – frame 812/2301 – 2×"; speed is the power of 2.
  static std::string title(const std::string& name, uint32_t frame, uint32_t frames, int speed);

  bool typed(int16_t key) override;
  bool wait(uint16_t ms) override;

  static constexpr int SLOWEST = -3;  // 1/8x
  static constexpr int FASTEST = 6;   // 64x

 private:
  platform::Backend& window;
  Relay relay;
  ViewerSettings settings;

  // What the keys asked for, done at the next wait.
  bool space = false;
  bool step = false;
  bool quit = false;
  std::optional<uint32_t> jumpto;
  bool scancode = false;  // a 0 came: the next code is a scan code

  bool paused = false;
  int speed = 0;                     // a power of 2
  bool restart = false;              // the run under way stops, and the next one starts
  bool jumping = false;              // going on quietly to `target`
  uint32_t target = 0, from = 0;     // the jump, for its progress bar
  std::optional<progress::Bar> bar;
  uint64_t carry = 0;                // microseconds of waiting owed
  std::string lasttitle;
  std::chrono::steady_clock::time_point titled;

  void key(int16_t code, bool scan);
  void jump(uint32_t to);
  void stop();
  void pace(uint16_t ms);
  void showtitle(uint32_t frame, bool now);
  uint32_t part(int tenths) const;
};

}  // namespace viewer
