// Explosions: the step of one explosion, the explosion list, the random
// explosions of a frame, the record events and the six outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <deque>
#include <functional>
#include <new>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EXPLOS.h"
#include "QUARV2SW.h"
#include "backend.h"
#include "headless.h"
#include "platform.h"

// When set, the next allocation with new (std::nothrow) fails, as it would
// with the heap exhausted.  Every other allocation goes through unchanged.
static bool failnextnothrow = false;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failnextnothrow) {
    failnextnothrow = false;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using Offsets = std::set<std::pair<int, int>>;
using Shape = void (*)(int16_t, int16_t, int16_t, int16_t);

constexpr int W = platform::SCREENWIDTH;
constexpr int H = platform::SCREENHEIGHT;

int pixel(int x, int y) { return platform::screenpixels()[y * W + x]; }

int litcount() {
  const uint8_t* s = platform::screenpixels();
  return static_cast<int>(std::count_if(s, s + W * H, [](uint8_t c) { return c != 0; }));
}

// Every lit pixel, as an offset from (cx, cy).
Offsets lit(int cx, int cy) {
  Offsets out;
  const uint8_t* s = platform::screenpixels();
  for (int i = 0; i < W * H; ++i)
    if (s[i]) out.insert({i % W - cx, i / W - cy});
  return out;
}

void fillscreen(int16_t color) {
  for (int16_t y = 0; y < H; ++y)
    for (int16_t x = 0; x < W; ++x) platform::putpixel(x, y, color);
}

std::vector<ExplosionClass*> chain() {
  std::vector<ExplosionClass*> out;
  for (ExplosionClass* e = explosions > 0 ? top : nullptr; e && out.size() < 100000; e = e->p) out.push_back(e);
  return out;
}

void freelist() {
  for (ExplosionClass* e : chain()) delete e;
  top = nullptr;
  explosions = 0;
}

std::string contents(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

class Explos : public ::testing::Test {
 protected:
  platform::ScriptedBackend screen;
  std::deque<int16_t> randoms;  // the next random numbers; 0 once they run out
  int draws = 0;

  void SetUp() override {
    platform::setbackend(&screen);
    platform::clearpixels();
    explosiontype = 0;
    explochance = 500;
    bigexplochance = 7000;
    recording = 0;
    recordfile = nullptr;
    track = 256;
    top = nullptr;
    explosions = 0;
    platform::setrandomsource([this]() -> int16_t {
      ++draws;
      if (randoms.empty()) return 0;
      int16_t v = randoms.front();
      randoms.pop_front();
      return v;
    });
  }

  void TearDown() override {
    freelist();
    platform::setrandomsource({});
    if (recordfile) std::fclose(recordfile);
    recordfile = nullptr;
    recording = 0;
    explosiontype = 0;
    failnextnothrow = false;
  }

  void record() {
    recordfile = std::tmpfile();
    ASSERT_NE(recordfile, nullptr);
    recording = 1;
  }
};

// ---------------------------------------------------------------- one explosion

// A square at radius r is the ring of pixels at distance r (the larger of
// |dx| and |dy|), so with square explosions the pixel (r, 0) off a centre at
// the screen's corner tells whether radius r is drawn and not yet erased.
TEST_F(Explos, StepsRadiiAndErasingStartFollowTheSize) {
  struct Case {
    int16_t size;
    int calls;
    int firsterase;
  };
  const Case cases[] = {{-35, 35, 12}, {-50, 50, 17}, {-30, 30, 11}, {-200, 200, 67},
                        {-1, 1, 1},    {-2, 2, 1},    {-3, 3, 2},    {-4, 4, 2}};
  explosiontype = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    platform::clearpixels();
    ExplosionClass e(0, 0, c.size, 9);
    const int s = -c.size;
    int firsterase = 0;
    for (int k = 1; k <= c.calls; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(e.go(), k < c.calls ? 1 : 0);
      const int hi = 2 * k;
      const int lo = std::clamp(3 * k - s, 0, hi);
      if (lo > 0 && !firsterase) firsterase = k;
      for (int r = 1; r <= 2 * s + 2; ++r) ASSERT_EQ(pixel(r, 0), r > lo && r <= hi ? 9 : 0) << "radius " << r;
      EXPECT_EQ(pixel(0, 0), 0);
    }
    EXPECT_EQ(firsterase, c.firsterase);
    EXPECT_EQ(e.outerrad, 2 * s);
    EXPECT_EQ(e.innerrad, 2 * s);
    EXPECT_EQ(litcount(), 0);
    EXPECT_EQ(e.go(), 0);  // finished stays finished
    EXPECT_EQ(e.outerrad, 2 * s);
  }
}

TEST_F(Explos, SizeZeroOrAboveIsFinishedAtOnce) {
  for (int16_t size : {0, 1, 7, 32767}) {
    SCOPED_TRACE(size);
    ExplosionClass e(320, 240, size, 9);
    EXPECT_EQ(e.go(), 0);
    EXPECT_EQ(e.go(), 0);
    EXPECT_EQ(e.outerrad, 0);
    EXPECT_EQ(e.innerrad, size);
    EXPECT_EQ(litcount(), 0);

    createexp(320, 240, size, 9);
    EXPECT_EQ(moveexplosions(), 1);
    EXPECT_EQ(explosions, 0);
    EXPECT_EQ(litcount(), 0);
  }
}

// Sizes this large only come from a damaged record.  The coloured radius
// wraps past 32767 in call 16384, which ends the explosion.
TEST_F(Explos, HugeSizesStillRunOut) {
  struct Case {
    int16_t size;
    int calls;
  };
  const Case cases[] = {{-16383, 16383}, {-16384, 16384}, {-20000, 16384}, {-32767, 16384}, {-32768, 16384}};
  explosiontype = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ExplosionClass e(320, 240, c.size, 9);
    int calls = 1;
    while (e.go() && calls < 70000) ++calls;
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(e.go(), 0);
    EXPECT_EQ(e.go(), 0);
    EXPECT_EQ(litcount(), 0);  // every radius that lands on the screen was erased
  }
}

// The whole explosion over a lit screen leaves a hole in the shape of all its
// radii together, and touches nothing else.
TEST_F(Explos, FinishedExplosionLeavesAHoleOfAllItsRadii) {
  const uint8_t* s = platform::screenpixels();
  for (int16_t type : {0, 1, 2, 3, 4, 5, 8}) {
    for (auto [cx, cy] : {std::pair<int16_t, int16_t>{320, 240}, {3, 470}, {-20, 100}}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " at " << cx << "," << cy);
      explosiontype = type;
      ExplosionClass e(cx, cy, -35, 9);
      platform::clearpixels();
      for (int16_t r = 1; r <= 70; ++r) e.fastcircle(cx, cy, r, 9);
      std::vector<bool> body(s, s + W * H);
      ASSERT_TRUE(std::find(body.begin(), body.end(), true) != body.end());
      fillscreen(7);
      while (e.go()) {
      }
      for (int i = 0; i < W * H; ++i) ASSERT_EQ(s[i], body[i] ? 0 : 7) << "pixel " << i % W << "," << i / W;
    }
  }
}

// ---------------------------------------------------------------- outlines off the screen

bool blankscreen() {
  static const uint8_t zero[W * H] = {};
  return std::memcmp(platform::screenpixels(), zero, sizeof zero) == 0;
}

// The step as it was before outlines that cannot touch the screen were
// stepped over: every radius above 0 drawn.
int drawingeverything(ExplosionClass& e) {
  if (e.outerrad <= e.innerrad) return 0;
  for (int i = 0; i < 2; ++i) {
    e.outerrad = static_cast<int16_t>(e.outerrad + 1);
    if (e.outerrad > 0) e.fastcircle(e.x, e.y, e.outerrad, e.color);
  }
  for (int i = 0; i < 3; ++i) {
    e.innerrad = static_cast<int16_t>(e.innerrad + 1);
    if (e.innerrad > 0) e.fastcircle(e.x, e.y, e.innerrad, 0);
    if (e.innerrad >= e.outerrad) return 0;
  }
  return 1;
}

const int16_t ALLSHAPES[] = {0, 1, 2, 3, 4, 5, 9, -3};

// Centres all over the 16-bit plane: on the screen, off it near and far,
// by the plane's edges, where the corners of lines wrap round to the other
// side (at (-32768, 240) the left tip of radius 32767 lands on the screen's
// column 1), and on the diagonal of a screen corner, where an outline's
// nearest points (a star's inner corners, the circle at 45 degrees) meet
// the farthest pixel of the screen.
const std::pair<int16_t, int16_t> SIGHTS[] = {
    {320, 240},    {0, 0},         {639, 479},     {479, 479},       {-700, 240},    {320, 1500},
    {-1000, -1160}, {2000, 2000},  {-20000, -20160}, {-30000, -30000}, {32767, 240}, {-32768, 240},
    {200, -32768}, {32767, 32767}, {-32768, -32768}, {30000, 479}};

// Wherever "cannot reach" changes along the radii of an outline, the radii
// next to the change that are said not to reach set no pixel; and so do
// random outlines said not to reach, anywhere in the plane.
TEST_F(Explos, OutlinesSaidNotToReachTheScreenSetNoPixel) {
  ExplosionClass e(0, 0, -1, 9);
  auto check = [&](int16_t type, int16_t x, int16_t y, int rad) {
    if (rad < 1 || rad > INT16_MAX || mayreach(type, x, y, static_cast<int16_t>(rad))) return 0;
    e.type = type;
    e.fastcircle(x, y, static_cast<int16_t>(rad), 9);
    EXPECT_TRUE(blankscreen()) << "type " << type << " radius " << rad << " at " << x << "," << y;
    platform::clearpixels();
    return 1;
  };
  int checked = 0;
  for (int16_t type : ALLSHAPES) {
    for (auto [x, y] : SIGHTS) {
      int16_t before = mayreach(type, x, y, 1);
      for (int rad = 2; rad <= INT16_MAX; ++rad) {
        int16_t now = mayreach(type, x, y, static_cast<int16_t>(rad));
        if (now == before) continue;
        for (int r = rad - 3; r <= rad + 3; ++r) checked += check(type, x, y, r);
        before = now;
      }
      checked += check(type, x, y, INT16_MAX);
    }
  }
  std::mt19937 rng(8);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto coordinate = [&](int size) -> int16_t {
    switch (pick(0, 3)) {
      case 0:
        return static_cast<int16_t>(pick(INT16_MIN, INT16_MAX));
      case 1:
        return static_cast<int16_t>(pick(-2 * size, 3 * size));
      case 2:
        return static_cast<int16_t>(pick(INT16_MIN, INT16_MIN + 1000));
      default:
        return static_cast<int16_t>(pick(INT16_MAX - 1000, INT16_MAX));
    }
  };
  for (int n = 0; n < 20000; ++n) {
    int16_t type = ALLSHAPES[n % 8];
    int16_t x = coordinate(W), y = coordinate(H);
    checked += check(type, x, y, pick(0, 1) ? pick(1, 2000) : pick(1, INT16_MAX));
  }
  EXPECT_GT(checked, 10000);
}

// About a centre on the screen, the outlines that pass round the whole
// screen are stepped over: the farthest pixel is 320 away in the larger
// axis, which the square passes at radius 321, the sixteen-point pattern
// (whose nearest pixels lie at half the radius) at 642 and the stars (inner
// corners at a quarter) at 1284; the farthest corner is 400 away in a
// straight line, which the circle and the spiral (no nearer than the radius
// less half a pixel) pass at 401.  From radius 32448 the right-hand corners
// of the lines wrap round to the plane's left edge, and the segments to
// them may cross the screen again: from (-32768, 240) the left tip of
// radius 32767 wraps round onto the screen's column 1.
TEST_F(Explos, OutlinesRoundTheWholeScreenAreNotDrawn) {
  struct Case {
    int16_t type;
    int from, to;
  };
  const Case cases[] = {{3, 321, 32447},  {4, 642, 32447},  {0, 1284, 32447},   {1, 1284, 32447},
                        {9, 1284, 32447}, {2, 401, INT16_MAX}, {5, 401, INT16_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(mayreach(c.type, 320, 240, 100), 1);
    for (int rad = c.from; rad <= c.to; ++rad)
      ASSERT_EQ(mayreach(c.type, 320, 240, static_cast<int16_t>(rad)), 0) << rad;
  }
  platform::clearpixels();
  fourstar(-32768, 240, 32767, 9);
  EXPECT_EQ(pixel(1, 240), 9);
  EXPECT_EQ(mayreach(0, -32768, 240, 32767), 1);
}

// Stepping over outlines that cannot touch the screen changes nothing: over
// a lit screen, the largest explosion a record can hold leaves the same
// pixels after every step as drawing every radius does, with the same
// number of steps.
TEST_F(Explos, SteppingOverUnseenOutlinesLeavesTheSamePixels) {
  const uint8_t* s = platform::screenpixels();
  for (int16_t type : {0, 1, 2, 3, 4, 5, 9}) {
    for (auto [x, y] : SIGHTS) {
      SCOPED_TRACE(testing::Message() << "type " << type << " at " << x << "," << y);
      std::vector<std::vector<uint8_t>> pictures;
      fillscreen(7);
      ExplosionClass all(x, y, -32768, 9);
      all.type = type;
      int steps = 0;
      for (int going = 1; going; ++steps) {
        going = drawingeverything(all);
        if (steps % 1024 == 0 || !going) pictures.emplace_back(s, s + W * H);
      }
      fillscreen(7);
      ExplosionClass e(x, y, -32768, 9);
      e.type = type;
      size_t shown = 0;
      for (int step = 0; step < steps; ++step) {
        const int going = e.go();
        ASSERT_EQ(going, step + 1 < steps ? 1 : 0) << "step " << step;
        if (step % 1024 == 0 || !going) {
          ASSERT_LT(shown, pictures.size());
          ASSERT_TRUE(std::equal(s, s + W * H, pictures[shown++].begin())) << "after step " << step;
        }
      }
      EXPECT_EQ(shown, pictures.size());
      EXPECT_EQ(e.outerrad, all.outerrad);
      EXPECT_EQ(e.innerrad, all.innerrad);
    }
  }
}

TEST_F(Explos, ConstructorSetsFieldsAndTakesTheShapeSetting) {
  explosiontype = 5;
  ExplosionClass e(-7, 900, -35, 12);
  EXPECT_EQ(e.x, -7);
  EXPECT_EQ(e.y, 900);
  EXPECT_EQ(e.innerrad, -35);
  EXPECT_EQ(e.outerrad, 0);
  EXPECT_EQ(e.color, 12);
  EXPECT_EQ(e.type, 5);
  EXPECT_EQ(draws, 0);
}

TEST_F(Explos, RandomShapeSettingDrawsOneCodeFromZeroToFive) {
  explosiontype = 6;
  const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {5461, 0}, {5462, 1}, {16384, 3}, {27306, 4}, {27307, 5}, {32767, 5}};
  for (auto [random, code] : cases) {
    randoms = {random};
    draws = 0;
    ExplosionClass e(1, 2, -3, 4);
    EXPECT_EQ(e.type, code) << random;
    EXPECT_EQ(draws, 1);
  }
}

// ---------------------------------------------------------------- the list

// Each size -s finishes in pass s (a size of 0 or more in pass 1).  After
// every pass the chain must hold exactly the explosions still running, in
// creation order, each stepped once per pass, and the count must match.
TEST_F(Explos, PassesRemoveFinishedOnesAndKeepTheRestInOrder) {
  const std::vector<std::vector<int16_t>> lists = {
      {-1},
      {-2},
      {-1, -1, -1},                  // every one at once, top first
      {-1, -1, -3, -1, -1, -2, -1},  // top and its neighbour, a pair inside, the last
      {-3, -1, -1, -1},              // everything behind top
      {0, -2, 5, -1, -2},
      {-2, -1, -2, -1, -2, -1},
  };
  explosiontype = 4;
  for (const auto& sizes : lists) {
    SCOPED_TRACE(testing::PrintToString(sizes));
    for (size_t i = 0; i < sizes.size(); ++i) createexp(static_cast<int16_t>(100 + 10 * i), 100, sizes[i], 9);
    ASSERT_EQ(explosions, static_cast<int16_t>(sizes.size()));
    ASSERT_EQ(chain().size(), sizes.size());
    for (int pass = 1; explosions > 0; ++pass) {
      SCOPED_TRACE(pass);
      ASSERT_LE(pass, 10);
      EXPECT_EQ(moveexplosions(), 1);
      std::vector<int> expected, got;
      for (size_t i = 0; i < sizes.size(); ++i)
        if (-sizes[i] > pass) expected.push_back(static_cast<int>(100 + 10 * i));
      for (ExplosionClass* e : chain()) {
        got.push_back(e->x);
        EXPECT_EQ(e->outerrad, 2 * pass);  // one step per pass, no more, no less
      }
      EXPECT_EQ(got, expected);
      EXPECT_EQ(explosions, static_cast<int16_t>(got.size()));
      if (!got.empty()) {
        EXPECT_EQ(chain().back()->p, nullptr);
      }
    }
  }
}

// New explosions go behind the youngest survivor, also when the explosion
// that was last has just finished; and long lists made and emptied in one
// frame keep their order.
TEST_F(Explos, NewExplosionsGoBehindTheYoungestSurvivor) {
  explosiontype = 4;
  std::mt19937 rng(3);
  std::vector<std::pair<int16_t, int>> model;  // x and the passes still to go
  int16_t next = 0;
  for (int pass = 0; pass < 300; ++pass) {
    SCOPED_TRACE(pass);
    const int made = pass % 50 == 0 ? 2000 : static_cast<int>(rng() % 4);
    for (int i = 0; i < made; ++i) {
      const int16_t size = static_cast<int16_t>(-1 - static_cast<int>(rng() % 6));
      createexp(next, 10, size, 9);
      model.push_back({next++, -size});
    }
    ASSERT_EQ(moveexplosions(), 1);
    std::vector<std::pair<int16_t, int>> survivors;
    for (auto [x, left] : model)
      if (left > 1) survivors.push_back({x, left - 1});
    model = survivors;
    std::vector<int16_t> want, got;
    for (auto [x, left] : model) want.push_back(x);
    for (ExplosionClass* e : chain()) got.push_back(e->x);
    ASSERT_EQ(got, want);
    ASSERT_EQ(explosions, static_cast<int16_t>(model.size()));
  }
}

TEST_F(Explos, EmptiedListStartsAfreshOnTheNextExplosion) {
  createexp(10, 20, -1, 9);
  EXPECT_EQ(moveexplosions(), 1);
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(moveexplosions(), 1);  // an empty pass steps nothing
  EXPECT_EQ(explosions, 0);

  createexp(30, 40, -5, 9);
  ASSERT_EQ(explosions, 1);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->x, 30);
  EXPECT_EQ(top->y, 40);
  EXPECT_EQ(top->p, nullptr);
}

TEST_F(Explos, CreateAppendsBehindTheLastInOrder) {
  for (int16_t i = 0; i < 5; ++i) {
    createexp(i, static_cast<int16_t>(2 * i), static_cast<int16_t>(-35 - i), static_cast<int16_t>(i + 1));
    EXPECT_EQ(explosions, i + 1);
  }
  auto list = chain();
  ASSERT_EQ(list.size(), 5u);
  for (int16_t i = 0; i < 5; ++i) {
    EXPECT_EQ(list[i]->x, i);
    EXPECT_EQ(list[i]->y, 2 * i);
    EXPECT_EQ(list[i]->innerrad, -35 - i);
    EXPECT_EQ(list[i]->color, i + 1);
  }
  EXPECT_EQ(list.back()->p, nullptr);
}

// Where two explosions overlap, the younger one is drawn last in a pass.
TEST_F(Explos, YoungerExplosionIsDrawnOverTheOlder) {
  explosiontype = 3;
  createexp(200, 200, -10, 9);
  createexp(200, 200, -10, 10);
  moveexplosions();
  EXPECT_EQ(pixel(201, 200), 10);
  EXPECT_EQ(pixel(202, 200), 10);
}

TEST_F(Explos, FailedAllocationLeavesCountAndRecordAlone) {
  record();
  failnextnothrow = true;
  createexp(1, 2, -35, 9);
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(contents(recordfile), "");

  createexp(1, 2, -35, 9);
  createexp(3, 4, -35, 9);
  failnextnothrow = true;
  createexp(5, 6, -35, 9);
  EXPECT_EQ(explosions, 2);
  ASSERT_EQ(chain().size(), 2u);
  EXPECT_EQ(chain().back()->x, 3);
  EXPECT_EQ(chain().back()->p, nullptr);
  EXPECT_EQ(contents(recordfile), "256 300 1 2 -35 9 0 256 300 3 4 -35 9 0 ");

  createexp(7, 8, -35, 9);
  EXPECT_EQ(explosions, 3);
  EXPECT_EQ(chain().back()->x, 7);
}

// A count that says more than the chain holds stops the pass where the chain
// ends; what was stepped before that was stepped once.
TEST_F(Explos, PassStopsWhenTheChainEndsBeforeTheCount) {
  createexp(1, 1, -1, 9);
  createexp(2, 2, -5, 9);
  explosions = 3;
  EXPECT_EQ(moveexplosions(), 0);
  auto list = chain();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->x, 2);
  EXPECT_EQ(list[0]->outerrad, 2);
}

// ---------------------------------------------------------------- random explosions

// The chance draw compares with 5 exactly: of the 32768 possible random
// numbers only those with random x chance / 32768 == 5 let one go off.
TEST_F(Explos, RandomExplosionOddsOverEveryRandomNumber) {
  struct Case {
    int16_t chance;
    int passes;
  };
  const Case cases[] = {{500, 66}, {7000, 5}, {6, 5461}, {32767, 1}, {5, 0}, {1, 0}, {0, 0}, {-500, 0}};
  for (bool large : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (large ? "large " : "small ") << c.chance);
      explochance = large ? 1 : c.chance;
      bigexplochance = large ? c.chance : 1;
      int passes = 0;
      for (int v = 0; v < 32768; ++v) {
        // The small chance is drawn first; with chance 1 it is always 0.
        randoms = large ? std::deque<int16_t>{0, static_cast<int16_t>(v)} : std::deque<int16_t>{static_cast<int16_t>(v)};
        explosionroutine(2);
        if (explosions) {
          ++passes;
          freelist();
        }
      }
      EXPECT_EQ(passes, c.passes);
    }
  }
}

TEST_F(Explos, NoDrawAtAllWithOnePlayerOrNoneLeft) {
  explochance = 6;  // would go off for most numbers
  bigexplochance = 6;
  randoms = {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
  for (int16_t left : {1, 0, -1, -32768}) {
    EXPECT_EQ(explosionroutine(left), 1);
    EXPECT_EQ(draws, 0) << left;
    EXPECT_EQ(explosions, 0);
  }
  for (int16_t left : {2, 3, 4}) {
    draws = 0;
    explochance = 1;
    bigexplochance = 1;
    EXPECT_EQ(explosionroutine(left), 1);
    EXPECT_EQ(draws, 2) << left;  // the two chances, nothing more
    EXPECT_EQ(explosions, 0);
  }
}

TEST_F(Explos, SmallThenLargeWithSizeRowColumnDrawnInThatOrder) {
  // small: chance 328 passes at 500; size 32767 -> -30, row 16384 -> 240,
  // column 8192 -> 160.  large: chance 24 passes at 7000; size 16384 -> -101,
  // row 32767 -> 479, column 0 -> 0.
  randoms = {328, 32767, 16384, 8192, 24, 16384, 32767, 0};
  EXPECT_EQ(explosionroutine(2), 1);
  EXPECT_EQ(draws, 8);
  auto list = chain();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->innerrad, -30);
  EXPECT_EQ(list[0]->y, 240);
  EXPECT_EQ(list[0]->x, 160);
  EXPECT_EQ(list[0]->color, 14);
  EXPECT_EQ(list[1]->innerrad, -101);
  EXPECT_EQ(list[1]->y, 479);
  EXPECT_EQ(list[1]->x, 0);
  EXPECT_EQ(list[1]->color, 14);
  EXPECT_EQ(litcount(), 0);  // made, not yet stepped

  // The smallest sizes, and only the large one going off.
  freelist();
  draws = 0;
  randoms = {0, 24, 0, 0, 0};
  explosionroutine(3);
  EXPECT_EQ(draws, 5);
  ASSERT_EQ(explosions, 1);
  EXPECT_EQ(top->innerrad, -1);
}

TEST_F(Explos, RandomShapeIsDrawnAfterPositionAndSize) {
  explosiontype = 6;
  bigexplochance = 1;
  randoms = {328, 0, 0, 0, 32767};
  explosionroutine(2);
  ASSERT_EQ(explosions, 1);
  EXPECT_EQ(top->type, 5);
  EXPECT_EQ(draws, 6);
}

// ---------------------------------------------------------------- recording

TEST_F(Explos, RecordedEventTextIsExact) {
  record();
  explosiontype = 3;
  createexp(100, 200, -35, 12);
  track = 4294967295u;
  explosiontype = 0;
  createexp(-5, 700, -1, 14);
  track = 300;
  explosiontype = -2;  // a shape code from a damaged record is kept as it is
  createexp(0, 0, 32767, 0);
  EXPECT_EQ(contents(recordfile), "256 300 100 200 -35 12 3 4294967295 300 -5 700 -1 14 0 300 300 0 0 32767 0 -2 ");
}

TEST_F(Explos, ConstructorRecordsWhoeverCallsIt) {
  record();
  track = 1000;
  ExplosionClass e(5, 6, -50, 11);
  EXPECT_EQ(contents(recordfile), "1000 300 5 6 -50 11 0 ");
}

TEST_F(Explos, RandomShapeIsRecordedAsTheCodeItDrew) {
  record();
  explosiontype = 6;
  randoms = {0, 5462, 16384, 27307, 32767};
  std::string expected;
  for (int16_t i = 0; i < 5; ++i) {
    createexp(i, i, -35, 9);
    expected += std::to_string(256) + " 300 " + std::to_string(i) + " " + std::to_string(i) + " -35 9 " +
                std::to_string(chain().back()->type) + " ";
  }
  EXPECT_EQ(contents(recordfile), expected);
  std::vector<int> types;
  for (ExplosionClass* e : chain()) types.push_back(e->type);
  EXPECT_EQ(types, (std::vector<int>{0, 1, 3, 5, 5}));
}

TEST_F(Explos, NothingRecordedWhileNotRecording) {
  record();
  recording = 0;
  createexp(1, 2, -35, 9);
  ExplosionClass e(3, 4, -35, 9);
  randoms = {328, 0, 0, 0};
  explosionroutine(2);
  EXPECT_EQ(explosions, 2);
  EXPECT_EQ(contents(recordfile), "");
}

// ---------------------------------------------------------------- the shapes

Offsets plus(int r) {
  Offsets out;
  for (int d = -r; d <= r; ++d) {
    out.insert({d, 0});
    out.insert({0, d});
  }
  return out;
}

Offsets ring(int r) {
  Offsets out;
  for (int d = -r; d <= r; ++d) {
    out.insert({d, -r});
    out.insert({d, r});
    out.insert({-r, d});
    out.insert({r, d});
  }
  return out;
}

// The eight-point star with eighths 0 and quarter 1: the axes out to the
// tips, the diagonal tips at (+-1, +-1), the centre left dark.
Offsets flatstar(int r) {
  Offsets out = plus(r);
  out.erase({0, 0});
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) out.insert({sx, sy});
  return out;
}

TEST_F(Explos, SmallRadiiDrawExactPixels) {
  struct Case {
    const char* name;
    Shape shape;
    int16_t rad;
    Offsets expected;
  };
  const std::vector<Case> cases = {
      {"fourstar", fourstar, 1, plus(1)},
      {"fourstar", fourstar, 2, plus(2)},
      {"fourstar", fourstar, 3, plus(3)},
      {"eightstar", eightstar, 1, plus(1)},
      {"eightstar", eightstar, 2, plus(2)},
      {"eightstar", eightstar, 3, plus(3)},
      {"eightstar", eightstar, 4, flatstar(4)},
      {"eightstar", eightstar, 5, flatstar(5)},
      {"eightstar", eightstar, 6, flatstar(6)},
      {"eightstar", eightstar, 7, flatstar(7)},
      {"square", square, 1, ring(1)},
      {"square", square, 2, ring(2)},
      {"square", square, 5, ring(5)},
      {"sixteenpt", sixteenpt, 1, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}}},
      // half 1 and quarter 0: the slanted pixels sit at distance 1, not 2
      {"sixteenpt", sixteenpt, 3, {{-3, 0}, {3, 0}, {0, -3}, {0, 3}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1},
                                   {-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
      {"sixteenpt", sixteenpt, 4, {{-4, 0}, {4, 0}, {0, -4}, {0, 4}, {-2, -2}, {2, 2}, {-2, 2}, {2, -2},
                                   {-3, -1}, {3, 1}, {-3, 1}, {3, -1}, {-1, -3}, {1, 3}, {1, -3}, {-1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " radius " << c.rad);
    platform::clearpixels();
    platform::setcolor(3);
    c.shape(100, 100, c.rad, 9);
    EXPECT_EQ(lit(100, 100), c.expected);
    for (auto [dx, dy] : c.expected) EXPECT_EQ(pixel(100 + dx, 100 + dy), 9);
  }
}

using Polyline = std::vector<std::pair<int, int>>;

double distancetosegment(double px, double py, std::pair<int, int> a, std::pair<int, int> b) {
  double dx = b.first - a.first, dy = b.second - a.second;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((px - a.first) * dx + (py - a.second) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (a.first + t * dx), py - (a.second + t * dy));
}

// At larger radii the exact pixels of a slanted segment are the screen's
// business; what the outline must do is run through its corners, keep to its
// segments and leave none of them out.
TEST_F(Explos, LargerOutlinesRunThroughTheirCorners) {
  struct Case {
    const char* name;
    Shape shape;
    int16_t rad;
    std::vector<Polyline> outline;  // offsets, y downwards
  };
  const std::vector<Case> cases = {
      {"fourstar", fourstar, 40,
       {{{-40, 0}, {-10, 10}, {0, 40}, {10, 10}, {40, 0}, {10, -10}, {0, -40}, {-10, -10}, {-40, 0}}}},
      {"fourstar", fourstar, 43,  // quarter 10
       {{{-43, 0}, {-10, 10}, {0, 43}, {10, 10}, {43, 0}, {10, -10}, {0, -43}, {-10, -10}, {-43, 0}}}},
      {"eightstar", eightstar, 40,  // eighths 5, quarter 10
       {{{-40, 0}, {-10, 5}, {-15, 15}, {-5, 10}, {0, 40}, {5, 10}, {15, 15}, {10, 5}, {40, 0}},
        {{-40, 0}, {-10, -5}, {-15, -15}, {-5, -10}, {0, -40}, {5, -10}, {15, -15}, {10, -5}, {40, 0}}}},
      {"eightstar", eightstar, 47,  // eighths 5, quarter 11
       {{{-47, 0}, {-11, 5}, {-16, 16}, {-5, 11}, {0, 47}, {5, 11}, {16, 16}, {11, 5}, {47, 0}},
        {{-47, 0}, {-11, -5}, {-16, -16}, {-5, -11}, {0, -47}, {5, -11}, {16, -16}, {11, -5}, {47, 0}}}},
      {"square", square, 30, {{{-30, 30}, {30, 30}, {30, -30}, {-30, -30}, {-30, 30}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " radius " << c.rad);
    platform::clearpixels();
    c.shape(200, 200, c.rad, 9);
    Offsets drawn = lit(200, 200);
    for (const Polyline& pl : c.outline) {
      for (auto corner : pl) EXPECT_TRUE(drawn.count(corner)) << "corner " << corner.first << "," << corner.second;
      for (size_t i = 0; i + 1 < pl.size(); ++i) {
        double len = std::hypot(pl[i + 1].first - pl[i].first, pl[i + 1].second - pl[i].second);
        for (double t = 0; t <= 1; t += 0.5 / len) {
          int px = static_cast<int>(std::lround(pl[i].first + t * (pl[i + 1].first - pl[i].first)));
          int py = static_cast<int>(std::lround(pl[i].second + t * (pl[i + 1].second - pl[i].second)));
          bool near = false;
          for (int ox = -1; ox <= 1; ++ox)
            for (int oy = -1; oy <= 1; ++oy) near = near || drawn.count({px + ox, py + oy});
          EXPECT_TRUE(near) << "segment " << i << " at " << px << "," << py;
        }
      }
    }
    for (auto [dx, dy] : drawn) {
      double best = 1e9;
      for (const Polyline& pl : c.outline)
        for (size_t i = 0; i + 1 < pl.size(); ++i) best = std::min(best, distancetosegment(dx, dy, pl[i], pl[i + 1]));
      EXPECT_LE(best, 0.71) << "stray pixel " << dx << "," << dy;
    }
  }
}

TEST_F(Explos, SixteenPointLeavesTheCurrentColourAlone) {
  platform::setcolor(3);
  sixteenpt(100, 100, 8, 9);
  platform::line(0, 0, 0, 0);
  EXPECT_EQ(pixel(0, 0), 3);
}

Offsets arcs(int16_t cx, int16_t cy, int16_t rad, std::initializer_list<int> starts) {
  platform::clearpixels();
  platform::setcolor(9);
  for (int s : starts) platform::arc(cx, cy, static_cast<int16_t>(s), static_cast<int16_t>(s + 3), rad);
  return lit(cx, cy);
}

// Each radius turns the four arms 3 degrees further, angles taken modulo 360.
TEST_F(Explos, SpiralArcsTurnThreeDegreesPerRadius) {
  struct Case {
    int16_t rad;
    std::initializer_list<int> starts;  // the four arcs' start angles within 0..359
  };
  const Case cases[] = {
      {1, {3, 93, 183, 273}},      // the fourth arc from -87
      {19, {57, 147, 237, 327}},   // from -33
      {29, {87, 177, 267, 357}},   // from -3
      {30, {90, 180, 270, 0}},
      {130, {30, 120, 210, 300}},  // from 390
      {200, {240, 330, 60, 150}},  // from 600
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rad);
    Offsets expected = arcs(300, 240, c.rad, c.starts);
    // The screen's arc lights at least the pixels nearest its two ends, so
    // the arms show even at the smallest radii.
    EXPECT_FALSE(expected.empty());
    platform::clearpixels();
    spiral(300, 240, c.rad, 9);
    EXPECT_EQ(lit(300, 240), expected);
  }
}

// Independently of how the screen draws arcs: at larger radii every pixel
// of the spiral lies within one of its four 3-degree windows.
TEST_F(Explos, SpiralPixelsLieOnTheirArms) {
  for (int16_t rad : {50, 100, 150, 230}) {
    SCOPED_TRACE(rad);
    platform::clearpixels();
    spiral(320, 240, rad, 9);
    Offsets px = lit(320, 240);
    ASSERT_FALSE(px.empty());
    std::set<int> arms;
    for (auto [dx, dy] : px) {
      double angle = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
      bool found = false;
      for (int arm = 0; arm < 4; ++arm) {
        double start = 3.0 * rad + 90.0 * arm;
        double into = std::fmod(angle - start + 720.0 * 10, 360.0);
        if (into > 357.5 || into < 3.5) {
          found = true;
          arms.insert(arm);
        }
      }
      EXPECT_TRUE(found) << dx << "," << dy;
      EXPECT_NEAR(std::hypot(dx, dy), rad, 1.0);
    }
    EXPECT_EQ(arms.size(), 4u);
  }
}

TEST_F(Explos, ShapeCodeChoosesTheOutline) {
  auto drawcircle = [](int16_t x, int16_t y, int16_t rad, int16_t color) {
    platform::setcolor(color);
    platform::circle(x, y, rad);
  };
  const std::pair<int16_t, std::function<void(int16_t, int16_t, int16_t, int16_t)>> cases[] = {
      {0, fourstar},  {1, eightstar}, {2, drawcircle}, {3, square},   {4, sixteenpt}, {5, spiral},
      {6, fourstar},  {7, fourstar},  {-1, fourstar},  {32767, fourstar}, {-32768, fourstar},
  };
  for (const auto& [type, shape] : cases) {
    for (int16_t rad : {37, 61}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " radius " << rad);
      ExplosionClass e(0, 0, -1, 9);
      e.type = type;
      platform::clearpixels();
      e.fastcircle(320, 240, rad, 9);
      Offsets drawn = lit(320, 240);
      platform::clearpixels();
      shape(320, 240, rad, 9);
      EXPECT_EQ(drawn, lit(320, 240));
      EXPECT_FALSE(drawn.empty());
    }
  }
  // The shapes differ from each other, so the comparison above means something.
  std::set<Offsets> distinct;
  for (int16_t type = 0; type < 6; ++type) {
    ExplosionClass e(0, 0, -1, 9);
    e.type = type;
    platform::clearpixels();
    e.fastcircle(320, 240, 37, 9);
    distinct.insert(lit(320, 240));
  }
  EXPECT_EQ(distinct.size(), 6u);
}

// Drawing a shape in a colour over a lit screen and then again in colour 0
// at the same place and radius turns exactly the pixels it coloured to 0.
TEST_F(Explos, EveryShapeErasesExactlyWhatItDrew) {
  const int16_t types[] = {0, 1, 2, 3, 4, 5, 9, -3};
  const int16_t radii[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 64, 100, 239, 240,
                           241, 319, 320, 400, 479, 639, 640, 1000, 20000, 32767};
  const std::pair<int16_t, int16_t> centres[] = {{320, 240}, {0, 0},     {639, 479},  {5, 474},
                                                 {-10, 240}, {700, -30}, {320, -400}, {32767, -32768}};
  fillscreen(7);
  const uint8_t* s = platform::screenpixels();
  for (int16_t type : types) {
    ExplosionClass e(0, 0, -1, 9);
    e.type = type;
    for (int16_t rad : radii) {
      for (auto [cx, cy] : centres) {
        SCOPED_TRACE(testing::Message() << "type " << type << " radius " << rad << " at " << cx << "," << cy);
        e.fastcircle(cx, cy, rad, 9);
        std::vector<int> coloured;
        for (int i = 0; i < W * H; ++i)
          if (s[i] == 9) coloured.push_back(i);
        const long untouched = W * H - static_cast<long>(coloured.size());
        ASSERT_EQ(std::count(s, s + W * H, 7), untouched);
        e.fastcircle(cx, cy, rad, 0);
        for (int i : coloured) ASSERT_EQ(s[i], 0) << "pixel " << i % W << "," << i / W;
        ASSERT_EQ(std::count(s, s + W * H, 7), untouched);
        for (int i : coloured) platform::putpixel(static_cast<int16_t>(i % W), static_cast<int16_t>(i / W), 7);
      }
    }
  }
}

}  // namespace
