// The 80 x 25 text screen: writing, line ends, Backspace, wrapping,
// scrolling, clearing, and how it is drawn with a font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textscreen.h"

namespace {

using platform::sdl::ConsoleFont;
using platform::sdl::TextScreen;

void write(TextScreen& t, const std::string& s) { t.write(s.data(), s.size()); }

std::string row(const TextScreen& t, int r) {
  std::string s;
  for (int c = 0; c < TextScreen::COLUMNS; ++c) s += static_cast<char>(t.at(c, r));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(TextScreen, WritesAndMovesTheCursorAsTheBiosDid) {
  struct Case {
    const char* name;
    std::string text;
    std::string row0, row1;
    int column, row;
  };
  const Case cases[] = {
      {"characters", "AB", "AB", "", 2, 0},
      {"a new line", "AB\nC", "AB", "C", 1, 1},
      {"a carriage return", "ABC\rx", "xBC", "", 1, 0},
      {"Backspace moves back only", "ab\b", "ab", "", 1, 0},
      {"Backspace, blank, Backspace erases", "ab\b \b", "a", "", 1, 0},
      {"Backspace stops at the line's start", "\b\bq", "q", "", 1, 0},
      {"a tab to the next eighth column", "a\tb", "a       b", "", 9, 0},
      {"the bell shows nothing", "a\ab", "ab", "", 2, 0},
      {"a full line wraps at once", std::string(80, 'x') + "y", std::string(80, 'x'), "y", 1, 1},
      {"code page 437 bytes as they are", "\xC4\xB3", "\xC4\xB3", "", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen t;
    write(t, c.text);
    EXPECT_EQ(row(t, 0), c.row0);
    EXPECT_EQ(row(t, 1), c.row1);
    EXPECT_EQ(t.column(), c.column);
    EXPECT_EQ(t.row(), c.row);
  }
}

TEST(TextScreen, ScrollsUpWhenALineEndsOnTheLastRow) {
  TextScreen t;
  for (int i = 0; i < 25; ++i) write(t, "line " + std::to_string(i) + "\n");
  EXPECT_EQ(row(t, 0), "line 1");
  EXPECT_EQ(row(t, 23), "line 24");
  EXPECT_EQ(row(t, 24), "");
  EXPECT_EQ(t.row(), 24);
  EXPECT_EQ(t.column(), 0);

  // Writing into the last cell of the last row scrolls too.
  write(t, std::string(80, 'z'));
  EXPECT_EQ(row(t, 23), std::string(80, 'z'));
  EXPECT_EQ(row(t, 0), "line 2");
  EXPECT_EQ(t.row(), 24);
}

TEST(TextScreen, ClearBlanksEveryCellAndHomesTheCursor) {
  TextScreen t;
  write(t, "menu\n\nPick an option: 7");
  uint64_t before = t.version();
  t.clear();
  for (int r = 0; r < TextScreen::ROWS; ++r) EXPECT_EQ(row(t, r), "") << r;
  EXPECT_EQ(t.column(), 0);
  EXPECT_EQ(t.row(), 0);
  EXPECT_NE(t.version(), before);
  before = t.version();
  write(t, "x");
  EXPECT_NE(t.version(), before);
}

// A font 8 wide and 16 high in which glyph n is byte n, each glyph's pixels
// a pattern of its own; glyph 0xC4 (a line) and 'A' have their last column lit.
ConsoleFont testfont() {
  ConsoleFont f;
  f.width = 8;
  f.height = 16;
  f.glyphcount = 256;
  f.rowbytes = 1;
  f.bitmaps.assign(256 * 16, 0);
  f.bitmaps['A' * 16 + 3] = 0x81;  // a pixel in its first and last column
  f.bitmaps[0xC4 * 16 + 7] = 0xFF;
  for (int b = 0; b < 256; ++b) {
    f.glyphofbyte[b] = static_cast<uint16_t>(b);
    f.exact[b] = true;
  }
  return f;
}

TEST(TextScreen, DrawsNineDotCellsThatJoinOnlyTheLineCharacters) {
  const ConsoleFont font = testfont();
  ASSERT_EQ(TextScreen::cellwidth(font), 9);
  ASSERT_EQ(TextScreen::cellwidth(font, 719), 8);
  TextScreen t;
  write(t, "A\xC4");
  const int width = 80 * 9;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 25 * 16, 99);
  t.render(font, 9, pixels.data(), false);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  EXPECT_EQ(at(0, 3), TextScreen::FOREGROUND);
  EXPECT_EQ(at(7, 3), TextScreen::FOREGROUND);
  EXPECT_EQ(at(8, 3), TextScreen::BACKGROUND);  // a letter's ninth column stays blank
  for (int x = 9; x < 18; ++x) EXPECT_EQ(at(x, 7), TextScreen::FOREGROUND) << x;  // the line runs on
  EXPECT_EQ(at(18, 7), TextScreen::BACKGROUND);
  size_t lit = 0;
  for (uint8_t p : pixels) lit += p == TextScreen::FOREGROUND;
  EXPECT_EQ(lit, 2u + 9u);  // every other pixel is background
}

TEST(TextScreen, DrawsTheUnderlineCursorWhereTheNextCharacterGoes) {
  const ConsoleFont font = testfont();
  TextScreen t;
  write(t, "\n\nabc");  // the cursor at column 3 of row 2
  for (int cell : {9, 8}) {
    SCOPED_TRACE(cell);
    const int width = 80 * cell;
    std::vector<uint8_t> off(static_cast<size_t>(width) * 25 * 16), on(off.size());
    t.render(font, cell, off.data(), false);
    t.render(font, cell, on.data(), true);
    std::vector<std::pair<int, int>> changed;
    for (size_t i = 0; i < on.size(); ++i) {
      if (on[i] != off[i]) changed.emplace_back(static_cast<int>(i % width), static_cast<int>(i / width));
    }
    ASSERT_EQ(changed.size(), static_cast<size_t>(2 * cell));
    for (auto [x, y] : changed) {
      EXPECT_GE(x, 3 * cell);
      EXPECT_LT(x, 4 * cell);
      EXPECT_TRUE(y == 2 * 16 + 13 || y == 2 * 16 + 14) << y;
    }
  }
}

}  // namespace
