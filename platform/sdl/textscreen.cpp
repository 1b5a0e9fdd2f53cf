/*
 * Keeps the console as a row-by-row array of byte codes plus a cursor, and turns it into colour
 * indices on request. Text enters through write(), which acts on control bytes and calls newline()
 * for line feeds and full rows, so the cursor is inside the grid whenever write() returns.
 * render() only reads that state, and the change counter tells a caller that an earlier drawing is
 * stale.
 */
#include "textscreen.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {

void TextScreen::clear() {
  cells.fill(' ');
  cursorcolumn = 0;
  cursorrow = 0;
  ++changes;
}

void TextScreen::newline() {
  cursorcolumn = 0;
  if (cursorrow < ROWS - 1) {
    ++cursorrow;
    return;
  }
  // The two ranges overlap, hence memmove: 80 * 24 = 1920 bytes move up and the cursor stays on
  // row 24.
  std::memmove(cells.data(), cells.data() + COLUMNS, COLUMNS * (ROWS - 1));
  std::fill(cells.end() - COLUMNS, cells.end(), ' ');
}

void TextScreen::write(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    switch (c) {
      case '\n':
        newline();
        break;
      case '\r':
        cursorcolumn = 0;
        break;
      case '\b':
        if (cursorcolumn > 0) --cursorcolumn;
        break;
      case '\a':
        break;
      case '\t':
        // At least one space is written: column 8 goes to 16, and from 79 a single space wraps to
        // column 0, which ends the loop.
        do {
          write(" ", 1);
        } while (cursorcolumn % 8 != 0);
        break;
      default:
        cells[cursorrow * COLUMNS + cursorcolumn] = c;
        if (++cursorcolumn == COLUMNS) newline();
        break;
    }
  }
  ++changes;
}

void TextScreen::render(const ConsoleFont& font, int cell, uint8_t* pixels, bool cursor) const {
  const int w = font.width, h = font.height, cw = std::max(cell, w);
  const size_t stride = static_cast<size_t>(COLUMNS) * cw;
  for (int r = 0; r < ROWS; ++r) {
    for (int c = 0; c < COLUMNS; ++c) {
      const uint8_t byte = at(c, r);
      const uint16_t glyph = font.glyphofbyte[byte];
      const bool joins = byte >= 0xC0 && byte <= 0xDF;
      uint8_t* cell = pixels + static_cast<size_t>(r) * h * stride + static_cast<size_t>(c) * cw;
      for (int y = 0; y < h; ++y) {
        uint8_t* out = cell + y * stride;
        for (int x = 0; x < w; ++x) out[x] = font.lit(glyph, x, y) ? FOREGROUND : BACKGROUND;
        // Just one column beyond the glyph is filled, so `cell` may exceed the font's width by one
        // at most.
        if (cw > w) out[w] = joins && font.lit(glyph, w - 1, y) ? FOREGROUND : BACKGROUND;
      }
    }
  }
  if (cursor) {
    // The underline cursor of the PC's text mode: the two scan lines just
    // above the cell's last one (lines 13 and 14 of a 16-line cell), across
    // the whole cell.
    int last = h - 2;
    for (int y = std::max(0, last - 1); y <= last && y >= 0; ++y) {
      uint8_t* out = pixels + (static_cast<size_t>(cursorrow) * h + y) * stride + static_cast<size_t>(cursorcolumn) * cw;
      std::fill(out, out + cw, FOREGROUND);
    }
  }
}

}  // namespace platform::sdl
