// What a backend provides behind platform.h.  The platform core owns the
// screen memory, the keyboard queue, the typed line of formatted input, the
// random generator and the files; a backend only shows the screen and the
// console, gathers key presses and keeps time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // Switch the display to the graphics screen; false when that is not possible.
  virtual bool showgraphics() = 0;
  // Back to the text console; after a round it shows as a cleared text screen.
  virtual void showconsole() = 0;

  // Hands every key press that has arrived to postkey().  With wait set, it
  // returns only after posting at least one key; when no key can come any
  // more (end of input) it calls endofinput() instead.
  virtual void pollkeys(bool wait) = 0;
  // True once a poll has found that no key can come any more; a backend
  // whose keyboard never ends (a window) keeps the default.
  virtual bool inputended() const { return false; }

  // Waits ms milliseconds (or, for a fake clock, counts them).
  virtual void delay(uint16_t ms) = 0;

  // Console text.  write() gets the bytes as printed: '\n' ends a line, '\b'
  // moves the cursor back one cell.
  virtual void write(const char* text, size_t length) = 0;
  virtual void clear() = 0;
  virtual int16_t rows() const { return 25; }

  // Seconds of the calendar clock.
  virtual uint32_t seconds();
};

// The backend in use; the program's entry sets it before anything else runs.
void setbackend(Backend* backend);
Backend& backend();

// Appends one key code to the keyboard queue (used by backends and tests).
void postkey(int16_t key);

// endofinput() (platform.h) is called by a backend when the keyboard can
// give no more keys and the game waits for one (stdin at its end, a script
// run out).  It runs the handler set here first, which may leave by an
// exception (tests); then it ends the program with status 0.
void setendofinput(std::function<void()> handler);

// Replaces the random generator by a source of numbers 0..32767 (tests);
// an empty function restores the generator.
void setrandomsource(std::function<int16_t()> source);

// Forgets the keyboard queue and the typed line (tests start afresh).
void resetinput();

}  // namespace platform
