// Key presses turned into the codes a PC key read gave: the translation of
// one key event, a table of every kind of key, and whole presses (a key
// event and its text event) through the decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys.h"

namespace {

using platform::sdl::KeyDecoder;
using platform::sdl::KeyResult;
using platform::sdl::translatekey;
using platform::sdl::translatetext;

// One row of the table: the three things translatekey is given, then the three things its
// KeyResult must hold. A key can give no code, one code, or two. An arrow or function key gives 0
// and then a second number, so up is {0, 72}, while Enter is the single code 13.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  uint16_t mod;
  // NONE with no codes covers two kinds of row, which swallowtext tells apart: a letter leaves its
  // press to the text event (false), while Alt+up is used up without giving anything (true).
  KeyResult::Action action;
  std::vector<int16_t> codes;
  bool swallowtext;  // the press's text event, if one comes, is dropped
};

// What a character key gives comes with its text event; everything here
// is the key event alone.
const KeyCase KEYCASES[] = {
    {"letter", SDL_SCANCODE_W, 'w', 0, KeyResult::NONE, {}, false},
    {"shifted letter", SDL_SCANCODE_W, 'w', KMOD_LSHIFT, KeyResult::NONE, {}, false},
    {"AltGr letter types", SDL_SCANCODE_Q, 'q', KMOD_RALT, KeyResult::NONE, {}, false},
    {"top-row digit", SDL_SCANCODE_8, '8', 0, KeyResult::NONE, {}, false},
    {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, KeyResult::CODES, {'8'}, true},
    {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_UP, 0, KeyResult::CODES, {'8'}, true},
    {"keypad 5, NumLock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, KeyResult::CODES, {'5'}, true},
    {"keypad 4 with Shift", SDL_SCANCODE_KP_4, SDLK_LEFT, KMOD_LSHIFT, KeyResult::CODES, {'4'}, true},
    {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, KeyResult::CODES, {'6'}, true},
    {"keypad 7", SDL_SCANCODE_KP_7, SDLK_HOME, 0, KeyResult::CODES, {'7'}, true},
    {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, KeyResult::CODES, {'9'}, true},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_INSERT, 0, KeyResult::CODES, {'0'}, true},
    {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, KeyResult::CODES, {'1'}, true},
    {"keypad point, NumLock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, KeyResult::NONE, {}, false},
    {"keypad point, NumLock off", SDL_SCANCODE_KP_PERIOD, SDLK_DELETE, 0, KeyResult::CODES, {0, 83}, true},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, KeyResult::CODES, {13}, true},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, KeyResult::CODES, {13}, true},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, KeyResult::CODES, {10}, true},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, KeyResult::CODES, {27}, true},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, KeyResult::CODES, {8}, true},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, KeyResult::CODES, {9}, true},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, KeyResult::CODES, {0, 15}, true},
    {"up", SDL_SCANCODE_UP, SDLK_UP, 0, KeyResult::CODES, {0, 72}, true},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, KeyResult::CODES, {0, 80}, true},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, KeyResult::CODES, {0, 75}, true},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, KeyResult::CODES, {0, 77}, true},
    {"Ctrl+left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL, KeyResult::CODES, {0, 115}, true},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, KeyResult::CODES, {0, 71}, true},
    {"End", SDL_SCANCODE_END, SDLK_END, 0, KeyResult::CODES, {0, 79}, true},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, KeyResult::CODES, {0, 73}, true},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, KeyResult::CODES, {0, 81}, true},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, KeyResult::CODES, {0, 82}, true},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, KeyResult::CODES, {0, 83}, true},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, KeyResult::CODES, {0, 59}, true},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, KeyResult::CODES, {0, 68}, true},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, KeyResult::CODES, {0, 84}, true},
    {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, KeyResult::CODES, {0, 94}, true},
    {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, KeyResult::CODES, {0, 104}, true},
    {"Alt+up gave nothing", SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT, KeyResult::NONE, {}, true},
    {"Alt+x", SDL_SCANCODE_X, 'x', KMOD_LALT, KeyResult::CODES, {0, 45}, true},
    {"Alt+1", SDL_SCANCODE_1, '1', KMOD_LALT, KeyResult::CODES, {0, 120}, true},
    {"Alt+0", SDL_SCANCODE_0, '0', KMOD_LALT, KeyResult::CODES, {0, 129}, true},
    {"Ctrl+a", SDL_SCANCODE_A, 'a', KMOD_LCTRL, KeyResult::CODES, {1}, true},
    {"Ctrl+z", SDL_SCANCODE_Z, 'z', KMOD_RCTRL, KeyResult::CODES, {26}, true},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, '[', KMOD_LCTRL, KeyResult::CODES, {27}, true},
    {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, KeyResult::FULLSCREEN, {}, true},
    {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, KeyResult::FULLSCREEN, {}, true},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, KeyResult::FULLSCREEN, {}, true},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, KeyResult::SNAPSHOT, {}, true},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, KeyResult::SNAPSHOT, {}, true},
};

// The modifiers choose among results for the same key, so several rows differ only in mod: F1
// gives 59 as second code alone, 84 with Shift, 94 with Ctrl and 104 with Alt. A change to one
// modifier's branch has to leave the other rows as they are.
TEST(TranslateKey, GivesThePcCodesOfEveryKindOfKey) {
  for (const KeyCase& c : KEYCASES) {
    SCOPED_TRACE(c.name);
    KeyResult r = translatekey(c.scancode, c.sym, c.mod);
    EXPECT_EQ(r.action, c.action);
    // Only the first r.count entries of r.codes are compared. Building a vector from them checks
    // the number of codes along with their values, so a two-code key that gives just its 0 fails
    // here.
    EXPECT_EQ(std::vector<int16_t>(r.codes, r.codes + r.count), c.codes);
    EXPECT_EQ(r.swallowtext, c.swallowtext);
  }
}

// The event starts zeroed, so fields not set here have a known value. A repeat is the same
// SDL_KEYDOWN with the repeat field set, as SDL sends while a key is held down.
SDL_Event keydown(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = 0, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// Built from keydown, so both events name the same key. The type and the state are then both
// turned round, since SDL gives the release in each of them.
SDL_Event keyup(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event e = keydown(scancode, sym);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

// SDL carries the text in a fixed array inside the event. snprintf cuts longer text to fit and
// ends it with a zero byte, and the cut could fall inside a UTF-8 character, so keep these strings
// short.
SDL_Event text(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
  return e;
}

// The codes of a run of events, and the hot keys among them.
struct Decoded {
  std::vector<int16_t> codes;
  std::vector<KeyResult::Action> hotkeys;
};

// One decoder takes the whole run in order, because what it does with a text event depends on the
// key event before it. Each call starts with a new decoder, so nothing held back in one case can
// reach the next. The codes are appended to d.codes by take itself, while hot keys come back as
// its return value.
Decoded decode(const std::vector<SDL_Event>& events) {
  KeyDecoder decoder;
  Decoded d;
  for (const SDL_Event& e : events) {
    KeyResult::Action a = decoder.take(e, d.codes);
    if (a != KeyResult::NONE) d.hotkeys.push_back(a);
  }
  return d;
}

// A press can arrive as a key event alone or as a key event with text, and must count once either
// way. Keypad 8 gives its code at the key event, so the text "8" that follows is dropped. Keypad 4
// without NumLock gets no text at all, and the drop it asked for must not outlast the next key
// press, or the 'd' typed after it would be lost.
TEST(KeyDecoder, TakesEachPressExactlyOnce) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<int16_t> codes;
  };
  // The letter cases take their code from the text and not from the key: scancode Q with the text
  // "a" gives 'a'. The accented letter arrives as two UTF-8 bytes and gives the one code 130, its
  // code page 437 byte, while the euro sign has no such byte and gives nothing.
  const Case cases[] = {
      {"a letter as typed", {keydown(SDL_SCANCODE_W, 'w'), text("w"), keyup(SDL_SCANCODE_W, 'w')}, {'w'}},
      {"Shift+w is W, which does not steer", {keydown(SDL_SCANCODE_W, 'w', KMOD_LSHIFT), text("W")}, {'W'}},
      {"the layout's character, not the key's place",
       {keydown(SDL_SCANCODE_Q, 'a'), text("a")}, {'a'}},
      {"keypad 8 with its text", {keydown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), text("8")}, {'8'}},
      {"keypad 8 without NumLock has no text", {keydown(SDL_SCANCODE_KP_8, SDLK_UP)}, {'8'}},
      {"a key without text, then a letter",
       {keydown(SDL_SCANCODE_KP_4, SDLK_LEFT), keydown(SDL_SCANCODE_D, 'd'), text("d")}, {'4', 'd'}},
      {"players pressing at once",
       {keydown(SDL_SCANCODE_W, 'w'), text("w"), keydown(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), text("8"),
        keydown(SDL_SCANCODE_P, 'p'), text("p"), keydown(SDL_SCANCODE_Y, 'y'), text("y")},
       {'w', '8', 'p', 'y'}},
      {"a held key repeats",
       {keydown(SDL_SCANCODE_S, 's'), text("s"), keydown(SDL_SCANCODE_S, 's', 0, true), text("s"),
        keydown(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, true), text("5")},
       {'s', 's', '5'}},
      {"an arrow writes two codes", {keydown(SDL_SCANCODE_UP, SDLK_UP)}, {0, 72}},
      {"Enter, Backspace, Escape",
       {keydown(SDL_SCANCODE_RETURN, SDLK_RETURN), keydown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
        keydown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
       {13, 8, 27}},
      {"text of an accented letter", {keydown(SDL_SCANCODE_E, 'e'), text("\xC3\xA9")}, {130}},
      {"text with no PC character", {keydown(SDL_SCANCODE_E, 'e', KMOD_RALT), text("\xE2\x82\xAC")}, {}},
      {"the hot keys give the game nothing",
       {keydown(SDL_SCANCODE_F12, SDLK_F12), keydown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
        keydown(SDL_SCANCODE_F11, SDLK_F11), keydown(SDL_SCANCODE_A, 'a'), text("a")},
       {'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the codes are compared here. Hot keys returned during these runs are left to the next
    // test.
    EXPECT_EQ(decode(c.events).codes, c.codes);
  }
}

TEST(KeyDecoder, ReportsHotKeysOncePerPress) {
  // F11 and F12 are each followed by a repeat, and those repeats must add nothing: six events, of
  // which one is a release and two are repeats, leave three reports. If repeats counted, holding
  // F11 down would ask for FULLSCREEN again and again.
  Decoded d = decode({keydown(SDL_SCANCODE_F11, SDLK_F11), keydown(SDL_SCANCODE_F11, SDLK_F11, 0, true),
                      keyup(SDL_SCANCODE_F11, SDLK_F11), keydown(SDL_SCANCODE_F12, SDLK_F12),
                      keydown(SDL_SCANCODE_F12, SDLK_F12, 0, true),
                      keydown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT)});
  EXPECT_EQ(d.hotkeys, (std::vector<KeyResult::Action>{KeyResult::FULLSCREEN, KeyResult::SNAPSHOT,
                                                        KeyResult::FULLSCREEN}));
  // Keypad Enter without Alt gives 13, so an empty list also shows that the Alt combination is not
  // passed on as an ordinary Enter.
  EXPECT_TRUE(d.codes.empty());
}

// Characters are dropped one at a time and the rest of the text is kept. A bad byte must not end
// the translation: after the stray 0x80 the 'a' still comes through. A valid character that the
// code page lacks is passed over whole, so the four-byte one gives no codes rather than four.
TEST(TranslateText, KeepsWhatCodePage437HasAndSkipsBrokenUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<int16_t> codes;
  };
  // Some literals are split in two, as in "\xAC" "a", because a hex escape takes in every hex
  // digit after it and would swallow the letter a.
  const Case cases[] = {
      {"ASCII", "ab;'[", {'a', 'b', ';', '\'', '['}},
      {"Latin letters", "\xC3\xBC\xC3\x87", {129, 128}},  // u-umlaut, C-cedilla
      {"box drawing", "\xE2\x94\x80", {196}},
      {"no PC character", "\xE2\x82\xAC" "a", {'a'}},
      {"a stray continuation byte", "\x80" "a", {'a'}},
      {"a character cut off", "a\xC3", {'a'}},
      {"four bytes, not on the PC", "\xF0\x9F\x98\x80", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translatetext(c.utf8), c.codes);
  }
}

}  // namespace
