// Putting the picture into the window: the 4:3 area, the map from window
// pixels to source pixels at whole and broken scales, which window pixels a
// change touches, drawing, and finding what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "scale.h"

namespace {

using platform::sdl::Area;
using platform::sdl::AxisMap;
using platform::sdl::gather;
using platform::sdl::mix;
using platform::sdl::picturearea;
using platform::sdl::Scaler;
using platform::sdl::takechanges;

// The smaller of the two limits decides the size. At 1920 x 1080 the height does: 1080 * 4 / 3 =
// 1440 columns, with (1920 - 1440) / 2 = 240 left over on each side. At 1280 x 1024 the width
// does: 960 rows, with 32 above and below. An odd spare pixel goes to the right, so 641 x 480
// still starts at column 0.
TEST(PictureArea, IsTheLargestCentred4By3Area) {
  struct Case {
    int width, height;
    Area area;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}},  {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}},  {1000, 1000, {0, 125, 1000, 750}}, {641, 480, {0, 0, 640, 480}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(picturearea(c.width, c.height), c.area);
  }
  // Three quarters of a single pixel rounds down to no rows, so a window this small has an empty
  // area and not one of negative or stretched size.
  EXPECT_TRUE(picturearea(1, 1).empty());
}

// source[x] is the source pixel that output pixel x shows, and share[x] is how much of it, out of
// 256. At three times the size, outputs 0, 1 and 2 show source 0 and outputs 3, 4 and 5 show
// source 1. A share of 256 means that nothing of the next source pixel is mixed in.
TEST(AxisMap, AWholeMultipleRepeatsEachPixelEvenly) {
  AxisMap m;
  m.build(640, 1920);
  ASSERT_EQ(m.source.size(), 1920u);
  for (int x = 0; x < 1920; ++x) {
    EXPECT_EQ(m.source[x], x / 3);
    EXPECT_EQ(m.share[x], 256);
  }
}

// Each source pixel's shares add up to its width in output pixels, within
// rounding, so that no row or column comes out doubled or missing.
void expectevencoverage(int sourcesize, int outputsize) {
  SCOPED_TRACE(::testing::Message() << sourcesize << " -> " << outputsize);
  AxisMap m;
  m.build(sourcesize, outputsize);
  // Counted in 256ths of an output pixel, the same unit as the shares, so the sums stay whole
  // numbers.
  std::vector<long> covered(static_cast<size_t>(sourcesize), 0);
  for (int x = 0; x < outputsize; ++x) {
    // This has to stop the test and not just note a failure, since the value is used below as an
    // index into covered.
    ASSERT_LT(m.source[x], sourcesize);
    // From one output pixel to the next the source stays or moves on by one. A step back would put
    // the picture out of order, and a larger step would leave out a row or column.
    if (x > 0) {
      EXPECT_GE(m.source[x], m.source[x - 1]);
      EXPECT_LE(m.source[x], m.source[x - 1] + 1);
    }
    covered[m.source[x]] += m.share[x];
    // The rest of a split pixel belongs to the next source pixel, so a share below 256 is not
    // allowed on the last one, where drawing would read past the end of the picture.
    if (m.share[x] < 256) {
      ASSERT_LT(m.source[x] + 1, sourcesize);
      covered[m.source[x] + 1] += 256 - m.share[x];
    }
  }
  // For 400 -> 960 this is 256 * 2.4 = 614.4, which whole shares cannot add up to exactly. The
  // tolerance of 2 allows for rounding where a source pixel begins and ends, yet is far below one
  // output pixel.
  const double width = 256.0 * outputsize / sourcesize;
  for (int i = 0; i < sourcesize; ++i) EXPECT_NEAR(covered[i], width, 2.0) << i;
}

// These scales are 2.4, about 1.78, 2.25 and just over 1. In the last, each source pixel is only a
// little wider than an output pixel, so the split creeps across the picture and small rounding
// errors would have the most room to add up.
TEST(AxisMap, ABrokenScaleGivesEveryPixelItsShare) {
  expectevencoverage(400, 960);   // the text screen's rows in a 1280 x 960 window
  expectevencoverage(720, 1280);  // its columns
  expectevencoverage(480, 1080);  // the arena on a full HD screen
  expectevencoverage(640, 641);
}

// When shrinking, each output pixel takes the one source pixel under its centre, (x + 1/2) * 720 /
// 640, written without fractions. Output 3 gives 7 * 720 / 1280 = 3 and output 4 gives 9 * 720 /
// 1280 = 5, so source 4 is not shown. Nothing is mixed, hence the full shares.
TEST(AxisMap, SmallerThanThePictureTakesTheNearestPixels) {
  AxisMap m;
  m.build(720, 640);
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(m.share[x], 256);
    EXPECT_EQ(m.source[x], (2 * x + 1) * 720 / 1280);
  }
}

// cover turns a source rectangle, its ends x1 and y1 not included, into window pixels. It must be
// exact in both directions: too small leaves old pixels on the screen, too large redraws pixels
// that did not change. Each column and row is checked against axis maps built separately with the
// same sizes.
TEST(Scaler, CoversExactlyTheWindowPixelsThatShowAChange) {
  std::mt19937 random(7);
  for (Area area : {Area{0, 0, 1280, 960}, Area{240, 0, 1440, 1080}, Area{3, 5, 913, 685}}) {
    Scaler s;
    s.setup(640, 480, area);
    AxisMap columns, rows;
    columns.build(640, area.w);
    rows.build(480, area.h);
    // Output pixel i shows source a, and also a + 1 when it is split. It counts as touched if
    // either lies in low up to but not including high. With a = 4 and a split, a change to source
    // 5 alone touches it, and a change to source 3 alone does not.
    auto shows = [](const AxisMap& m, int i, int low, int high) {
      int a = m.source[i], b = m.share[i] < 256 ? a + 1 : a;
      return b >= low && a < high;
    };
    for (int n = 0; n < 50; ++n) {
      int x0 = static_cast<int>(random() % 640), y0 = static_cast<int>(random() % 480);
      int x1 = x0 + 1 + static_cast<int>(random() % 20), y1 = y0 + 1 + static_cast<int>(random() % 20);
      x1 = std::min(x1, 640);
      y1 = std::min(y1, 480);
      Area c = s.cover(x0, y0, x1, y1);
      for (int i = 0; i < area.w; ++i) {
        // The maps count from the edge of the area but c is in window pixels, so the area's corner
        // is subtracted first.
        EXPECT_EQ(shows(columns, i, x0, x1), i >= c.x - area.x && i < c.x - area.x + c.w) << i;
      }
      for (int j = 0; j < area.h; ++j) {
        EXPECT_EQ(shows(rows, j, y0, y1), j >= c.y - area.y && j < c.y - area.y + c.h) << j;
      }
    }
  }
}

TEST(Scaler, DrawsSharpBlocksAndMixesOnlyWhereAPixelIsSplit) {
  const uint32_t palette[16] = {0x000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF};
  const uint8_t source[4] = {0, 15, 15, 0};  // 2 x 2

  // Twice the size: whole blocks, nothing mixed, nothing drawn outside.
  std::vector<uint32_t> window(6 * 5, 0xABCDEF);
  Scaler s;
  s.setup(2, 2, Area{1, 1, 4, 4});
  // The part given is the whole window, larger than the area on all sides. draw has to limit
  // itself to the area and leave the border at its old colour. The pitch is in bytes, four to a
  // pixel.
  s.draw(source, palette, reinterpret_cast<uint8_t*>(window.data()), 6 * 4, Area{0, 0, 6, 5});
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      uint32_t want = 0xABCDEF;
      // Taking off the border and halving gives the source pixel: window (3, 1) becomes column 1
      // of row 0, which is index 1 and so white.
      if (x >= 1 && x < 5 && y >= 1 && y < 5) want = palette[source[(y - 1) / 2 * 2 + (x - 1) / 2]];
      EXPECT_EQ(window[y * 6 + x], want) << x << "," << y;
    }
  }

  // One and a half times: the middle row and column are half of each.
  std::vector<uint32_t> small(3 * 3, 0);
  // The same Scaler is set up again for another size, so setup must replace everything the earlier
  // one left.
  s.setup(2, 2, Area{0, 0, 3, 3});
  s.draw(source, palette, reinterpret_cast<uint8_t*>(small.data()), 3 * 4, Area{0, 0, 3, 3});
  EXPECT_EQ(small[0], 0x000000u);
  EXPECT_EQ(small[2], 0xFFFFFFu);
  EXPECT_EQ(small[6], 0xFFFFFFu);
  EXPECT_EQ(small[8], 0x000000u);
  EXPECT_EQ(small[1], 0x7F7F7Fu);
  EXPECT_EQ(small[3], 0x7F7F7Fu);
  // The centre is mixed twice, across and then down. Across gives 0x7F in both rows, and mixing
  // those must give 0x7F again: (127 * 128 + 127 * 128) / 256 = 127. Rounding each half before
  // adding would give 126.
  EXPECT_EQ(small[4], 0x7F7F7Fu);

  // Drawing a part draws that part only.
  std::vector<uint32_t> part(4 * 4, 0x123456);
  s.setup(2, 2, Area{0, 0, 4, 4});
  s.draw(source, palette, reinterpret_cast<uint8_t*>(part.data()), 4 * 4, Area{2, 0, 2, 1});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(part[i], i == 2 || i == 3 ? 0xFFFFFFu : 0x123456u) << i;
}

// At a whole multiple the quick way draws exactly what the axis maps give,
// for the whole area and for parts cut anywhere, also across a block, and
// nothing outside the part.
TEST(Scaler, AWholeMultipleDrawsWhatTheMapsGive) {
  std::mt19937 random(11);
  uint32_t palette[16];
  // The colours are random in all 32 bits, so a difference in the top byte is caught as well.
  for (uint32_t& c : palette) c = static_cast<uint32_t>(random());
  struct Case {
    int width, height;
    Area area;
    int factor;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}, 1},      {640, 480, {0, 0, 1280, 960}, 2},
      {640, 480, {320, 60, 1280, 960}, 2},  {640, 480, {0, 0, 1920, 1440}, 3},
      {37, 23, {5, 3, 148, 92}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.area.w << "x" << c.area.h << " at " << c.area.x << "," << c.area.y);
    std::vector<uint8_t> source(static_cast<size_t>(c.width) * c.height);
    for (uint8_t& p : source) p = static_cast<uint8_t>(random() % 16);
    Scaler s;
    s.setup(c.width, c.height, c.area);
    // Stops the case if the quick way was not chosen, because the comparison below is meant to set
    // it against drawmapped.
    ASSERT_EQ(s.wholefactor(), c.factor);
    // The window reaches 3 columns and 2 rows beyond the area, so there are pixels there that
    // neither way may touch.
    const int w = c.area.x + c.area.w + 3, h = c.area.y + c.area.h + 2, pitch = w * 4;
    std::vector<Area> parts = {{0, 0, w, h}, c.area};
    for (int n = 0; n < 8; ++n) {
      int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
      // The size is at least 1 and at most what is left from x and y, so the part stays inside the
      // window, although it may lie partly or wholly outside the area.
      parts.push_back({x, y, 1 + static_cast<int>(random() % (w - x)), 1 + static_cast<int>(random() % (h - y))});
      // And whole blocks, as the window draws the changes.
      int sx = static_cast<int>(random() % c.width), sy = static_cast<int>(random() % c.height);
      parts.push_back(s.cover(sx, sy, sx + 1 + static_cast<int>(random() % (c.width - sx)),
                              sy + 1 + static_cast<int>(random() % (c.height - sy))));
    }
    for (const Area& part : parts) {
      // Both windows start from the same marker colour, so a pixel written by only one of the two
      // ways shows up as a difference.
      std::vector<uint32_t> quick(static_cast<size_t>(w) * h, 0xDEADBEEF), mapped = quick;
      s.draw(source.data(), palette, reinterpret_cast<uint8_t*>(quick.data()), pitch, part);
      s.drawmapped(source.data(), palette, reinterpret_cast<uint8_t*>(mapped.data()), pitch, part);
      ASSERT_EQ(quick, mapped) << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h;
    }
  }
}

// Each window pixel worked out on its own from the axis maps: the shares of
// the up to four source pixels it shows.
std::vector<uint32_t> eachpixel(const std::vector<uint8_t>& source, int width, int height, const uint32_t* palette,
                                Area area, int w, int h, Area part) {
  AxisMap columns, rows;
  columns.build(width, area.w);
  rows.build(height, area.h);
  std::vector<uint32_t> window(static_cast<size_t>(w) * h, 0xDEADBEEF);
  // The loops run over the overlap of the part and the area. Everything else keeps the marker
  // colour, which the drawn window must match too.
  for (int y = std::max(part.y, area.y); y < std::min(part.y + part.h, area.y + area.h); ++y) {
    for (int x = std::max(part.x, area.x); x < std::min(part.x + part.w, area.x + area.w); ++x) {
      const int sx = columns.source[x - area.x], sy = rows.source[y - area.y];
      const unsigned wx = columns.share[x - area.x], wy = rows.share[y - area.y];
      auto at = [&](int i, int j) { return palette[source[static_cast<size_t>(j) * width + i]]; };
      uint32_t c = at(sx, sy);
      // The order has to be that of the drawing: across first, then down. mix rounds down each
      // time, so another order could differ in the last bit, and the comparison allows no
      // difference. Testing for a share below 256 also keeps sx + 1 and sy + 1 inside the source.
      if (wx < 256) c = mix(c, at(sx + 1, sy), wx);
      if (wy < 256) {
        uint32_t d = at(sx, sy + 1);
        if (wx < 256) d = mix(d, at(sx + 1, sy + 1), wx);
        c = mix(c, d, wy);
      }
      window[static_cast<size_t>(y) * w + x] = c;
    }
  }
  return window;
}

TEST(Scaler, DrawsAtAnySizeWhatEachPixelsSharesGive) {
  std::mt19937 random(13);
  uint32_t palette[16];
  for (uint32_t& c : palette) c = static_cast<uint32_t>(random());
  struct Case {
    int width, height;
    Area area;
  };
  // Scales above and below 1 are both here: 720 x 400 goes into 640 x 480 by shrinking across and
  // stretching down, so the two axes must be handled independently.
  const Case cases[] = {
      {640, 480, {240, 0, 1440, 1080}}, {640, 480, {3, 5, 913, 685}}, {720, 400, {0, 0, 1280, 960}},
      {720, 400, {0, 0, 640, 480}},     {640, 480, {0, 0, 320, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " in " << c.area.w << "x" << c.area.h);
    std::vector<uint8_t> source(static_cast<size_t>(c.width) * c.height);
    for (uint8_t& p : source) p = static_cast<uint8_t>(random() % 16);
    Scaler s;
    s.setup(c.width, c.height, c.area);
    const int w = c.area.x + c.area.w + 2, h = c.area.y + c.area.h + 1;
    std::vector<Area> parts = {{0, 0, w, h}};
    for (int n = 0; n < 12; ++n) {
      int sx = static_cast<int>(random() % c.width), sy = static_cast<int>(random() % c.height);
      // The far ends are not limited to the picture: sx can be 639 and the end as much as 679.
      // Rectangles running over the right or bottom edge are therefore tried as well.
      parts.push_back(s.cover(sx, sy, sx + 1 + static_cast<int>(random() % 40), sy + 1 + static_cast<int>(random() % 40)));
      int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
      parts.push_back({x, y, 1 + static_cast<int>(random() % (w - x)), 1 + static_cast<int>(random() % (h - y))});
    }
    for (const Area& part : parts) {
      std::vector<uint32_t> window(static_cast<size_t>(w) * h, 0xDEADBEEF);
      s.draw(source.data(), palette, reinterpret_cast<uint8_t*>(window.data()), w * 4, part);
      ASSERT_EQ(window, eachpixel(source, c.width, c.height, palette, c.area, w, h, part))
          << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h;
    }
  }
}

// A factor of 0 means there is no single whole multiple. Both axes must agree, so 640 x 480 in
// 1280 x 1440 is refused although it is exactly 2 across and 3 down, and a smaller area such as
// 320 x 240 gives 0 too.
TEST(Scaler, TakesTheQuickWayOnlyAtAWholeMultiple) {
  struct Case {
    int width, height;
    Area area;
    int factor;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 1280, 960}, 2}, {640, 480, {240, 0, 1440, 1080}, 0},
      {720, 400, {0, 0, 1440, 800}, 2}, {720, 400, {0, 0, 1280, 960}, 0},
      {640, 480, {0, 0, 1280, 1440}, 0}, {640, 480, {0, 0, 320, 240}, 0},
  };
  for (const Case& c : cases) {
    Scaler s;
    s.setup(c.width, c.height, c.area);
    EXPECT_EQ(s.wholefactor(), c.factor) << c.width << "x" << c.height << " in " << c.area.w << "x" << c.area.h;
  }
}

// Gathering the parts for the display: fewer rectangles, every part's pixel
// in one of them, parts apart by the gap or more, or in other rows, apart.
TEST(Gather, TakesNearPartsTogetherAndCoversEveryPart) {
  const std::vector<Area> parts = {{10, 0, 5, 16},  {20, 0, 5, 16},   {100, 0, 5, 16},
                                   {12, 16, 20, 16}, {300, 70, 4, 16}, {305, 64, 2, 10}};
  // The first two parts and the fourth join into columns 10 to 31 and rows 0 to 31. The part at
  // column 100 begins 68 columns after that and stays alone. The last two overlap, and together
  // span columns 300 to 306 and rows 64 to 85.
  const std::vector<Area> want = {{10, 0, 22, 32}, {100, 0, 5, 16}, {300, 64, 7, 22}};
  EXPECT_EQ(gather(parts, 64, 64 - 50), want);

  std::mt19937 random(9);
  std::vector<Area> many;
  for (int i = 0; i < 500; ++i) {
    many.push_back({static_cast<int>(random() % 1900), static_cast<int>(random() % 1060),
                    1 + static_cast<int>(random() % 20), 1 + static_cast<int>(random() % 20)});
  }
  const std::vector<Area> gathered = gather(many, 64, 64);
  EXPECT_LT(gathered.size(), many.size() / 2);
  for (const Area& p : many) {
    // Only the corner pixels of each part are tried, so the step is the part's height less one.
    // For a part one row high that step is 0, and the break at the end of the loop is what stops
    // it from running for ever.
    for (int y = p.y; y < p.y + p.h; y += p.h - 1) {
      for (int x = p.x; x < p.x + p.w; x += std::max(1, p.w - 1)) {
        auto in = [&](const Area& g) { return x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h; };
        EXPECT_TRUE(std::any_of(gathered.begin(), gathered.end(), in)) << x << "," << y;
      }
      if (p.h == 1) break;
    }
  }
}

// The third argument is the weight of the first colour out of 256, and both ends return one colour
// unchanged. At 64 the red is 255 * 64 / 256 = 63 (0x3F) and the green 255 * 192 / 256 = 191
// (0xBF), both rounded down. No channel may carry into its neighbour.
TEST(Mix, WeighsEveryChannelAlike) {
  EXPECT_EQ(mix(0xFF102030, 0x00405060, 256), 0xFF102030u);
  EXPECT_EQ(mix(0xFF102030, 0x00405060, 0), 0x00405060u);
  EXPECT_EQ(mix(0xFFFFFFFF, 0x00000000, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(mix(0x00FF0000, 0x0000FF00, 64), 0x003FBF00u);
}

// The last two arguments are the band height and the gap. Changes are reported as runs of columns
// at the full height of their band, and takechanges copies them into the shown picture, so a
// second call with the same pictures finds nothing.
TEST(TakeChanges, FindsTheChangedRunsOfEachBandAndBringsTheShownPictureUpToDate) {
  const int w = 640, h = 480;
  std::vector<uint8_t> now(w * h, 0), shown(w * h, 0);
  EXPECT_TRUE(takechanges(now.data(), shown.data(), w, h, 16, 16).empty());

  now[20 * w + 5] = 12;    // band 1
  now[30 * w + 600] = 9;   // band 1 too, far from the first
  now[25 * w + 20] = 9;    // and 15 columns after the first: the same run
  now[479 * w + 639] = 15;  // the last band
  std::vector<Area> c = takechanges(now.data(), shown.data(), w, h, 16, 16);
  ASSERT_EQ(c.size(), 3u);
  // Columns 5 and 20 have 14 unchanged columns between them, fewer than the gap of 16, so they
  // make one run of 16 columns. Rows 20 and 25 both lie in band 1, which is rows 16 to 31.
  EXPECT_EQ(c[0], (Area{5, 16, 16, 16}));
  EXPECT_EQ(c[1], (Area{600, 16, 1, 16}));
  EXPECT_EQ(c[2], (Area{639, 464, 1, 16}));
  EXPECT_EQ(shown, now);
  EXPECT_TRUE(takechanges(now.data(), shown.data(), w, h, 16, 16).empty());

  // A height that is no multiple of the band.
  std::vector<uint8_t> a(4 * 5, 0), b(4 * 5, 0);
  // With bands of 2, five rows leave a last band of just row 4, and its rectangle must be 1 high
  // so as not to reach below the picture.
  a[4 * 4 + 1] = 7;
  c = takechanges(a.data(), b.data(), 4, 5, 2, 16);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], (Area{1, 4, 1, 1}));
}

// Against a plain search, with changes at every offset of a row, also at
// its first and last bytes and across eight-byte words, and gaps of every
// width between them.
TEST(TakeChanges, FindsTheSameRunsAsAPlainSearch) {
  std::mt19937 random(5);
  const int w = 77, h = 40, band = 8;
  for (int n = 0; n < 400; ++n) {
    const int gap = static_cast<int>(random() % 12);
    std::vector<uint8_t> now(w * h), shown(w * h);
    for (size_t i = 0; i < now.size(); ++i) now[i] = shown[i] = static_cast<uint8_t>(random() % 16);
    const int changes = 1 + static_cast<int>(random() % 8);
    // Flipping with a value from 1 to 15 cannot leave a pixel as it was. Two changes may still hit
    // the same pixel and cancel out, which does no harm because the expected runs are worked out
    // from the pictures themselves.
    for (int i = 0; i < changes; ++i) now[random() % now.size()] ^= static_cast<uint8_t>(1 + random() % 15);
    std::vector<Area> want;
    for (int top = 0; top < h; top += band) {
      const int end = std::min(h, top + band);
      std::vector<bool> column(w, false);
      for (int y = top; y < end; ++y) {
        // A column counts as changed if any row of the band differs in it.
        for (int x = 0; x < w; ++x) column[x] = column[x] || now[y * w + x] != shown[y * w + x];
      }
      int first = -1, last = -1;
      for (int x = 0; x < w; ++x) {
        if (!column[x]) continue;
        // x - last - 1 is the number of unchanged columns in between. With a gap of 3, changes at
        // columns 4 and 8 are split and those at 4 and 7 are joined. The minimum of 1 keeps
        // neighbouring columns together when the gap is 0, since 0 columns between them would
        // otherwise already be enough to split.
        if (first >= 0 && x - last - 1 >= std::max(gap, 1)) {
          want.push_back({first, top, last + 1 - first, end - top});
          first = -1;
        }
        if (first < 0) first = x;
        last = x;
      }
      // A run still open at the right edge has no later change to close it.
      if (first >= 0) want.push_back({first, top, last + 1 - first, end - top});
    }
    // The expected runs have to be complete before this call, because it overwrites shown and the
    // differences are gone afterwards.
    EXPECT_EQ(takechanges(now.data(), shown.data(), w, h, band, gap), want) << "gap " << gap;
    EXPECT_EQ(shown, now);
  }
}

}  // namespace
