// How what goes beside the game (computer players, network play, the replay
// viewer, the exporters) meets it: where a person does.  An add-on sees every
// key typed at this keyboard before the game does and may take it, may put
// keys into the keyboard queue, reads the screen (screenpixels()) and the
// console as it is printed, and is told of the game's waits.  In a round,
// the end of a wait is the start of a frame: the frame's keys are read right
// after it.  The game's own modules never learn that an add-on is there.
//
// Add-ons are called in the order they were added, on the game's one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class Addon {
 public:
  virtual ~Addon() = default;

  // A key typed at this keyboard (or by a computer player through
  // typekey()).  True: the add-on has taken it, and neither the add-ons
  // after it nor the game see it.
  virtual bool typed(int16_t /*key*/) { return false; }

  // The game is about to wait ms milliseconds.  True: this add-on has done
  // the waiting itself (longer, shorter or not at all), and the backend
  // does not wait; the window's events are still taken by the backend's
  // keyboard poll that follows.
  virtual bool wait(uint16_t /*ms*/) { return false; }
  // After every wait, whoever did it.  In a round the frame's keys are read
  // next, so keys posted here are handed to the players in this frame.
  virtual void waited(uint16_t /*ms*/) {}

  // The graphics screen was opened (true), or closed (false).
  virtual void graphics(bool /*open*/) {}

  // Console text exactly as the game prints and echoes it ('\n' ends a
  // line, '\b' moves back one cell), and the console cleared (also when the
  // graphics screen closes and the text console comes back empty).
  virtual void console(const char* /*text*/, size_t /*length*/) {}
  virtual void consolecleared() {}

  // The game seeds its generator at the start of every round and every
  // playback.  True, with `seed` set: that seed instead of the clock.
  virtual bool seed(uint32_t& /*seed*/) { return false; }

  // True while this add-on may still type or post keys of its own (another
  // machine's, a computer player's): the keyboard at its end then does not
  // mean that no key can come (platform::inputended() stays false).
  virtual bool typing() { return false; }
};

void addaddon(Addon* addon);
void removeaddon(Addon* addon);

// A key typed: offered to the add-ons, then, if none took it, appended to
// the keyboard queue.  Backends and computer players type through here;
// postkey() puts a code straight into the queue.
void typekey(int16_t key);
// Seeds every round's start with one number instead of the clock.
class FixedSeed : public Addon {
 public:
  explicit FixedSeed(uint32_t n) : n(n) {}
  bool seed(uint32_t& seed) override {
    seed = n;
    return true;
  }

 private:
  uint32_t n;
};

// Appends a key code to the keyboard queue, offered to no add-on (also
// declared in backend.h, for the backends).
void postkey(int16_t key);

// Prints console text as the game's own output is printed: shown by the
// backend and seen by the add-ons.
void consolewrite(const char* text, size_t length);

// Takes the window's events that have come (keys among them go through
// typekey()), without waiting.  An add-on that waits for something of its
// own, longer than a frame, calls it every few milliseconds so that the
// window stays alive meanwhile.
void pollevents();

}  // namespace platform
