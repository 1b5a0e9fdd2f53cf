#include "keydecoder.h"

namespace platform {

namespace {

enum Key : uint8_t { UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN, INS, DEL, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, NOKEY };

enum Modifier : uint8_t { PLAIN, SHIFT, CTRL, ALT };

// The PC scan codes of the keys without a character: alone, with Shift, with
// Ctrl and with Alt; 0 where the PC's key read gave nothing.  The same codes
// as the window gives, and F11 and F12, which the window keeps for itself.
struct Scan {
  uint8_t plain, shift, ctrl, alt;
};

constexpr Scan SCANS[NOKEY] = {
    {72, 72, 0, 0},      {80, 80, 0, 0},      {75, 75, 115, 0},    {77, 77, 116, 0},   // arrows
    {71, 71, 119, 0},    {79, 79, 117, 0},    {73, 73, 132, 0},    {81, 81, 118, 0},   // Home End PgUp PgDn
    {82, 82, 0, 0},      {83, 83, 0, 0},                                               // Insert Delete
    {59, 84, 94, 104},   {60, 85, 95, 105},   {61, 86, 96, 106},   {62, 87, 97, 107},  // F1-F4
    {63, 88, 98, 108},   {64, 89, 99, 109},   {65, 90, 100, 110},  {66, 91, 101, 111}, // F5-F8
    {67, 92, 102, 112},  {68, 93, 103, 113},  {133, 135, 137, 139}, {134, 136, 138, 140}, // F9-F12
};

// PC scan codes of the letters, 'a' to 'z', as Alt+letter gives them.
constexpr uint8_t LETTERSCAN[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

void two(uint8_t scan, std::vector<int16_t>& codes) {
  if (scan == 0) return;  // the PC gave nothing for it
  codes.push_back(0);
  codes.push_back(scan);
}

void key(Key k, Modifier m, std::vector<int16_t>& codes) {
  if (k == NOKEY) return;
  const Scan& s = SCANS[k];
  two(m == ALT ? s.alt : m == CTRL ? s.ctrl : m == SHIFT ? s.shift : s.plain, codes);
}

// xterm's modifier parameter is 1 + the sum of Shift 1, Alt 2, Ctrl 4 and
// Meta 8.  Of several, Alt counts before Ctrl and Ctrl before Shift, as on
// the PC.
Modifier modifier(unsigned param, bool alt) {
  unsigned bits = param > 0 ? param - 1 : 0;
  if (alt || (bits & 10)) return ALT;
  if (bits & 4) return CTRL;
  if (bits & 1) return SHIFT;
  return PLAIN;
}

// A character byte as the PC gave it.
void plain(unsigned char byte, std::vector<int16_t>& codes) {
  if (byte == '\n') {
    codes.push_back(13);  // Enter, as the terminal's line discipline turned it
  } else if (byte == 127) {
    codes.push_back(8);  // Backspace
  } else if (byte == 0) {
    two(3, codes);  // Ctrl+Space, Ctrl+@: 0 and 3 on the PC
  } else {
    codes.push_back(byte);
  }
}

// Alt and a character key: the PC gave 0 and a scan code for letters,
// digits, '-' and '='.
uint8_t altscan(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return LETTERSCAN[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return LETTERSCAN[byte - 'A'];
  if (byte >= '1' && byte <= '9') return static_cast<uint8_t>(120 + (byte - '1'));
  if (byte == '0') return 129;
  if (byte == '-') return 130;
  if (byte == '=') return 131;
  return 0;
}

// ESC [ n ~: the vt220 numbers of the editing and function keys.  25 to 34
// are F13 to F20, which the Linux console and rxvt send for Shift+F3 to
// Shift+F10.
Key tildekey(unsigned n, bool& shifted) {
  shifted = false;
  switch (n) {
    case 1: case 7: return HOME;
    case 2: return INS;
    case 3: return DEL;
    case 4: case 8: return END;
    case 5: return PGUP;
    case 6: return PGDN;
    case 11: case 12: case 13: case 14: case 15: return static_cast<Key>(F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21: return static_cast<Key>(F6 + (n - 17));
    case 23: return F11;
    case 24: return F12;
    default: break;
  }
  shifted = true;
  switch (n) {
    case 25: return F3;
    case 26: return F4;
    case 28: return F5;
    case 29: return F6;
    case 31: return F7;
    case 32: return F8;
    case 33: return F9;
    case 34: return F10;
    default: return NOKEY;
  }
}

// rxvt's modified arrows, ESC [ a..d and ESC O a..d, in the order of A..D.
constexpr Key ARROWS[4] = {UP, DOWN, RIGHT, LEFT};

// The final letter of ESC [ ... or ESC O ... for the keys both forms share.
Key letterkey(unsigned char final) {
  switch (final) {
    case 'A': return UP;
    case 'B': return DOWN;
    case 'C': return RIGHT;
    case 'D': return LEFT;
    case 'H': return HOME;
    case 'F': return END;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    default: return NOKEY;
  }
}

}  // namespace

void TerminalKeyDecoder::begin(State s) {
  state = s;
  alt = false;
  junk = false;
  started = false;
  count = 0;
  params[0] = params[1] = 0;
}

void TerminalKeyDecoder::feed(unsigned char byte, std::vector<int16_t>& codes) {
  switch (state) {
    case State::ground:
      if (byte == 27) {
        state = State::escape;
      } else {
        plain(byte, codes);
      }
      return;
    case State::escape:
      escaped(byte, codes);
      return;
    case State::escapeescape:
      if (byte == '[' || byte == 'O') {
        begin(byte == '[' ? State::csi : State::ss3);
        alt = true;
        return;
      }
      codes.push_back(27);  // the first Escape was a key of its own
      state = State::escape;
      escaped(byte, codes);
      return;
    case State::linuxfkey:
      state = State::ground;
      if (byte >= 'A' && byte <= 'E') {
        key(static_cast<Key>(F1 + (byte - 'A')), modifier(1, alt), codes);
      } else if (byte < 0x20 || byte >= 0x7f) {
        feed(byte, codes);  // not part of a sequence: a key of its own
      }
      return;
    case State::mouse:
      if (--mouseleft == 0) state = State::ground;
      return;
    case State::csi:
    case State::ss3:
      if (byte < 0x20 || byte >= 0x7f) {
        // No sequence holds this byte: what came before it is dropped, and
        // the byte is a key of its own (an Escape starts a new sequence).
        state = State::ground;
        feed(byte, codes);
      } else if (state == State::csi && !started && byte == '[') {
        state = State::linuxfkey;
      } else if ((byte >= 0x40 && byte <= 0x7e) || (state == State::csi && byte == '$')) {
        finalbyte(byte, codes);
      } else {
        parameter(byte);
      }
      return;
  }
}

void TerminalKeyDecoder::escaped(unsigned char byte, std::vector<int16_t>& codes) {
  if (byte == '[' || byte == 'O') {
    begin(byte == '[' ? State::csi : State::ss3);
    return;
  }
  if (byte == 27) {
    state = State::escapeescape;
    return;
  }
  state = State::ground;
  if (byte < 0x20 || byte >= 0x7f) {
    // Escape, then a key that is no Alt combination: two keys.
    codes.push_back(27);
    plain(byte, codes);
    return;
  }
  two(altscan(byte), codes);
}

// A parameter or intermediate byte: digits and ';' make the numbers; what
// else a sequence may hold (private markers, sub-parameters, intermediates)
// no key of ours sends.
void TerminalKeyDecoder::parameter(unsigned char byte) {
  started = true;
  if (byte >= '0' && byte <= '9') {
    if (count == 0) count = 1;
    if (count <= 2) {
      unsigned v = params[count - 1] * 10u + (byte - '0');
      params[count - 1] = static_cast<uint16_t>(v > 9999 ? 9999 : v);
    }
  } else if (byte == ';') {
    if (count == 0) count = 1;  // an empty first parameter
    if (count < 255) ++count;
    if (count > 2) junk = true;
  } else {
    junk = true;
  }
}

void TerminalKeyDecoder::finalbyte(unsigned char final, std::vector<int16_t>& codes) {
  const bool ss3 = state == State::ss3;
  state = State::ground;
  if (junk) return;
  if (!ss3 && final == 'M' && !started) {
    state = State::mouse;  // an X10 mouse report: three raw bytes follow
    mouseleft = 3;
    return;
  }
  // xterm puts the modifier second (ESC [ 1 ; 5 A); older forms of SS3 put
  // it alone (ESC O 5 P).
  unsigned mod = count >= 2 ? params[1] : (ss3 && count == 1 ? params[0] : 1);

  if (ss3) {
    if (final >= 'p' && final <= 'y') {
      codes.push_back(static_cast<int16_t>('0' + (final - 'p')));  // keypad digits
      return;
    }
    static const char KEYPAD[] = "*+,-./";
    if (final >= 'j' && final <= 'o') {
      codes.push_back(KEYPAD[final - 'j']);
      return;
    }
    if (final == 'M') {
      codes.push_back(13);  // keypad Enter
      return;
    }
    if (final == 'X') {
      codes.push_back('=');
      return;
    }
    if (final >= 'a' && final <= 'd') {
      key(ARROWS[final - 'a'], alt ? ALT : CTRL, codes);  // rxvt's Ctrl+arrows
      return;
    }
    key(letterkey(final), modifier(mod, alt), codes);
    return;
  }

  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      if (count == 0) return;
      bool shifted;
      Key k = tildekey(params[0], shifted);
      // rxvt marks Shift with '$', Ctrl with '^' and both with '@'.
      Modifier m = final == '$' ? SHIFT : (final == '^' || final == '@') ? CTRL : modifier(mod, false);
      if (alt) m = ALT;
      if (shifted && m == PLAIN) m = SHIFT;
      key(k, m, codes);
      return;
    }
    case 'Z':
      two(15, codes);  // Shift+Tab
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      key(ARROWS[final - 'a'], alt ? ALT : SHIFT, codes);  // rxvt's Shift+arrows
      return;
    default:
      key(letterkey(final), modifier(mod, alt), codes);
      return;
  }
}

void TerminalKeyDecoder::finish(std::vector<int16_t>& codes) {
  cutshort(codes);
  state = State::ground;
}

// What the bytes of an unfinished sequence stand for when no more come.
void TerminalKeyDecoder::cutshort(std::vector<int16_t>& codes) {
  switch (state) {
    case State::ground:
      return;
    case State::escape:
      codes.push_back(27);
      return;
    case State::escapeescape:
      codes.push_back(27);
      codes.push_back(27);
      return;
    case State::csi:
    case State::ss3:
    case State::linuxfkey:
    case State::mouse:
      if (alt) codes.push_back(27);  // the Escape before the sequence was a key
      if (state == State::ss3 && !started) two(LETTERSCAN['o' - 'a'], codes);  // Alt+O
      return;
  }
}

}  // namespace platform
