// The screen memory and the drawing primitives: pixel access and clipping,
// colours, and every figure compared with a plain reference that walks the
// whole unclipped figure and keeps what falls on the screen, and the lines
// and circles also with the drawing code as it was before it was rebuilt for
// speed (previous/screen.cpp), which they must match pixel for pixel.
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
#include "previous/previous.h"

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

// The distinct pixels of the circle of radius r, as offsets.
std::vector<Pixel> circlepixels(long long r) {
  std::vector<Pixel> offsets = referencecircle(r);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

constexpr long double PI = 3.14159265358979323846264338327950288L;

// The direction of an offset (y down) in degrees counter-clockwise from
// 3 o'clock (y up), 0 up to 360.
long double angleof(Pixel p) {
  long double angle = std::atan2(static_cast<long double>(-p.second), static_cast<long double>(p.first)) * 180 / PI;
  return angle < 0 ? angle + 360 : angle;
}

int mod360(int degrees) { return ((degrees % 360) + 360) % 360; }

// The turn from `degrees` to the offset's direction, -180 up to 180.
long double turnto(Pixel p, int degrees) {
  long double turn = angleof(p) - mod360(degrees);
  if (turn > 180) turn -= 360;
  if (turn <= -180) turn += 360;
  return turn;
}

// The pixel of the circle nearest to the direction by angle; of two equally
// near (the mirror images in a diagonal without a pixel of its own), the
// counter-clockwise one.  Equal means within 1e-12 degrees, far below the
// angles between pixels of any radius up to 32767.
Pixel nearestpixel(const std::vector<Pixel>& circle, int degrees) {
  Pixel best = circle.front();
  long double bestturn = turnto(best, degrees);
  for (Pixel p : circle) {
    long double turn = turnto(p, degrees);
    long double nearer = std::fabs(bestturn) - std::fabs(turn);
    if (nearer > 1e-12L || (nearer > -1e-12L && turn > bestturn)) best = p, bestturn = turn;
  }
  return best;
}

// An arc: the circle's pixels counter-clockwise from the one nearest its
// start direction to the one nearest its end direction.  When both are the
// same pixel it is that pixel, or the whole circle when the arc spans half a
// turn or more; a span of 0 with start != end is the whole circle.
std::vector<Pixel> referencearc(int start, int end, int r) {
  int from = mod360(start), span = mod360(end - start);
  std::vector<Pixel> circle = circlepixels(r);
  if (r <= 0 || (span == 0 && start != end)) return circle;
  Pixel first = nearestpixel(circle, from), last = nearestpixel(circle, from + span);
  if (first == last) return span >= 180 ? circle : std::vector<Pixel>{first};
  long double window = angleof(last) - angleof(first);
  if (window < 0) window += 360;
  std::vector<Pixel> arc;
  for (Pixel p : circle) {
    long double past = angleof(p) - angleof(first);
    if (past < 0) past += 360;
    if (past <= window) arc.push_back(p);
  }
  return arc;
}

void referencearc(Canvas& canvas, int cx, int cy, int start, int end, int r) {
  for (Pixel p : referencearc(start, end, r)) canvas.plot(cx + p.first, cy + p.second);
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
      EXPECT_FALSE(given.empty()) << describe("arc", {c.start, c.end, r});
    }
  }
}

TEST_F(Screen, ArcOfNoSpanIsThePixelNearestItsDirection) {
  platform::arc(320, 240, 90, 90, 50);
  EXPECT_EQ(lit(), (PixelSet{{320, 190}}));
  platform::clearpixels();
  platform::arc(320, 240, 225, 225, 3);  // the diagonal pixel of radius 3
  EXPECT_EQ(lit(), (PixelSet{{318, 242}}));
  platform::clearpixels();
  platform::arc(320, 240, 30, 30, 50);  // no pixel lies exactly at 30 degrees
  EXPECT_EQ(lit().size(), 1u);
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

// An arc that ends exactly on an eighth's edge (a multiple of 45 degrees) as
// the spiral's do every fifteenth radius: the nearest pixel at an odd
// multiple is a tie wherever the diagonal has no pixel.  Alone and as the
// spiral's four, on the screen and across its corner.
TEST_F(Screen, ArcsEndingOnAnEighthsEdgeMatchTheReference) {
  const int centres[][2] = {{320, 240}, {30, 470}};
  std::vector<int> radii;
  for (int r = 1; r <= 60; ++r) radii.push_back(r);
  for (int r : {99, 100, 141, 199, 1000}) radii.push_back(r);
  for (const auto& c : centres)
    for (int r : radii)
      for (int edge = 45; edge <= 405; edge += 45)
        for (int back : {0, 1, 3, 44}) {
          const int start = edge - back;
          Canvas expected;
          referencearc(expected, c[0], c[1], start, edge, r);
          ASSERT_TRUE(matches(expected, [&] { platform::arc(c[0], c[1], start, edge, r); },
                              describe("arc", {c[0], c[1], start, edge, r})));
          Canvas four;
          const platform::Span spans[4] = {{static_cast<int16_t>(start), static_cast<int16_t>(edge)},
                                           {static_cast<int16_t>(start + 90), static_cast<int16_t>(edge + 90)},
                                           {static_cast<int16_t>(start + 180), static_cast<int16_t>(edge + 180)},
                                           {static_cast<int16_t>(start - 90), static_cast<int16_t>(edge - 90)}};
          for (const auto& a : spans) referencearc(four, c[0], c[1], a.start, a.end, r);
          ASSERT_TRUE(matches(four, [&] { platform::arcs(c[0], c[1], spans, 4, r); },
                              describe("arcs", {c[0], c[1], start, edge, r})));
        }
}

// The spiral's four arms on a circle across each screen edge and corner,
// so that some arms lie wholly on the screen, some across its edge and
// some off it.
TEST_F(Screen, SpiralArmsAcrossTheScreenEdgesMatchTheReference) {
  const int centres[][2] = {{3, 240}, {W - 4, 240}, {320, 2}, {320, H - 3}, {1, 1},
                            {W - 2, H - 2}, {-40, 200}, {300, H + 30}, {-25, -25}};
  for (const auto& c : centres)
    for (int r : {1, 2, 5, 17, 44, 120, 400})
      for (int start = 0; start < 720; start += 17) {
        const int end = start + 3;
        Canvas four;
        platform::Span spans[4];
        int i = 0;
        for (int turn : {0, 90, 180, -90}) {
          spans[i++] = {static_cast<int16_t>(start + turn), static_cast<int16_t>(end + turn)};
          referencearc(four, c[0], c[1], start + turn, end + turn, r);
        }
        ASSERT_TRUE(matches(four, [&] { platform::arcs(c[0], c[1], spans, 4, r); },
                            describe("arcs", {c[0], c[1], start, end, r})));
      }
}

// ---------------------------------------------------------------- as before

// Lines and circles set exactly the pixels the previous drawing code set,
// whatever path the new one takes: compared screen for screen.
template <class Draw, class Before>
::testing::AssertionResult sameasbefore(Draw draw, Before before, const std::string& figure) {
  previous::platform::clearpixels();
  previous::platform::setcolor(15);
  before();
  platform::clearpixels();
  platform::setcolor(15);
  draw();
  const uint8_t* was = previous::platform::screenpixels();
  const uint8_t* now = platform::screenpixels();
  if (std::memcmp(was, now, W * H) == 0) return ::testing::AssertionSuccess();
  int i = 0;
  while (was[i] == now[i]) ++i;
  return ::testing::AssertionFailure() << figure << ": pixel (" << i % W << ", " << i / W << ") is "
                                       << int(now[i]) << ", was " << int(was[i]);
}

::testing::AssertionResult lineasbefore(int x1, int y1, int x2, int y2) {
  return sameasbefore([&] { platform::line(x1, y1, x2, y2); },
                      [&] { previous::platform::line(x1, y1, x2, y2); }, describe("line", {x1, y1, x2, y2}));
}

::testing::AssertionResult circleasbefore(int x, int y, int r) {
  return sameasbefore([&] { platform::circle(x, y, r); }, [&] { previous::platform::circle(x, y, r); },
                      describe("circle", {x, y, r}));
}

int16_t clamp16(long long v) { return static_cast<int16_t>(std::clamp<long long>(v, -32768, 32767)); }

// Segments wholly on the screen in every direction, with the runs of every
// length the drawing stores differently (axis-parallel, 1, 2-3, 4-7, 8-15,
// 16 and more pixels, and the halfway ties of n = 2jm), and with end points
// on the screen's edges.
TEST_F(Screen, LinesOnTheScreenAreAsBefore) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int> xs(0, W - 1), ys(0, H - 1), lengths(1, 300), runs(1, 40);
  for (int k = 0; k < 6000; ++k) {
    int x1 = xs(rng), y1 = ys(rng), x2, y2;
    if (k % 3 == 0) {
      x2 = xs(rng), y2 = ys(rng);
    } else {
      const int n = lengths(rng);
      const int q = k % 5 == 0 ? 2 * runs(rng) : runs(rng);  // even: ties at every step
      const int m = k % 7 == 0 ? 0 : std::max(1, n / q);
      const int sa = rng() % 2 ? 1 : -1, sb = rng() % 2 ? 1 : -1;
      const bool xmajor = rng() % 2;
      x2 = x1 + sa * (xmajor ? n : m);
      y2 = y1 + sb * (xmajor ? m : n);
      if (x2 < 0 || x2 >= W || y2 < 0 || y2 >= H) continue;
    }
    ASSERT_TRUE(lineasbefore(x1, y1, x2, y2));
  }
  const int edges[][4] = {{0, 0, W - 1, 0},         {0, H - 1, W - 1, H - 1}, {0, 0, 0, H - 1},
                          {W - 1, 0, W - 1, H - 1}, {0, 0, W - 1, H - 1},     {W - 1, 0, 0, H - 1},
                          {0, 5, 5, 0},             {W - 1, H - 6, W - 6, H - 1}, {3, 3, 3, 3}};
  for (const auto& e : edges) {
    EXPECT_TRUE(lineasbefore(e[0], e[1], e[2], e[3]));
    EXPECT_TRUE(lineasbefore(e[2], e[3], e[0], e[1]));
  }
}

// Segments from near the screen out across each edge and each corner, a
// little or very far, and segments anywhere in the 16-bit plane.
TEST_F(Screen, LinesOffTheScreenAreAsBefore) {
  std::mt19937 rng(22);
  std::uniform_int_distribution<int> near(-3, 3), beyond(1, 400), any(-32768, 32767), xs(0, W - 1), ys(0, H - 1);
  const int corners[][2] = {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}};
  for (int k = 0; k < 6000; ++k) {
    int x1, y1, x2, y2;
    switch (k % 6) {
      case 0:  // across the left or the right edge
        x1 = k % 12 ? near(rng) : W - 1 + near(rng), y1 = ys(rng);
        x2 = x1 < W / 2 ? -beyond(rng) : W - 1 + beyond(rng), y2 = ys(rng) + near(rng);
        break;
      case 1:  // across the top or the bottom edge
        x1 = xs(rng), y1 = k % 12 ? near(rng) : H - 1 + near(rng);
        x2 = xs(rng) + near(rng), y2 = y1 < H / 2 ? -beyond(rng) : H - 1 + beyond(rng);
        break;
      case 2: {  // across a corner
        const auto& c = corners[rng() % 4];
        x1 = c[0] + near(rng), y1 = c[1] + near(rng);
        x2 = c[0] + (c[0] ? beyond(rng) : -beyond(rng)), y2 = c[1] + (c[1] ? beyond(rng) : -beyond(rng));
        break;
      }
      case 3:  // far out on one side, into the screen
        x1 = any(rng), y1 = any(rng), x2 = xs(rng), y2 = ys(rng);
        break;
      default:  // anywhere
        x1 = any(rng), y1 = any(rng), x2 = any(rng), y2 = any(rng);
        break;
    }
    if (rng() % 2) std::swap(x1, x2), std::swap(y1, y2);
    ASSERT_TRUE(lineasbefore(clamp16(x1), clamp16(y1), clamp16(x2), clamp16(y2)));
  }
  // Single points, which have to clip themselves.
  for (int x : {-32768, -1, 0, W - 1, W, 32767})
    for (int y : {-32768, -1, 0, H - 1, H, 32767}) EXPECT_TRUE(lineasbefore(x, y, x, y));
}

// Circles wholly on the screen, touching its edges, straddling each edge and
// corner, enclosing it, far off, and of radii up to 32767.
TEST_F(Screen, CirclesAreAsBefore) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> radii(0, 239), xs(0, W - 1), ys(0, H - 1), near(-60, 60), any(-32768, 32767);
  for (int k = 0; k < 2000; ++k) {
    const int r = radii(rng);
    const int x = std::clamp(xs(rng), r, W - 1 - r), y = std::clamp(ys(rng), r, H - 1 - r);
    ASSERT_TRUE(circleasbefore(x, y, r));
  }
  const int edges[][2] = {{0, H / 2}, {W - 1, H / 2}, {W / 2, 0},     {W / 2, H - 1},
                          {0, 0},     {W - 1, 0},     {0, H - 1},     {W - 1, H - 1}};
  for (const auto& e : edges)
    for (int r : {1, 2, 3, 7, 30, 100, 250, 500, 800})
      for (int d : {-r - 1, -r, -r + 1, -1, 0, 1, r - 1, r, r + 1, near(rng)}) {
        // The centre d past the edge (or corner), so the circle just misses,
        // touches, straddles it or lies wholly on one side.
        const int x = e[0] == 0 ? -d : e[0] == W - 1 ? W - 1 + d : e[0];
        const int y = e[1] == 0 ? -d : e[1] == H - 1 ? H - 1 + d : e[1];
        ASSERT_TRUE(circleasbefore(x, y, r));
      }
  for (int k = 0; k < 300; ++k) {
    const int r = k % 2 ? any(rng) & 32767 : 300 + radii(rng) * 10;
    ASSERT_TRUE(circleasbefore(xs(rng) + near(rng) * 5, ys(rng) + near(rng) * 5, r));
    ASSERT_TRUE(circleasbefore(any(rng), any(rng), r));
  }
}

// ---------------------------------------------------------------- arcs' ends

// Small radii, where a 3-degree window often holds no pixel of the circle:
// an arc lights the pixels nearest its two ends and those between.
TEST_F(Screen, ArcsOfSmallRadiiLightTheirNearestPixels) {
  struct Case {
    int r, start, end;
    PixelSet offsets;  // y down
  };
  const Case cases[] = {
      // Radius 1: the pixels at 0, 90, 180 and 270 degrees.
      {1, -87, -84, {{0, 1}}},           // 273..276: below the centre
      {1, 3, 6, {{1, 0}}},
      {1, 44, 46, {{1, 0}, {0, -1}}},    // 44 is nearer 0, 46 nearer 90
      {1, 45, 45, {{0, -1}}},            // a tie: the counter-clockwise one
      {1, 225, 225, {{0, 1}}},
      {1, 100, 170, {{0, -1}, {-1, 0}}},
      // Radius 2: 0, 26.57, 63.43, 90 degrees and their mirror images.
      {2, 3, 6, {{2, 0}}},
      {2, 12, 15, {{2, 0}, {2, -1}}},
      {2, 45, 45, {{1, -2}}},
      {2, 315, 315, {{2, 1}}},
      // Radius 3: 0, 18.43, 45, 71.57, 90 degrees.
      {3, 42, 45, {{2, -2}}},
      {3, 6, 9, {{3, 0}}},
      {3, 9, 12, {{3, 0}, {3, -1}}},
      // Radius 5, the spiral's first arc: 0, 11.31, 21.80, 36.87 degrees.
      {5, 15, 18, {{5, -1}, {5, -2}}},
      {5, 285, 288, {{1, 5}, {2, 5}}},
  };
  for (const Case& c : cases) {
    platform::clearpixels();
    platform::arc(100, 100, c.start, c.end, c.r);
    PixelSet expected;
    for (Pixel p : c.offsets) expected.insert({100 + p.first, 100 + p.second});
    EXPECT_EQ(lit(), expected) << describe("arc", {c.start, c.end, c.r});
  }
}

TEST_F(Screen, EveryArcLightsAPixel) {
  for (int r : {1, 2, 3, 5, 8, 13, 17, 20, 26, 27, 40, 100}) {
    for (int start = -360; start < 360; ++start) {
      platform::clearpixels();
      platform::arc(320, 240, start, start + 3, r);
      ASSERT_FALSE(blank()) << describe("arc", {start, start + 3, r});
    }
  }
}

// What an arc lights now is what it lit before (the pixels whose directions
// lie inside it) and at most the pixels nearest its ends besides.
TEST_F(Screen, ArcsAddAtMostTheirEndPixels) {
  std::mt19937 rng(24);
  std::uniform_int_distribution<int> radii(1, 230), angles(-720, 720), spans(0, 30);
  for (int k = 0; k < 1000; ++k) {
    const int r = radii(rng), start = angles(rng), end = k % 2 ? start + spans(rng) : angles(rng);
    previous::platform::clearpixels();
    previous::platform::setcolor(15);
    previous::platform::arc(320, 240, start, end, r);
    platform::clearpixels();
    platform::arc(320, 240, start, end, r);
    std::vector<Pixel> circle = circlepixels(r);
    const Pixel ends[] = {nearestpixel(circle, mod360(start)), nearestpixel(circle, mod360(end))};
    const uint8_t* was = previous::platform::screenpixels();
    const uint8_t* now = platform::screenpixels();
    for (int i = 0; i < W * H; ++i) {
      const Pixel offset{i % W - 320, i / W - 240};
      if (was[i]) {
        ASSERT_TRUE(now[i]) << describe("arc", {start, end, r}) << " lost a pixel";
      } else if (now[i]) {
        ASSERT_TRUE(offset == ends[0] || offset == ends[1])
            << describe("arc", {start, end, r}) << " added " << offset.first << "," << offset.second;
      }
    }
  }
}

// The circle's pixels near the direction of `degrees` at radius r: those
// with a coordinate within 4 of the exact circle point's, where the nearest
// pixel always lies.  A pixel (x, y) is on the circle when its larger
// coordinate is round(sqrt(r^2 - a^2)) for its smaller one a, a <= that.
std::vector<Pixel> pixelsnear(long long r, int degrees) {
  const long double x = r * std::cos(degrees * PI / 180), y = -r * std::sin(degrees * PI / 180);
  auto oncircle = [&](long long u, long long v) {
    long long a = std::min(std::llabs(u), std::llabs(v)), b = std::max(std::llabs(u), std::llabs(v));
    return a * (2 * a - 1) < r * r && b == std::llround(std::sqrt(static_cast<long double>(r * r - a * a)));
  };
  std::vector<Pixel> near;
  for (long long k = -4; k <= 4; ++k) {
    long long u = std::llround(x) + k, v = std::llround(y) + k;
    if (std::llabs(u) <= r) {
      long long w = std::llround(std::sqrt(static_cast<long double>(r * r - u * u)));
      for (long long s : {-1, 1})
        if (oncircle(u, s * w)) near.push_back({int(u), int(s * w)});
    }
    if (std::llabs(v) <= r) {
      long long w = std::llround(std::sqrt(static_cast<long double>(r * r - v * v)));
      for (long long s : {-1, 1})
        if (oncircle(s * w, v)) near.push_back({int(s * w), int(v)});
    }
  }
  return near;
}

// Draws the arc from `degrees` to itself, which is the one pixel nearest
// that direction, placed so that the expected pixel lands on the screen, and
// checks that it is that pixel alone; leaves the screen blank.
::testing::AssertionResult lightsnearest(int r, int degrees, Pixel expected) {
  const int tx = std::abs(W / 2 - expected.first) <= 32767 ? W / 2 : 0;
  const int ty = std::abs(H / 2 - expected.second) <= 32767 ? H / 2 : 0;
  const int cx = tx - expected.first, cy = ty - expected.second;
  platform::arc(clamp16(cx), clamp16(cy), degrees, degrees, r);
  bool alone = true;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && platform::getpixel(tx + dx, ty + dy)) alone = false;
  const bool there = platform::getpixel(tx, ty) != 0;
  platform::setcolor(0);
  platform::arc(clamp16(cx), clamp16(cy), degrees, degrees, r);
  platform::setcolor(15);
  if (there && alone) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describe("arc", {degrees, degrees, r}) << " should light only "
                                       << expected.first << "," << expected.second;
}

void checknearest(int r) {
  for (int degrees = 0; degrees < 360; ++degrees) {
    const Pixel expected = nearestpixel(pixelsnear(r, degrees), degrees);
    ASSERT_TRUE(lightsnearest(r, degrees, expected));
  }
}

// The pixels near a direction hold the nearest of the whole circle.
TEST_F(Screen, PixelsNearADirectionHoldTheNearest) {
  for (int r = 1; r <= 80; ++r) {
    const std::vector<Pixel> circle = circlepixels(r);
    for (int degrees = 0; degrees < 360; ++degrees)
      ASSERT_EQ(nearestpixel(pixelsnear(r, degrees), degrees), nearestpixel(circle, degrees))
          << "radius " << r << " at " << degrees;
  }
}

TEST_F(Screen, ArcOfNoSpanLightsTheNearestPixelOfEveryDirection) {
  for (int r = 1; r <= 600; ++r) checknearest(r);
  for (int r = 601; r <= 32767; r += 97) checknearest(r);
  checknearest(32767);
}

// Every radius of the 16-bit plane, every whole degree; a minute or so.
TEST_F(Screen, DISABLED_ArcOfNoSpanLightsTheNearestPixelAtEveryRadius) {
  for (int r = 1; r <= 32767; ++r) checknearest(r);
}

// ---------------------------------------------------------------- figures of many parts

// A chain of segments, chains side by side, a set of pixels and a set of
// arcs of one circle set what their parts drawn one by one set, on and off
// the screen: a chain's corners are tested once for all the segments that
// meet there, a segment and its mirror image are walked once, and arcs that
// end at the same offsets in their eighths are found once.
TEST_F(Screen, ManyPartsSetWhatTheirPartsSet) {
  auto same = [](const std::vector<uint8_t>& expected, const std::string& figure) -> ::testing::AssertionResult {
    const std::vector<uint8_t> now = screen();
    const auto at = std::mismatch(now.begin(), now.end(), expected.begin()).first - now.begin();
    if (at == W * H) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << figure << ": pixel (" << at % W << ", " << at / W << ") is "
                                         << int(now[at]) << ", expected " << int(expected[at]);
  };
  std::mt19937 rng(6);
  std::uniform_int_distribution<int> xs(-200, W + 200), ys(-200, H + 200), any(-32768, 32767), counts(0, 12);
  std::uniform_int_distribution<int> radii(-2, 300), angles(-400, 400), spans(0, 12);
  auto point = [&](int k) {
    return k % 5 == 0 ? platform::Point{clamp16(any(rng)), clamp16(any(rng))}
                      : platform::Point{static_cast<int16_t>(xs(rng)), static_cast<int16_t>(ys(rng))};
  };
  for (int k = 0; k < 2000; ++k) {
    std::vector<platform::Point> points(counts(rng));
    for (auto& p : points) p = point(k);
    const int16_t colour = static_cast<int16_t>(k % 15 + 1);
    platform::clearpixels();
    platform::setcolor(colour);
    for (size_t i = 1; i < points.size(); ++i)
      platform::line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    const std::vector<uint8_t> lines = screen();
    platform::clearpixels();
    platform::polyline(points.data(), static_cast<int>(points.size()));
    ASSERT_TRUE(same(lines, "polyline of " + std::to_string(points.size()) + " points, case " + std::to_string(k)));

    // The same chain made its own mirror image through a point (corner i + h
    // the image of corner i, as in a four-point star), and the chain beside
    // its mirror image in a row (as the halves of an eight-point star), or
    // beside any other chain.
    const int h = 1 + static_cast<int>(points.size()) / 2;
    const int sx = xs(rng) + xs(rng), sy = ys(rng) + ys(rng);
    std::vector<platform::Point> turned(2 * h + 1), pair(2 * points.size());
    for (int i = 0; i < h; ++i) turned[i] = k % 3 ? platform::Point{clamp16(xs(rng) / 2 + 160), clamp16(ys(rng) / 2 + 120)} : point(k);
    for (int i = h; i <= 2 * h; ++i) turned[i] = {clamp16(sx - turned[i - h].x), clamp16(sy - turned[i - h].y)};
    for (size_t i = 0; i < points.size(); ++i) {
      pair[i] = points[i];
      pair[points.size() + i] = k % 4 ? platform::Point{points[i].x, clamp16(sy - points[i].y)} : point(k);
    }
    auto chains = [&](const std::vector<platform::Point>& corners, size_t length) {
      for (size_t from = 0; length > 0 && from + length <= corners.size(); from += length)
        for (size_t i = from + 1; i < from + length; ++i)
          platform::line(corners[i - 1].x, corners[i - 1].y, corners[i].x, corners[i].y);
    };
    platform::clearpixels();
    chains(turned, turned.size());
    const std::vector<uint8_t> turnedlines = screen();
    platform::clearpixels();
    platform::polyline(turned.data(), static_cast<int>(turned.size()));
    ASSERT_TRUE(same(turnedlines, "polyline turned about (" + std::to_string(sx) + ", " + std::to_string(sy) +
                                      ") / 2, case " + std::to_string(k)));
    platform::clearpixels();
    chains(pair, points.size());
    const std::vector<uint8_t> pairlines = screen();
    platform::clearpixels();
    platform::polylines(pair.data(), 2, static_cast<int>(points.size()));
    ASSERT_TRUE(same(pairlines, "polylines mirrored in row " + std::to_string(sy) + " / 2, case " + std::to_string(k)));

    platform::clearpixels();
    for (const auto& p : points) platform::putpixel(p.x, p.y, colour);
    const std::vector<uint8_t> pixels = screen();
    platform::clearpixels();
    platform::putpixels(points.data(), static_cast<int>(points.size()), colour);
    ASSERT_TRUE(same(pixels, "putpixels of " + std::to_string(points.size()) + " points, case " + std::to_string(k)));

    // The spiral's four arcs a quarter turn apart, or any arcs.
    const platform::Point centre = point(k + 1);
    const int r = k % 7 == 0 ? any(rng) & 32767 : radii(rng);
    std::vector<platform::Span> arcs;
    const int start = angles(rng), span = spans(rng);
    for (int turn : {0, 90, 180, -90})
      arcs.push_back(k % 3 ? platform::Span{clamp16(start + turn), clamp16(start + span + turn)}
                           : platform::Span{clamp16(angles(rng)), clamp16(angles(rng))});
    platform::clearpixels();
    for (const auto& a : arcs) platform::arc(centre.x, centre.y, a.start, a.end, r);
    const std::vector<uint8_t> each = screen();
    platform::clearpixels();
    platform::arcs(centre.x, centre.y, arcs.data(), static_cast<int>(arcs.size()), r);
    ASSERT_TRUE(same(each, describe("arcs", {centre.x, centre.y, start, span, r}) + ", case " + std::to_string(k)));
  }
}

// Corner sums taken in 16 bits can wrap round to the sum a star's corners
// are tested against: such a chain, or a centre whose doubled coordinate is
// below -32768, must still set what its segments set one by one.
TEST_F(Screen, ChainsWhoseCornerSumsWrapSetWhatTheirSegmentsSet) {
  using P = platform::Point;
  constexpr int16_t FAR = -32568, FARTHER = -32668;  // doubled, they wrap round to 400 and 200
  struct Case {
    const char* what;
    std::vector<P> corners;
    int chains;
  };
  const std::vector<Case> cases = {
      {"turned about a point below -32768, the other corners about (400, 200)",
       {{FAR, 100}, {100, 50}, {150, 80}, {120, 130}, {FAR, 100}, {300, 150}, {250, 120}, {280, 70}, {FAR, 100}},
       1},
      {"turned about (400, 400), one pair's sum wrapping",
       {{100, 100}, {FAR, 150}, {150, 180}, {120, 230}, {300, 300}, {FAR, 250}, {250, 220}, {280, 170}, {100, 100}},
       1},
      {"mirrored in a row below -32768, the other corners in row 400",
       {{10, FAR}, {100, 50}, {150, 80}, {120, 130}, {200, 20}, {10, FAR}, {100, 350}, {150, 320}, {120, 270},
        {200, 380}},
       2},
      {"mirrored in row 200, one pair's sum wrapping",
       {{10, 100}, {100, FARTHER}, {150, 80}, {120, 130}, {200, 20}, {10, 100}, {100, FARTHER}, {150, 120},
        {120, 70}, {200, 180}},
       2},
  };
  for (const Case& c : cases) {
    const int length = static_cast<int>(c.corners.size()) / c.chains;
    platform::clearpixels();
    platform::setcolor(9);
    for (int chain = 0; chain < c.chains; ++chain)
      for (int i = chain * length + 1; i < (chain + 1) * length; ++i)
        platform::line(c.corners[i - 1].x, c.corners[i - 1].y, c.corners[i].x, c.corners[i].y);
    const std::vector<uint8_t> lines = screen();
    platform::clearpixels();
    platform::polylines(c.corners.data(), c.chains, length);
    EXPECT_EQ(screen(), lines) << c.what;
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
