#include "keys.h"

#include "font.h"

namespace platform::sdl {

namespace {

// Keys without a character and their PC scan codes: alone, with Shift, with
// Ctrl and with Alt (0 where the PC's key read gave nothing).
struct Extended {
  SDL_Scancode key;
  uint8_t plain, shift, ctrl, alt;
};

constexpr Extended EXTENDED[] = {
    {SDL_SCANCODE_UP, 72, 72, 0, 0},         {SDL_SCANCODE_DOWN, 80, 80, 0, 0},
    {SDL_SCANCODE_LEFT, 75, 75, 115, 0},     {SDL_SCANCODE_RIGHT, 77, 77, 116, 0},
    {SDL_SCANCODE_HOME, 71, 71, 119, 0},     {SDL_SCANCODE_END, 79, 79, 117, 0},
    {SDL_SCANCODE_PAGEUP, 73, 73, 132, 0},   {SDL_SCANCODE_PAGEDOWN, 81, 81, 118, 0},
    {SDL_SCANCODE_INSERT, 82, 82, 0, 0},     {SDL_SCANCODE_DELETE, 83, 83, 0, 0},
    {SDL_SCANCODE_F1, 59, 84, 94, 104},      {SDL_SCANCODE_F2, 60, 85, 95, 105},
    {SDL_SCANCODE_F3, 61, 86, 96, 106},      {SDL_SCANCODE_F4, 62, 87, 97, 107},
    {SDL_SCANCODE_F5, 63, 88, 98, 108},      {SDL_SCANCODE_F6, 64, 89, 99, 109},
    {SDL_SCANCODE_F7, 65, 90, 100, 110},     {SDL_SCANCODE_F8, 66, 91, 101, 111},
    {SDL_SCANCODE_F9, 67, 92, 102, 112},     {SDL_SCANCODE_F10, 68, 93, 103, 113},
};

// PC scan codes of the letters, 'a' to 'z', as Alt+letter gives them.
constexpr uint8_t LETTERSCAN[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

KeyResult one(int16_t code) {
  KeyResult r;
  r.action = KeyResult::CODES;
  r.count = 1;
  r.codes[0] = code;
  r.swallowtext = true;
  return r;
}

KeyResult two(int16_t scan) {
  KeyResult r = one(0);
  r.count = 2;
  r.codes[1] = scan;
  return r;
}

KeyResult action(KeyResult::Action a) {
  KeyResult r;
  r.action = a;
  r.swallowtext = true;
  return r;
}

}  // namespace

KeyResult translatekey(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  const bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL;
  const bool alt = mod & KMOD_ALT;
  // Right Alt is AltGr on many layouts, which types characters: only the
  // left one makes Alt combinations.
  const bool leftalt = mod & KMOD_LALT;

  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return action(KeyResult::FULLSCREEN);
      return one(ctrl ? 10 : 13);
    case SDL_SCANCODE_F11:
      return action(KeyResult::FULLSCREEN);
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN:
      return action(KeyResult::SNAPSHOT);
    case SDL_SCANCODE_ESCAPE:
      return one(27);
    case SDL_SCANCODE_BACKSPACE:
      return one(ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      return shift ? two(15) : one(9);
    case SDL_SCANCODE_KP_0:
      return one('0');
    case SDL_SCANCODE_KP_1:
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_KP_3:
    case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_5:
    case SDL_SCANCODE_KP_6:
    case SDL_SCANCODE_KP_7:
    case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_KP_9:
      return one(static_cast<int16_t>('1' + (scancode - SDL_SCANCODE_KP_1)));
    case SDL_SCANCODE_KP_PERIOD:
      // With NumLock the text event brings the '.'; without it this is Delete.
      if (mod & KMOD_NUM) return KeyResult{};
      return two(83);
    default:
      break;
  }

  for (const Extended& e : EXTENDED) {
    if (e.key != scancode) continue;
    uint8_t scan = leftalt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    if (scan == 0) return action(KeyResult::NONE);
    return two(scan);
  }

  if (sym >= 'a' && sym <= 'z') {
    if (leftalt) return two(LETTERSCAN[sym - 'a']);
    if (ctrl && !alt) return one(static_cast<int16_t>(sym - 'a' + 1));
  }
  if (leftalt && sym >= '0' && sym <= '9') return two(static_cast<int16_t>(sym == '0' ? 129 : 120 + (sym - '1')));
  if (ctrl && !alt) {
    if (sym == '[') return one(27);
    if (sym == '\\') return one(28);
    if (sym == ']') return one(29);
  }
  // A character: its text event follows.
  return KeyResult{};
}

std::vector<int16_t> translatetext(std::string_view utf8) {
  std::vector<int16_t> codes;
  auto p = reinterpret_cast<const uint8_t*>(utf8.data());
  const uint8_t* end = p + utf8.size();
  while (p < end) {
    uint32_t cp = 0;
    size_t n = utf8char(p, end, cp);
    if (n == 0) {
      ++p;  // not a character: skip the byte
      continue;
    }
    p += n;
    int byte = cp437byte(cp);
    if (byte >= 0) codes.push_back(static_cast<int16_t>(byte));
  }
  return codes;
}

KeyResult::Action KeyDecoder::take(const SDL_Event& event, std::vector<int16_t>& codes) {
  // The text event of a press comes right after its key event, so any other
  // event in between means that this press had none.
  if (swallowtext) {
    swallowtext = false;
    if (event.type == SDL_TEXTINPUT) return KeyResult::NONE;
  }
  if (event.type == SDL_TEXTINPUT) {
    std::vector<int16_t> text = translatetext(event.text.text);
    codes.insert(codes.end(), text.begin(), text.end());
    return KeyResult::NONE;
  }
  if (event.type != SDL_KEYDOWN) return KeyResult::NONE;
  const SDL_Keysym& key = event.key.keysym;
  KeyResult result = translatekey(key.scancode, key.sym, key.mod);
  swallowtext = result.swallowtext;
  if (result.action == KeyResult::CODES) {
    codes.insert(codes.end(), result.codes, result.codes + result.count);
    return KeyResult::NONE;
  }
  return event.key.repeat ? KeyResult::NONE : result.action;
}

}  // namespace platform::sdl
