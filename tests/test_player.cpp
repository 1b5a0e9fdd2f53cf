// The player's point: key stages, the speed model, moving and crashing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "harness.h"

namespace {

// Exercises player slot 0 without running a round. The fixture gives it colour 12 and the keys w,
// s, a, d, q and e, and puts it at (320, 240). Tests then write its step and timer fields or press
// keys, and check the state left behind. The key table stops after the key stage, so no step is
// taken and the timer changes by key presses alone. Later tests go on to move(), collision() and
// die(), reading results from the fields, the screen memory and the explosion list.
class PlayerTest : public GameTest {
 protected:
  PlayerClass& p = player[0];

  void SetUp() override {
    GameTest::SetUp();
    p.set(12, 'w', 's', 'a', 'd', 'q', 'e');
    p.startpos(320, 240);
  }

  // The default of 2 for left matters: with 1, a standing point is refused its first direction
  // key.
  void press(const char* keys, int16_t left = 2) {
    for (const char* k = keys; *k; ++k) p.action(*k, left);
  }

  // Pixels covered in each of n frames.
  std::vector<int> frames(int n) {
    std::vector<int> moved;
    for (int i = 0; i < n; ++i) {
      int16_t x = p.x, y = p.y;
      p.move();
      // A point moves along one axis at a time, so this sum is its pixel count; it does not show
      // the direction.
      moved.push_back(std::abs(p.x - x) + std::abs(p.y - y));
    }
    return moved;
  }
};

struct KeyCase {
  const char* name;
  int16_t xstep, ystep, turboleft;  // before the keys
  const char* keys;                 // pressed in one frame
  int16_t wantx, wanty, wantturbo;  // after them
};

// A timer above 0 shifts the step by one towards the pressed direction, one below 0 shifts it
// away, even when the course itself is kept. With ystep -3 and timer 100, "ssss" gives -2, -1, 0,
// and then, from standing, 2 + 1 = 3. The 30000 limit is tested before adding, so 29999 still
// becomes 30149, which fits in 16 bits.
const KeyCase keycases[] = {
    {"first direction key starts at 2", 0, 0, 0, "d", 2, 0, 0},
    {"key against the direction keeps the course", -2, 0, 0, "d", -2, 0, 0},
    {"turn from left to up", -2, 0, 0, "w", 0, -2, 0},
    {"own direction resets to 2 before the boost", 1, 0, 150, "d", 3, 0, 150},
    {"turbo while moving right", 2, 0, 0, "q", 3, 0, 150},
    {"three turbos in one frame", 2, 0, 0, "qqq", 3, 0, 450},
    {"turbo at 29999 still adds", 2, 0, 29999, "q", 3, 0, 30149},
    {"turbo at 30000 adds nothing", 3, 0, 30000, "q", 3, 0, 30000},
    {"slow while moving up", 0, -2, 0, "e", 0, -1, -150},
    {"slow at -29999 still subtracts", 0, -1, -29999, "e", 0, -1, -30149},
    {"slow at -30000 subtracts nothing", 0, -1, -30000, "e", 0, -1, -30000},
    {"slow during a boost ends it at the next step", 3, 0, 140, "e", 3, 0, 1},
    {"turbo during a brake ends it at the next step", 1, 0, -140, "q", 1, 0, -1},
    {"turbo while standing starts the timer only", 0, 0, 0, "q", 0, 0, 150},
    {"direction after turbo while standing is 3", 0, 0, 150, "s", 0, 3, 150},
    {"direction after slow while standing is 1", 0, 0, -150, "a", -1, 0, -150},
    {"turn carries a boost into the new direction", 3, 0, 100, "w", 0, -3, 100},
    {"turn carries a brake into the new direction", -1, 0, -100, "s", 0, 1, -100},
    {"against the direction during a boost slows", 0, -3, 100, "s", 0, -2, 100},
    {"three presses against a boost stop the point", 0, -3, 100, "sss", 0, 0, 100},
    {"a fourth sends it back at 3", 0, -3, 100, "ssss", 0, 3, 100},
    {"against the direction during a brake speeds up", 1, 0, -100, "aaa", 4, 0, -100},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyStages : public PlayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyStages, StepsAndTimerAfterTheKeys) {
  const KeyCase& c = GetParam();
  p.xstep = c.xstep;
  p.ystep = c.ystep;
  p.turboleft = c.turboleft;
  press(c.keys);
  EXPECT_EQ(p.xstep, c.wantx);
  EXPECT_EQ(p.ystep, c.wanty);
  EXPECT_EQ(p.turboleft, c.wantturbo);
}

INSTANTIATE_TEST_SUITE_P(Player, KeyStages, ::testing::ValuesIn(keycases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique, so two case names must not differ in punctuation alone. The
                           // cast is needed because isalnum is undefined for negative char values.
                           for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(PlayerTest, DirectionKeySetsHasmovedEvenWhenTheTurnIsRefused) {
  p.xstep = -2;
  EXPECT_EQ(p.action('d', 2), 1);
  EXPECT_EQ(p.hasmoved, 1);
  // Three frames of 2 pixels from 320 end at 314, which shows that the point kept going left.
  EXPECT_EQ(frames(3), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(p.x, 314);
}

TEST_F(PlayerTest, KeysThatAreNotBindingsChangeNothing) {
  press("d");
  PlayerClass before = p;
  for (int key : {0, int{'W'}, int{'D'}, 300, -1}) EXPECT_EQ(p.action(static_cast<int16_t>(key), 2), 1);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

TEST_F(PlayerTest, StandingPointIgnoresKeysOnceAloneAndForgetsItMoved) {
  p.hasmoved = 1;  // it pressed turbo, say, but never a direction
  EXPECT_EQ(p.action('d', 1), 0);
  EXPECT_EQ(p.xstep, 0);
  EXPECT_EQ(p.hasmoved, 0);
  // A moving point alone still steers.
  press("d");
  // The press before this used the default left of 2, so the point is already moving when it is
  // alone.
  EXPECT_EQ(p.action('w', 1), 1);
  EXPECT_EQ(p.ystep, -2);
}

TEST_F(PlayerTest, ActionWithKeyZeroReportsHasmovedOnly) {
  press("dq");
  PlayerClass before = p;
  EXPECT_EQ(p.action(0, 2), 1);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
}

// Pixel steps per frame under the speed model.
struct SpeedCase {
  const char* name;
  int16_t penalty;
  const char* keys;
  int nframes;
  std::vector<int> want;  // pixels per frame
};

TEST_F(PlayerTest, SpeedModel) {
  const SpeedCase cases[] = {
      {"normal", 0, "d", 3, {2, 2, 2}},
      {"boost of 150 steps: 50 frames at 3, then 2", 0, "dq", 52, {}},
      {"slow during a boost ends it within the next frame", 0, "dqe", 3, {2, 2, 2}},
      {"brake then turbo: the brake ends at the next step", 0, "deq", 3, {2, 2, 2}},
      {"brake: 150 steps at 1", 0, "de", 151, {}},
      {"handicap 5 at normal speed", 5, "d", 2, {7, 7}},
      {"handicap 5 while standing", 5, "", 2, {0, 0}},
      {"boost timer counts handicap steps too", 5, "dq", 20, {}},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    p.set(12, 'w', 's', 'a', 'd', 'q', 'e');
    // Every case runs right along row 240, so it starts near the left border and on a cleared
    // screen.
    p.startpos(20, 240);
    p.speedup(c.penalty);
    platform::clearpixels();
    press(c.keys);
    std::vector<int> want = c.want;
    if (want.empty()) {
      // Count the steps: the timer runs 150 pixel steps at the boosted or
      // braked magnitude, handicap steps included, then normal speed.
      int fast = std::string(c.keys).find('q') != std::string::npos ? 3 : 1;
      int timer = 150;
      for (int f = 0; f < c.nframes; ++f) {
        int moved = 0, step = timer > 0 ? fast : 2;
        while (moved < step + c.penalty) {
          ++moved;
          // The timer can run out in mid-frame, and the new step then extends that same frame.
          // Braked, frame 150 takes its one step, the limit rises to 2 and it covers 2 pixels.
          // With handicap 5 and a boost, 18 frames of 8 use 144 steps; frame 19 spends the last 6
          // and ends at 7.
          if (timer > 0 && --timer == 0) step = 2;
        }
        want.push_back(moved);
      }
    }
    EXPECT_EQ(frames(c.nframes), want);
  }
}

TEST_F(PlayerTest, BoostFramesAtThreeThenTwo) {
  press("dq");
  std::vector<int> moved = frames(52);
  EXPECT_EQ(std::count(moved.begin(), moved.begin() + 50, 3), 50);
  EXPECT_EQ(moved[50], 2);
  EXPECT_EQ(p.xstep, 2);
  EXPECT_EQ(p.turboleft, 0);
}

TEST_F(PlayerTest, BoostRunningOutAtMagnitudeOneStopsThePointThatFrame) {
  p.speedup(4);
  p.xstep = 1;  // slowed by presses against a boost
  p.turboleft = 1;
  // The limit starts at 1 + 4 = 5, but a step of 0 must end the loop at once: the handicap alone
  // never carries a point.
  p.move();
  EXPECT_EQ(p.x, 321);  // one step, the step became 0 and the loop ended
  EXPECT_EQ(p.xstep, 0);
}

TEST_F(PlayerTest, ReversedIntoOwnTrailCrashesInTheSameFrame) {
  press("w");
  frames(5);
  p.turboleft = 100;
  p.ystep = -3;
  EXPECT_EQ(p.collision(), 0);
  // Five frames at 2 left a trail from 239 up to 230. The fourth press turns the point downwards,
  // so its next pixel, 231, is already lit.
  press("ssss");
  EXPECT_EQ(p.ystep, 3);
  p.move();
  EXPECT_EQ(p.collision(), 1);
}

TEST_F(PlayerTest, MovePaintsEveryPixelAndNotesLitOnes) {
  // The lit pixel lies in the point's path and has to be noticed before it is painted over in
  // colour 12.
  platform::putpixel(321, 240, 9);
  press("d");
  p.speedup(2);
  p.move();  // 4 steps: the first is lit, the point goes on
  EXPECT_EQ(p.hitsomething, 1);
  EXPECT_EQ(p.x, 324);
  for (int16_t x = 321; x <= 324; ++x) EXPECT_EQ(platform::getpixel(x, 240), 12) << x;
  EXPECT_EQ(platform::getpixel(320, 240), 0);  // the start pixel is never painted
}

TEST_F(PlayerTest, HugeHandicapsEndTheFrame) {
  // The bound |step| + penalty wraps to 16 bits as on the original machine.
  press("d");
  p.speedup(32767);
  p.move();  // 2 + 32767 wraps negative: no step at all
  EXPECT_EQ(p.x, 320);
  p.speedup(32765);
  p.move();  // 32767 steps, far off the screen
  // 33087 does not fit in 16 bits and wraps to -32449, left of the screen, hence the collision.
  EXPECT_EQ(p.x, static_cast<int16_t>(320 + 32767));
  EXPECT_EQ(p.collision(), 1);
}

TEST_F(PlayerTest, CollisionAtTheEdges) {
  struct {
    int16_t x, y, want;
  } cases[] = {{0, 240, 0}, {639, 240, 0}, {-1, 240, 1}, {640, 240, 1},  {320, 0, 0},
               {320, 479, 0}, {320, -1, 1}, {320, 480, 1}, {-32768, 0, 1}, {32767, 479, 1}};
  for (const auto& c : cases) {
    p.startpos(c.x, c.y);
    EXPECT_EQ(p.collision(), c.want) << c.x << "," << c.y;
  }
  p.startpos(10, 10);
  // (10, 10) is well inside the screen, so only the flag can cause this collision.
  p.hitsomething = 1;
  EXPECT_EQ(p.collision(), 1);
}

TEST_F(PlayerTest, BurstCentresAroundTheLastPosition) {
  p.startpos(5, 5);
  p.die();
  ASSERT_EQ(explosions, 5);
  // The outer four lie 20 pixels away diagonally and are not clipped, so -15 is expected. The
  // order of the rows is checked too.
  const int16_t want[5][2] = {{5, 5}, {25, 25}, {25, -15}, {-15, 25}, {-15, -15}};
  ExplosionClass* e = top;
  for (const auto& w : want) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, w[0]);
    EXPECT_EQ(e->y, w[1]);
    EXPECT_EQ(e->innerrad, -35);
    EXPECT_EQ(e->color, 12);
    e = e->p;
  }
  EXPECT_EQ(e, nullptr);
}

}  // namespace
