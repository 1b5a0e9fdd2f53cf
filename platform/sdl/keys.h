// What each key press gives the game: the codes a PC key read gave.
//
// A press arrives from SDL as a key event and, for keys that type a
// character, a text event right after it.  Characters are taken from the
// text event, so that case and keyboard layout are honoured; the key event
// gives the keys without a character (Enter, Escape, the cursor and function
// keys) and the keypad digits, which must be digits whether NumLock is on or
// off since player 2 steers with them.  When the key event has given the
// codes, the text event of the same press is dropped.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::sdl {

struct KeyResult {
  enum Action : uint8_t {
    NONE,        // nothing for the game (a character comes as text, or an unused key)
    CODES,       // codes[0..count-1] for the game
    FULLSCREEN,  // Alt+Enter or F11: switch between window and full screen
    SNAPSHOT,    // F12 or PrintScreen: save the picture
  };
  Action action = NONE;
  int count = 0;
  int16_t codes[2] = {0, 0};
  // The text event of this press, if one follows, is not a key of its own.
  bool swallowtext = false;
};

// The key event of a press (or of a held key's repeat): which physical key,
// what it means in the current layout, and the modifiers held.
KeyResult translatekey(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// The characters of a text event as code page 437 bytes, one code each;
// characters the PC could not type are left out, and so is malformed UTF-8.
std::vector<int16_t> translatetext(std::string_view utf8);

// Follows SDL's events one by one and turns them into the game's codes,
// dropping the text event that belongs to a key event already translated.
class KeyDecoder {
 public:
  // Appends the codes of `event` to `codes`; returns the hot key it is
  // (FULLSCREEN or SNAPSHOT, never for a held key's repeat) or NONE.
  KeyResult::Action take(const SDL_Event& event, std::vector<int16_t>& codes);

 private:
  bool swallowtext = false;
};

}  // namespace platform::sdl
