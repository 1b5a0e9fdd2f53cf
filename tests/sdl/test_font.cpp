// Console fonts in the PSF formats, read from small fonts made here: the
// glyphs, the Unicode table that says which glyph shows each code page 437
// byte, gzip, and the faults a file can have; then the Debian font the game
// loads.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "font.h"

namespace {

using platform::sdl::ConsoleFont;
using platform::sdl::cp437byte;
using platform::sdl::loadpsf;
using platform::sdl::parsepsf;
using platform::sdl::utf8char;

using Bytes = std::vector<uint8_t>;

void le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void le16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Version 1, 256 glyphs 8 x 2, glyph g drawn as rows g and ~g; its table
// gives glyph 1 'A' and U+00C5, glyph 2 the line U+2500 (with a combining
// sequence after it, which is not a character of its own), glyph 3 '?'.
Bytes psf1(bool table = true) {
  Bytes b = {0x36, 0x04, static_cast<uint8_t>(table ? 0x02 : 0x00), 2};
  for (int g = 0; g < 256; ++g) {
    b.push_back(static_cast<uint8_t>(g));
    b.push_back(static_cast<uint8_t>(~g));
  }
  if (!table) return b;
  for (int g = 0; g < 256; ++g) {
    if (g == 1) {
      le16(b, 'A');
      le16(b, 0x00C5);
    } else if (g == 2) {
      le16(b, 0x2500);
      le16(b, 0xFFFE);
      le16(b, 'B');
      le16(b, 0x0301);
    } else if (g == 3) {
      le16(b, '?');
    }
    le16(b, 0xFFFF);
  }
  return b;
}

// Version 2, four glyphs 10 x 3 (two bytes a row): glyph 0 blank ' ', glyph
// 1 'A' with its last pixel of each row lit, glyph 2 e-acute, glyph 3 the
// replacement character.
Bytes psf2(uint32_t charsize = 6) {
  Bytes b;
  le32(b, 0x864AB572);
  le32(b, 0);   // version
  le32(b, 32);  // header size
  le32(b, 1);   // has a Unicode table
  le32(b, 4);   // glyphs
  le32(b, charsize);
  le32(b, 3);   // height
  le32(b, 10);  // width
  for (int g = 0; g < 4; ++g) {
    for (int y = 0; y < 3; ++y) {
      b.push_back(g == 1 ? 0x80 : 0);
      b.push_back(g == 1 ? 0x40 : 0);  // pixel 9 of the row
    }
  }
  const std::string table[] = {" ", "A\xFE" "A\xCC\x81", "\xC3\xA9", "\xEF\xBF\xBD"};
  for (const std::string& t : table) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0xFF);
  }
  return b;
}

TEST(ParsePsf, ReadsVersionOneWithItsUnicodeTable) {
  Bytes b = psf1();
  ConsoleFont f;
  std::string error;
  ASSERT_TRUE(parsepsf(b.data(), b.size(), f, error)) << error;
  EXPECT_EQ(f.width, 8);
  EXPECT_EQ(f.height, 2);
  EXPECT_EQ(f.glyphcount, 256);
  EXPECT_EQ(f.glyphofbyte['A'], 1);
  EXPECT_TRUE(f.exact['A']);
  EXPECT_EQ(f.glyphofbyte[0x8F], 1);  // A-ring is in the table too
  EXPECT_EQ(f.glyphofbyte[0xC4], 2);  // the line
  EXPECT_TRUE(f.exact[0xC4]);
  // 'B' only starts a combining sequence: not a glyph of its own, so it
  // shows as the font's '?'.
  EXPECT_EQ(f.glyphofbyte['B'], 3);
  EXPECT_FALSE(f.exact['B']);
  // Glyph 1 is rows 0x01 and 0xFE.
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(f.lit(1, x, 0), x == 7) << x;
    EXPECT_EQ(f.lit(1, x, 1), x != 7) << x;
  }
}

TEST(ParsePsf, TakesGlyphsInCodePageOrderWithoutATable) {
  Bytes b = psf1(false);
  ConsoleFont f;
  std::string error;
  ASSERT_TRUE(parsepsf(b.data(), b.size(), f, error)) << error;
  for (int byte : {1, int{'A'}, 0xC4, 0xFF}) {
    EXPECT_EQ(f.glyphofbyte[byte], byte);
    EXPECT_TRUE(f.exact[byte]);
  }
}

TEST(ParsePsf, ReadsVersionTwoWithWideRowsAndUtf8Table) {
  Bytes b = psf2();
  ConsoleFont f;
  std::string error;
  ASSERT_TRUE(parsepsf(b.data(), b.size(), f, error)) << error;
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(f.height, 3);
  EXPECT_EQ(f.rowbytes, 2);
  EXPECT_EQ(f.glyphofbyte[' '], 0);
  EXPECT_EQ(f.glyphofbyte['A'], 1);
  EXPECT_EQ(f.glyphofbyte[0x82], 2);  // e-acute
  EXPECT_EQ(f.glyphofbyte['B'], 3);   // not there: the replacement character
  EXPECT_FALSE(f.exact['B']);
  EXPECT_EQ(f.glyphofbyte[0], 0);     // NUL shows blank
  for (int x = 0; x < 10; ++x) EXPECT_EQ(f.lit(1, x, 2), x == 0 || x == 9) << x;
}

TEST(ParsePsf, RefusesWhatIsNotAWholeFont) {
  struct Case {
    const char* name;
    Bytes data;
    const char* error;
  };
  Bytes shortone = psf1(false);
  shortone.resize(shortone.size() - 1);
  Bytes shorttwo = psf2();
  shorttwo.resize(32 + 4 * 6 - 1);
  const Case cases[] = {
      {"nothing", {}, "not a PSF font"},
      {"another format", {'P', 'K', 3, 4, 0, 0}, "not a PSF font"},
      {"version 1 cut short", shortone, "font file cut short"},
      {"version 2 cut short", shorttwo, "font file cut short"},
      {"version 2 with a wrong glyph size", psf2(7), "unsupported PSF2 header"},
      {"version 1 of height 0", {0x36, 0x04, 0, 0}, "unsupported glyph height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFont f;
    std::string error;
    EXPECT_FALSE(parsepsf(c.data.data(), c.data.size(), f, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(LoadPsf, ReadsGzipAndPlainFilesAlike) {
  char dir[] = "/tmp/quarv-font-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string plain = std::string(dir) + "/tiny.psf", packed = plain + ".gz";
  Bytes b = psf2();
  FILE* out = std::fopen(plain.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(b.data(), 1, b.size(), out);
  std::fclose(out);
  gzFile gz = gzopen(packed.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, b.data(), static_cast<unsigned>(b.size()));
  gzclose(gz);

  for (const std::string& path : {plain, packed}) {
    SCOPED_TRACE(path);
    ConsoleFont f;
    std::string error;
    ASSERT_TRUE(loadpsf(path, f, error)) << error;
    EXPECT_EQ(f.width, 10);
    EXPECT_EQ(f.glyphofbyte['A'], 1);
    EXPECT_EQ(f.bitmaps, Bytes(b.begin() + 32, b.begin() + 32 + 24));
  }
  ConsoleFont f;
  std::string error;
  EXPECT_FALSE(loadpsf(std::string(dir) + "/none.psf.gz", f, error));
  EXPECT_NE(error.find("none.psf.gz"), std::string::npos) << error;

  unlink(plain.c_str());
  unlink(packed.c_str());
  rmdir(dir);
}

TEST(ConsoleFont, TheDebianFontShowsEveryCharacterTheGameUses) {
  ConsoleFont f;
  std::string error;
  ASSERT_TRUE(platform::sdl::loadconsolefont(f, error)) << error;
  EXPECT_EQ(f.width, 8);
  EXPECT_EQ(f.height, 16);
  for (int b = 32; b < 127; ++b) EXPECT_TRUE(f.exact[b]) << b;
  // Printable characters all look different.
  for (int a = 33; a < 127; ++a) {
    for (int b = a + 1; b < 127; ++b) EXPECT_NE(f.glyphofbyte[a], f.glyphofbyte[b]) << a << " " << b;
  }
}

TEST(CodePage437, MapsUnicodeBackToTheByte) {
  struct Case {
    uint32_t codepoint;
    int byte;
  };
  const Case cases[] = {{'A', 'A'},     {' ', ' '},      {'~', '~'},    {0x00E9, 0x82}, {0x2500, 0xC4},
                        {0x2302, 0x7F}, {0x00A0, 0xFF},  {0x20AC, -1},  {0x7F, -1},     {0x263A, -1}};
  for (const Case& c : cases) EXPECT_EQ(cp437byte(c.codepoint), c.byte) << std::hex << c.codepoint;
}

TEST(Utf8, DecodesOneCharacterOrNothing) {
  struct Case {
    std::string bytes;
    size_t length;
    uint32_t codepoint;
  };
  const Case cases[] = {
      {"a", 1, 'a'},
      {"\xC3\xA9", 2, 0xE9},
      {"\xE2\x94\x80", 3, 0x2500},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xC3", 0, 0},          // cut off
      {"\xC3" "a", 0, 0},      // not a continuation
      {"\x80", 0, 0},          // a continuation alone
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    auto p = reinterpret_cast<const uint8_t*>(c.bytes.data());
    uint32_t cp = 0;
    size_t n = utf8char(p, p + c.bytes.size(), cp);
    EXPECT_EQ(n, c.length) << c.bytes;
    if (n) {
      EXPECT_EQ(cp, c.codepoint) << c.bytes;
    }
  }
}

}  // namespace
