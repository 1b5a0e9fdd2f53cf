// The text screen's font: a bitmap console font in the PSF format of the
// Linux console (version 1 or 2, plain or gzip-compressed), as Debian's
// console-setup packages ship them.  The game prints bytes of the PC's code
// page 437; the font's Unicode table tells which glyph shows each of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

// The Unicode character that each byte of code page 437 stands for; bytes
// below 32 are the PC's picture characters (smileys, card suits, arrows).
extern const std::array<uint16_t, 256> CP437;

// The code page 437 byte for a Unicode character; -1 when it has none.
int cp437byte(uint32_t codepoint);

// Decodes the UTF-8 character at p (before end) into cp; returns its length
// in bytes, 0 for a malformed or cut-off one.
size_t utf8char(const uint8_t* p, const uint8_t* end, uint32_t& cp);

struct ConsoleFont {
  int width = 0;   // pixels per glyph row, 1..32
  int height = 0;  // rows per glyph, 1..64
  int glyphcount = 0;
  int rowbytes = 0;  // bytes per glyph row: (width + 7) / 8
  std::vector<uint8_t> bitmaps;  // glyphcount glyphs of height * rowbytes bytes
  // The glyph shown for each code page 437 byte.
  std::array<uint16_t, 256> glyphofbyte{};
  // True when each byte found its own character in the font's Unicode table
  // (or the font has no table and is laid out in code page order).
  std::array<bool, 256> exact{};

  // Whether pixel (x, y) of a glyph is set.
  bool lit(uint16_t glyph, int x, int y) const {
    const uint8_t* row = bitmaps.data() + (static_cast<size_t>(glyph) * height + y) * rowbytes;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
};

// Reads a PSF font from memory.  False, with the reason in `error`, for data
// that is not a PSF font or is cut short.
bool parsepsf(const uint8_t* data, size_t size, ConsoleFont& font, std::string& error);

// Reads a PSF font file, gzip-compressed or not.
bool loadpsf(const std::string& path, ConsoleFont& font, std::string& error);

// The console fonts looked for, in order of preference.
extern const std::vector<std::string> CONSOLEFONTS;

// Loads the first of CONSOLEFONTS that can be read; false with the reasons
// when none can.
bool loadconsolefont(ConsoleFont& font, std::string& error);

}  // namespace platform::sdl
