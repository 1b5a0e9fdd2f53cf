// The keys of a terminal as the PC's key read gave them.
//
// A terminal sends a key that has a character as that character, and a key
// without one (the cursor keys, Home, End, PgUp, PgDn, Insert, Delete, the
// function keys, and any of these with Shift, Ctrl or Alt) as an escape
// sequence: Escape, then '[' or 'O', then printable bytes.  The game wants
// what a PC key read gave instead: the character, or 0 followed by the key's
// scan code (Up 0 72, F1 0 59, F12 0 134, ...).  This decoder takes the
// bytes one at a time and hands back those codes:
//
//   - the CSI and SS3 forms that xterm, VTE, rxvt, tmux and the Linux
//     console send, with xterm's modifier parameter (ESC [ 1 ; 5 A) and
//     rxvt's modifier finals (ESC [ 2 ^), become 0 and the scan code of that
//     key with that modifier, as the window gives it;
//   - Escape and a letter or digit (Alt+key on terminals that send Alt as a
//     prefix) become 0 and the Alt scan code; ESC ESC and a sequence is the
//     sequence with Alt;
//   - Enter is 13 whether it came as CR or LF, Backspace (DEL) is 8, and
//     Ctrl+Space (NUL) is 0 3 as on the PC, so that a 0 is always followed
//     by its scan code;
//   - a sequence that no key sends, or a key the PC gave nothing for (Ctrl+Up,
//     Alt+F12, keypad 5 without NumLock, mouse reports), is dropped whole:
//     none of its bytes reaches the game.
//
// A lone Escape cannot be told from the start of a sequence until the next
// byte comes or it is clear that none is coming; the reader calls finish()
// when nothing more has arrived for a short while, and a lone Escape then
// gives 27.  The decoder keeps no more than a few numbers, however long a
// sequence runs.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class TerminalKeyDecoder {
 public:
  // Takes the next byte from the terminal and appends to `codes` the codes of
  // every key it completes (none while a sequence is still open).
  void feed(unsigned char byte, std::vector<int16_t>& codes);

  // True while the bytes so far end inside an escape sequence or on an
  // Escape that may start one: codes may still be owed for them.
  bool pending() const { return state != State::ground; }

  // No more bytes are coming now.  What is pending is settled as it stands:
  // a lone Escape gives 27, Escape and 'O' gives Alt+O, and a sequence cut
  // short is dropped.  Afterwards pending() is false.
  void finish(std::vector<int16_t>& codes);

 private:
  enum class State : uint8_t { ground, escape, escapeescape, csi, ss3, linuxfkey, mouse };
  State state = State::ground;
  bool alt = false;        // the sequence came after an Escape of its own
  bool junk = false;       // it holds something no key sends: dropped at its end
  bool started = false;    // a byte has come after ESC [ or ESC O
  uint8_t count = 0;       // parameters begun, 0 when none
  uint16_t params[2] = {0, 0};
  uint8_t mouseleft = 0;   // bytes of a mouse report still to swallow

  void begin(State s);
  void escaped(unsigned char byte, std::vector<int16_t>& codes);
  void parameter(unsigned char byte);
  void finalbyte(unsigned char byte, std::vector<int16_t>& codes);
  void cutshort(std::vector<int16_t>& codes);
};

}  // namespace platform
