// The screen memory and the drawing primitives: pixel access and clipping,
// colours, and every figure compared with a plain reference that walks the
// whole unclipped figure and keeps what falls on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

namespace {

using platform::SCREENHEIGHT;
using platform::SCREENWIDTH;

constexpr int W = SCREENWIDTH;
constexpr int H = SCREENHEIGHT;

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// A screen-sized canvas that ignores points off the screen.
struct Canvas {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(W * H, 0);
  void plot(long long x, long long y, uint8_t color = 15) {
    if (x >= 0 && x < W && y >= 0 && y < H) pixels[y * W + x] = color;
  }
};

// Pixel i of n along the longer axis: the exact line rounded to the nearest
// pixel, halves rounded away from the first end point.
void referenceline(Canvas& canvas, long long x1, long long y1, long long x2, long long y2) {
  long long dx = x2 - x1, dy = y2 - y1;
  long long n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) {
    canvas.plot(x1, y1);
    return;
  }
  bool xmajor = std::llabs(dx) >= std::llabs(dy);
  long long m = xmajor ? std::llabs(dy) : std::llabs(dx);
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  for (long long i = 0; i <= n; ++i) {
    long long minor = (2 * i * m + n) / (2 * n);
    if (xmajor)
      canvas.plot(x1 + sx * i, y1 + sy * minor);
    else
      canvas.plot(x1 + sx * minor, y1 + sy * i);
  }
}

// Offsets (dx, dy) of the circle of radius r, y down: (±a, ±b) and (±b, ±a)
// for a = 0, 1, ... while a <= b, with b the nearest integer to
// sqrt(r^2 - a^2) (never a half, so long double rounding is exact here).
std::vector<Pixel> referencecircle(long long r) {
  std::vector<Pixel> offsets;
  if (r < 0) return offsets;
  for (long long a = 0;; ++a) {
    long long b = std::llround(std::sqrt(static_cast<long double>(r * r - a * a)));
    if (a > b) break;
    for (int sa : {-1, 1})
      for (int sb : {-1, 1}) {
        offsets.push_back({int(sa * a), int(sb * b)});
        offsets.push_back({int(sb * b), int(sa * a)});
      }
  }
  return offsets;
}

// Whether the offset's angle (degrees counter-clockwise from 3 o'clock, y
// up) lies in from..from + span.  Offsets on the axes and diagonals have
// whole-degree angles; all others lie clear of every whole degree.  The
// centre, the whole circle of radius 0, lies in every direction.
bool inarc(Pixel offset, int from, int span) {
  if (offset == Pixel{0, 0}) return true;
  long double x = offset.first, y = -offset.second;
  long double angle = std::atan2(y, x) * 180.0L / 3.14159265358979323846264338327950288L;
  if (x == 0 || y == 0 || std::fabs(x) == std::fabs(y)) angle = std::round(angle);
  if (angle < 0) angle += 360;
  long double past = angle - from;
  if (past < 0) past += 360;
  return past <= span;
}

int mod360(int degrees) { return ((degrees % 360) + 360) % 360; }

void referencearc(Canvas& canvas, int cx, int cy, int start, int end, int r) {
  int from = mod360(start), span = mod360(end - start);
  bool full = span == 0 && start != end;
  for (Pixel p : referencecircle(r))
    if (full || inarc(p, from, span)) canvas.plot(cx + p.first, cy + p.second);
}

void referencecircle(Canvas& canvas, int cx, int cy, int r) {
  for (Pixel p : referencecircle(r)) canvas.plot(cx + p.first, cy + p.second);
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clearpixels();
    platform::setcolor(15);
  }

  static std::vector<uint8_t> screen() {
    const uint8_t* p = platform::screenpixels();
    return std::vector<uint8_t>(p, p + W * H);
  }

  static PixelSet lit() {
    PixelSet set;
    const uint8_t* p = platform::screenpixels();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (p[y * W + x] != 0) set.insert({x, y});
    return set;
  }

  static bool blank() {
    const uint8_t* p = platform::screenpixels();
    return std::all_of(p, p + W * H, [](uint8_t c) { return c == 0; });
  }

  // Clears the screen, draws and compares with the reference canvas; on a
  // mismatch, names the figure and the first pixel that differs.
  template <class Draw>
  static ::testing::AssertionResult matches(const Canvas& expected, Draw draw,
                                            const std::string& figure) {
    platform::clearpixels();
    draw();
    const uint8_t* p = platform::screenpixels();
    for (int i = 0; i < W * H; ++i)
      if (p[i] != expected.pixels[i])
        return ::testing::AssertionFailure()
               << figure << ": pixel (" << i % W << ", " << i / W << ") is " << int(p[i])
               << ", expected " << int(expected.pixels[i]);
    return ::testing::AssertionSuccess();
  }
};

std::string describe(const char* name, std::initializer_list<long long> args) {
  std::string s = std::string(name) + "(";
  for (long long a : args) s += (s.back() == '(' ? "" : ", ") + std::to_string(a);
  return s + ")";
}

// ---------------------------------------------------------------- pixels

TEST_F(Screen, WritesOffTheScreenAreIgnored) {
  const Pixel outside[] = {{-1, 0},  {W, 0},      {0, -1},         {0, H},    {W, H - 1},
                           {-1, 1},  {W - 1, H},  {-32768, -32768}, {32767, 0}, {0, 32767}};
  for (Pixel p : outside) platform::putpixel(p.first, p.second, 15);
  EXPECT_TRUE(blank());
  // A row index one past the end must not wrap to the next row either.
  EXPECT_EQ(platform::getpixel(0, 1), 0);
  EXPECT_EQ(platform::getpixel(W - 1, 0), 0);
}

TEST_F(Screen, GetPixelOffTheScreenIsZero) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) platform::putpixel(x, y, 7);
  const Pixel outside[] = {{-1, 0}, {W, 0}, {0, -1}, {0, H}, {-32768, -32768}, {32767, 32767}};
  for (Pixel p : outside) EXPECT_EQ(platform::getpixel(p.first, p.second), 0);
  EXPECT_EQ(platform::getpixel(0, 0), 7);
  EXPECT_EQ(platform::getpixel(W - 1, H - 1), 7);
}

TEST_F(Screen, ColoursKeepTheirLowFourBits) {
  struct Case {
    int16_t given;
    int16_t stored;
  };
  const Case cases[] = {{0, 0}, {9, 9}, {15, 15}, {16, 0}, {17, 1}, {-1, 15}, {-16, 0}, {32767, 15}};
  for (const Case& c : cases) {
    platform::putpixel(10, 10, c.given);
    EXPECT_EQ(platform::getpixel(10, 10), c.stored) << "putpixel colour " << c.given;
    platform::setcolor(c.given);
    platform::line(20, 20, 20, 20);
    EXPECT_EQ(platform::getpixel(20, 20), c.stored) << "setcolor " << c.given;
  }
}

TEST_F(Screen, ClearPixelsBlanksEverything) {
  platform::setcolor(4);
  platform::circle(320, 240, 200);
  platform::line(0, 0, W - 1, H - 1);
  ASSERT_FALSE(blank());
  platform::clearpixels();
  EXPECT_TRUE(blank());
}

TEST_F(Screen, BorderRectangleReadsBackAsWhite) {
  platform::setcolor(15);
  platform::rectangle(0, 0, W - 1, H - 1);
  const Pixel edge[] = {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {320, 0}, {0, 240}, {W - 1, 240}, {320, H - 1}};
  for (Pixel p : edge) EXPECT_EQ(platform::getpixel(p.first, p.second), 15) << p.first << "," << p.second;
  EXPECT_EQ(platform::getpixel(1, 1), 0);
  EXPECT_EQ(platform::getpixel(W - 2, H - 2), 0);
  EXPECT_EQ(lit().size(), size_t(2 * W + 2 * (H - 2)));
}

TEST_F(Screen, RectangleCornersInAnyOrder) {
  platform::rectangle(10, 20, 30, 40);
  PixelSet normal = lit();
  EXPECT_EQ(normal.size(), size_t(2 * 21 + 2 * 19));
  platform::clearpixels();
  platform::rectangle(30, 40, 10, 20);
  EXPECT_EQ(lit(), normal);
}

// ---------------------------------------------------------------- lines

TEST_F(Screen, LineSmallCases) {
  struct Case {
    int x1, y1, x2, y2;
    PixelSet pixels;
  };
  const Case cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {5, 5, 8, 5, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
      {8, 5, 5, 5, {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
      {5, 8, 5, 6, {{5, 6}, {5, 7}, {5, 8}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      // The halfway step is taken away from the first end point.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    platform::clearpixels();
    platform::line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(), c.pixels) << describe("line", {c.x1, c.y1, c.x2, c.y2});
  }
}

// On the screen, a segment is n + 1 pixels from one end point to the other,
// one per step of its longer axis, each touching the one before.
TEST_F(Screen, LineIsAnEightConnectedRunBetweenItsEnds) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> xs(0, W - 1), ys(0, H - 1);
  for (int k = 0; k < 300; ++k) {
    int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    platform::clearpixels();
    platform::line(x1, y1, x2, y2);
    PixelSet set = lit();
    std::string name = describe("line", {x1, y1, x2, y2});
    ASSERT_EQ(set.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1)) << name;
    EXPECT_TRUE(set.count({x1, y1}) && set.count({x2, y2})) << name;
    bool xmajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    std::vector<Pixel> run(set.begin(), set.end());
    if (!xmajor)
      std::sort(run.begin(), run.end(), [](Pixel a, Pixel b) { return a.second < b.second; });
    for (size_t i = 1; i < run.size(); ++i) {
      int major = xmajor ? run[i].first - run[i - 1].first : run[i].second - run[i - 1].second;
      int minor = xmajor ? run[i].second - run[i - 1].second : run[i].first - run[i - 1].first;
      ASSERT_EQ(major, 1) << name;
      ASSERT_LE(std::abs(minor), 1) << name;
    }
  }
}

// Mirroring or transposing both end points mirrors or transposes the pixels,
// so the arms of a symmetric shape look alike.
TEST_F(Screen, LineFollowsTheSymmetriesOfTheGrid) {
  constexpr int S = H;  // a square on the screen
  auto transforms = std::vector<Pixel (*)(Pixel)>{
      [](Pixel p) { return Pixel{S - 1 - p.first, p.second}; },
      [](Pixel p) { return Pixel{p.first, S - 1 - p.second}; },
      [](Pixel p) { return Pixel{p.second, p.first}; },
      [](Pixel p) { return Pixel{S - 1 - p.second, S - 1 - p.first}; },
      [](Pixel p) { return Pixel{S - 1 - p.first, S - 1 - p.second}; },
  };
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> cs(0, S - 1);
  for (int k = 0; k < 200; ++k) {
    Pixel a{cs(rng), cs(rng)}, b{cs(rng), cs(rng)};
    if (k % 4 == 0) b = {a.first + (b.first - a.first) / 8 * 2, a.second + 1};  // ties
    platform::clearpixels();
    platform::line(a.first, a.second, b.first, b.second);
    PixelSet original = lit();
    for (size_t t = 0; t < transforms.size(); ++t) {
      Pixel ta = transforms[t](a), tb = transforms[t](b);
      platform::clearpixels();
      platform::line(ta.first, ta.second, tb.first, tb.second);
      PixelSet expected;
      for (Pixel p : original) expected.insert(transforms[t](p));
      ASSERT_EQ(lit(), expected) << describe("line", {a.first, a.second, b.first, b.second})
                                 << " transform " << t;
    }
  }
}

TEST_F(Screen, LinesMatchTheReferenceOnAndOffTheScreen) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> nearx(-300, W + 300), neary(-300, H + 300);
  std::uniform_int_distribution<int> any(-32768, 32767);
  for (int k = 0; k < 4000; ++k) {
    int x1, y1, x2, y2;
    if (k % 10 == 9) {  // anywhere in 16 bits
      x1 = any(rng), y1 = any(rng), x2 = any(rng), y2 = any(rng);
    } else if (k % 10 == 8) {  // one end far away
      x1 = nearx(rng), y1 = neary(rng), x2 = any(rng), y2 = any(rng);
    } else {
      x1 = nearx(rng), y1 = neary(rng), x2 = nearx(rng), y2 = neary(rng);
    }
    Canvas expected;
    referenceline(expected, x1, y1, x2, y2);
    ASSERT_TRUE(matches(expected, [&] { platform::line(x1, y1, x2, y2); },
                        describe("line", {x1, y1, x2, y2})));
  }
}

TEST_F(Screen, ExtremeLinesMatchTheReference) {
  const int cases[][4] = {
      {-32768, -32768, 32767, 32767}, {32767, 32767, -32768, -32768}, {-32768, 32767, 32767, -32768},
      {-32768, 240, 32767, 240},      {320, -32768, 320, 32767},      {-32768, -32768, 32767, -32767},
      {-32768, 0, 32767, 479},        {0, -32768, 639, 32767},        {-32768, -32768, -32768, 32767},
  };
  for (const auto& c : cases) {
    Canvas expected;
    referenceline(expected, c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(matches(expected, [&] { platform::line(c[0], c[1], c[2], c[3]); },
                        describe("line", {c[0], c[1], c[2], c[3]})));
  }
}

// ---------------------------------------------------------------- circles

TEST_F(Screen, SmallCirclesAreRoundOutlines) {
  auto around = [](std::initializer_list<Pixel> offsets) {
    PixelSet set;
    for (Pixel p : offsets) set.insert({100 + p.first, 100 + p.second});
    return set;
  };
  struct Case {
    int r;
    PixelSet pixels;
  };
  const Case cases[] = {
      {0, around({{0, 0}})},
      // The four axis neighbours.
      {1, around({{1, 0}, {-1, 0}, {0, 1}, {0, -1}})},
      // Twelve pixels: the axis points and (±1, ±2), (±2, ±1).
      {2, around({{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2},
                  {2, 1}, {-2, 1}, {2, -1}, {-2, -1}})},
      // Sixteen: the axis points, (±1, ±3), (±3, ±1) and the diagonal (±2, ±2).
      {3, around({{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {1, 3}, {-1, 3}, {1, -3}, {-1, -3},
                  {3, 1}, {-3, 1}, {3, -1}, {-3, -1}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}})},
      {-1, {}},
      {-32768, {}},
  };
  for (const Case& c : cases) {
    platform::clearpixels();
    platform::circle(100, 100, c.r);
    EXPECT_EQ(lit(), c.pixels) << "radius " << c.r;
  }
}

// Every circle is one closed 8-connected outline: connected, and every pixel
// has at least two neighbours on it.
TEST_F(Screen, CirclesAreClosedOutlines) {
  for (int r = 1; r <= 235; ++r) {
    platform::clearpixels();
    platform::circle(320, 240, r);
    PixelSet set = lit();
    PixelSet seen{*set.begin()};
    std::vector<Pixel> todo{*set.begin()};
    while (!todo.empty()) {
      Pixel p = todo.back();
      todo.pop_back();
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          Pixel q{p.first + dx, p.second + dy};
          if ((dx || dy) && set.count(q)) {
            ++neighbours;
            if (seen.insert(q).second) todo.push_back(q);
          }
        }
      ASSERT_GE(neighbours, 2) << "radius " << r << " at " << p.first << "," << p.second;
    }
    ASSERT_EQ(seen.size(), set.size()) << "radius " << r;
  }
}

TEST_F(Screen, CirclesMatchTheReferenceOnAndOffTheScreen) {
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> nearx(-500, W + 500), neary(-500, H + 500), radii(0, 400);
  for (int k = 0; k < 3000; ++k) {
    int x = nearx(rng), y = neary(rng), r = radii(rng);
    Canvas expected;
    referencecircle(expected, x, y, r);
    ASSERT_TRUE(matches(expected, [&] { platform::circle(x, y, r); }, describe("circle", {x, y, r})));
  }
}

TEST_F(Screen, HugeCirclesMatchTheReference) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> any(-32768, 32767), big(20000, 32767);
  std::vector<std::array<int, 3>> cases = {
      {320, 240, 30000},      // encloses the screen: nothing shows
      {320, 30240, 30000},    // its top crosses the middle of the screen
      {-29000, 240, 30000},   // its right side crosses the screen
      {-32768, -32768, 32767}, {32767, 32767, 32767}, {-20000, -20000, 28284},
  };
  for (int k = 0; k < 40; ++k) {
    // Centres chosen so that the outline comes near the screen.
    int r = big(rng);
    double angle = std::uniform_real_distribution<double>(0, 6.283)(rng);
    int x = std::clamp(int(320 + (r + k % 7 * 40 - 120) * std::cos(angle)), -32768, 32767);
    int y = std::clamp(int(240 + (r + k % 5 * 40 - 80) * std::sin(angle)), -32768, 32767);
    cases.push_back({x, y, r});
    cases.push_back({any(rng), any(rng), big(rng)});
  }
  for (const auto& c : cases) {
    Canvas expected;
    referencecircle(expected, c[0], c[1], c[2]);
    EXPECT_TRUE(matches(expected, [&] { platform::circle(c[0], c[1], c[2]); },
                        describe("circle", {c[0], c[1], c[2]})));
  }
}

// ---------------------------------------------------------------- arcs

// 0 degrees is 3 o'clock and angles run counter-clockwise, so with y growing
// down 0..90 is the upper right quarter.
TEST_F(Screen, ArcAnglesRunCounterClockwiseFromThreeOClock) {
  const int cx = 320, cy = 240, r = 100;
  struct Case {
    int start, end;
    bool (*inside)(int dx, int dy);
  };
  const Case cases[] = {
      {0, 90, [](int dx, int dy) { return dx >= 0 && dy <= 0; }},
      {90, 180, [](int dx, int dy) { return dx <= 0 && dy <= 0; }},
      {180, 270, [](int dx, int dy) { return dx <= 0 && dy >= 0; }},
      {270, 360, [](int dx, int dy) { return dx >= 0 && dy >= 0; }},
      {-90, 0, [](int dx, int dy) { return dx >= 0 && dy >= 0; }},
      {90, 0, [](int dx, int dy) { return !(dx > 0 && dy < 0); }},
  };
  for (const Case& c : cases) {
    platform::clearpixels();
    platform::arc(cx, cy, c.start, c.end, r);
    PixelSet set = lit();
    std::string name = describe("arc", {c.start, c.end});
    auto dir = [&](int degrees) {  // the pixel of S(r) at a multiple of 90 degrees
      const Pixel p[4] = {{cx + r, cy}, {cx, cy - r}, {cx - r, cy}, {cx, cy + r}};
      return p[mod360(degrees) / 90];
    };
    EXPECT_TRUE(set.count(dir(c.start))) << name << " has its start";
    EXPECT_TRUE(set.count(dir(c.end))) << name << " has its end";
    for (Pixel p : set) ASSERT_TRUE(c.inside(p.first - cx, p.second - cy)) << name;
  }
}

TEST_F(Screen, ArcsOfOneTurnMakeTheCircle) {
  for (int r : {1, 2, 5, 57, 200}) {
    platform::clearpixels();
    platform::circle(320, 240, r);
    std::vector<uint8_t> circle = screen();
    auto same = [&](auto draw, const std::string& name) {
      platform::clearpixels();
      draw();
      EXPECT_TRUE(screen() == circle) << name << " radius " << r;
    };
    same([&] { platform::arc(320, 240, 0, 360, r); }, "0..360");
    same([&] { platform::arc(320, 240, 10, 370, r); }, "10..370");
    same([&] { platform::arc(320, 240, -720, 0, r); }, "-720..0");
    same([&] { for (int q = 0; q < 4; ++q) platform::arc(320, 240, 90 * q, 90 * q + 90, r); },
         "four quarters");
    // The spiral's steps: 120 arcs of 3 degrees leave no pixel out.
    same([&] { for (int k = 0; k < 120; ++k) platform::arc(320, 240, 3 * k, 3 * k + 3, r); },
         "120 steps of 3 degrees");
    same([&] { for (int k = 0; k < 45; ++k) platform::arc(320, 240, 8 * k - 360, 8 * k - 352, r); },
         "45 steps of 8 degrees from -360");
  }
}

TEST_F(Screen, NegativeAnglesMeanTheirRemainder) {
  struct Case {
    int start, end, samestart, sameend;
  };
  const Case cases[] = {{-87, -84, 273, 276}, {-90, -45, 270, 315}, {-400, -350, 320, 10},
                        {-32768, -32700, 352, 60}, {32767, 32000, 7, 320}, {720, 810, 0, 90}};
  for (int r : {1, 30, 100, 200}) {
    for (const Case& c : cases) {
      platform::clearpixels();
      platform::arc(320, 240, c.start, c.end, r);
      PixelSet given = lit();
      platform::clearpixels();
      platform::arc(320, 240, c.samestart, c.sameend, r);
      EXPECT_EQ(given, lit()) << describe("arc", {c.start, c.end, r});
      if (r >= 100) {
        EXPECT_FALSE(given.empty()) << describe("arc", {c.start, c.end, r});
      }
    }
  }
}

TEST_F(Screen, ArcOfNoSpanIsOnlyItsDirection) {
  platform::arc(320, 240, 90, 90, 50);
  EXPECT_EQ(lit(), (PixelSet{{320, 190}}));
  platform::clearpixels();
  platform::arc(320, 240, 225, 225, 3);  // the diagonal pixel of radius 3
  EXPECT_EQ(lit(), (PixelSet{{318, 242}}));
}

TEST_F(Screen, ArcsMatchTheReferenceOnAndOffTheScreen) {
  std::mt19937 rng(4);
  std::uniform_int_distribution<int> nearx(-300, W + 300), neary(-300, H + 300), radii(0, 300);
  std::uniform_int_distribution<int> angles(-32768, 32767), small(0, 400);
  for (int k = 0; k < 3000; ++k) {
    int x = nearx(rng), y = neary(rng), r = radii(rng);
    int start, end;
    if (k % 3 == 0) {  // short arcs as the spiral draws them
      start = angles(rng) / 8;
      end = start + small(rng) % 12;
    } else if (k % 3 == 1) {
      start = small(rng) - 200;
      end = small(rng) - 200;
    } else {
      start = angles(rng);
      end = angles(rng);
    }
    Canvas expected;
    referencearc(expected, x, y, start, end, r);
    ASSERT_TRUE(matches(expected, [&] { platform::arc(x, y, start, end, r); },
                        describe("arc", {x, y, start, end, r})));
  }
}

TEST_F(Screen, HugeArcsMatchTheReference) {
  const int cases[][5] = {
      {320, 30240, 60, 120, 30000},  {320, 30240, 89, 92, 30000},   {-29000, 240, -10, 10, 30000},
      {320, 240, 0, 359, 30000},     {30000, -20000, 170, 250, 32767}, {320, -29760, 180, 0, 30000},
  };
  for (const auto& c : cases) {
    Canvas expected;
    referencearc(expected, c[0], c[1], c[2], c[3], c[4]);
    EXPECT_TRUE(matches(expected, [&] { platform::arc(c[0], c[1], c[2], c[3], c[4]); },
                        describe("arc", {c[0], c[1], c[2], c[3], c[4]})));
  }
}

// ---------------------------------------------------------------- erasing

// Explosions erase by drawing the same figure again in colour 0.
TEST_F(Screen, RedrawingInColourZeroErasesEveryFigure) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> xs(-100, W + 100), ys(-100, H + 100), radii(0, 300);
  std::uniform_int_distribution<int> angles(-720, 720), colours(1, 15);
  struct Figure {
    int kind, a, b, c, d, e;
  };
  std::vector<Figure> figures;
  for (int k = 0; k < 400; ++k)
    figures.push_back({k % 4, xs(rng), ys(rng), xs(rng), ys(rng), radii(rng)});
  auto draw = [&](const Figure& f, int16_t colour) {
    platform::setcolor(colour);
    switch (f.kind) {
      case 0: platform::line(f.a, f.b, f.c, f.d); break;
      case 1: platform::circle(f.a, f.b, f.e); break;
      case 2: platform::arc(f.a, f.b, f.c - W / 2, f.d, f.e); break;
      default: platform::rectangle(f.a, f.b, f.c, f.d); break;
    }
  };
  for (const Figure& f : figures) draw(f, colours(rng));
  ASSERT_FALSE(blank());
  std::shuffle(figures.begin(), figures.end(), rng);
  for (const Figure& f : figures) draw(f, 0);
  EXPECT_TRUE(blank());
}

}  // namespace
