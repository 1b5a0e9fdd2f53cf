// The PC's 80 x 25 text screen: a grid of character cells written as the
// BIOS teletype output wrote them, and drawn with a console font in light
// grey on black.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "font.h"

namespace platform::sdl {

class TextScreen {
 public:
  static constexpr int COLUMNS = 80;
  static constexpr int ROWS = 25;
  static constexpr uint8_t FOREGROUND = 7;  // light grey
  static constexpr uint8_t BACKGROUND = 0;  // black

  TextScreen() { clear(); }

  // Bytes as printed: '\n' starts the next line, '\r' goes back to the start
  // of the line, '\b' one cell back (not beyond the line's start), '\t' to
  // the next multiple of 8 columns, '\a' rings no bell and shows nothing;
  // every other byte shows as its code page 437 character.  Writing into the
  // last column moves the cursor to the next line at once, and a new line
  // below the last one scrolls the screen up by one row.
  void write(const char* text, size_t length);
  // Blank screen, cursor at the top left.
  void clear();

  int column() const { return cursorcolumn; }
  int row() const { return cursorrow; }
  uint8_t at(int column, int row) const { return cells[row * COLUMNS + column]; }
  // Goes up by one with every change of the cells or the cursor.
  uint64_t version() const { return changes; }

  // Pixels across one cell.  A font 8 wide gets a ninth column, as the VGA
  // text mode gave it, when there is room for it (`room` pixels across the
  // whole screen): blank except for the line-drawing characters 0xC0..0xDF,
  // which repeat their eighth column so that lines join.  With less room
  // the cells are 8 wide, as in the VGA's 640-dot text mode.
  static int cellwidth(const ConsoleFont& font, int room = 9 * COLUMNS) {
    return font.width == 8 && room >= 9 * COLUMNS ? 9 : font.width;
  }

  // Draws the screen into `pixels` (colour indices, COLUMNS * cell across,
  // ROWS * font height down, row by row; cell is font.width or, for a font
  // 8 wide, 9), with the cursor's underline when `cursor` is set.
  void render(const ConsoleFont& font, int cell, uint8_t* pixels, bool cursor) const;

 private:
  std::array<uint8_t, COLUMNS * ROWS> cells;
  int cursorcolumn = 0;
  int cursorrow = 0;
  uint64_t changes = 0;
  void newline();
};

}  // namespace platform::sdl
