// What the computer players see: screens drawn by the game's own
// explosions and points, read back through the arena alone and compared
// with where the game put things.
#include <vector>

#include "arena.h"
#include "harness.h"

namespace {

using computer::Arena;

class ArenaTest : public GameTest {
 protected:
  Arena arena;

  void SetUp() override {
    GameTest::SetUp();
    arena.begin();
    platform::setcolor(15);
    platform::rectangle(0, 0, 639, 479);
  }

  bool look(uint16_t ms) { return arena.look(platform::screenpixels(), ms); }

  // One opening explosion as the round's start runs it: a step, and the
  // 3 ms pause after every step but the last.
  void opening(int x, int y, int16_t colour) {
    ExplosionClass e(static_cast<int16_t>(x), static_cast<int16_t>(y), -50, colour);
    while (e.go()) look(3);
  }

  // Players placed and their openings run, then the first frame's wait.
  void startround(const std::vector<std::pair<int, int>>& starts, uint16_t delay = 7) {
    for (size_t i = 0; i < starts.size(); ++i) {
      player[i].set(playcolor[i], "w8py"[i], "s5;h"[i], "a4lg"[i], "d6'j"[i], "q7ot"[i], "e9[u"[i]);
      player[i].startpos(static_cast<int16_t>(starts[i].first), static_cast<int16_t>(starts[i].second));
      opening(starts[i].first, starts[i].second, playcolor[i]);
    }
    players = static_cast<int16_t>(starts.size());
    ASSERT_TRUE(look(delay)) << "the first frame";
  }

  // One frame of the round as the game plays it after the keys: moves,
  // crashes and bursts, explosions; then the next frame's wait.
  void frame(const std::string& keys = "") {
    for (char k : keys)
      for (int i = 0; i < players; ++i) player[i].action(k, 2);
    for (int i = 0; i < players; ++i)
      if (!dead[i]) player[i].move();
    for (int i = 0; i < players; ++i) {
      if (!dead[i] && player[i].collision()) {
        dead[i] = true;
        player[i].die();
      }
    }
    moveexplosions();
    look(7);
  }

  bool dead[4] = {false, false, false, false};
};

TEST_F(ArenaTest, StartIsTheCentreOfTheOpeningExplosionInEveryShape) {
  const std::pair<int, int> starts[] = {{100, 100}, {0, 0},   {639, 479}, {0, 240}, {320, 0},
                                        {1, 478},   {638, 1}, {3, 200},   {320, 477}};
  for (int shape = 0; shape <= 5; ++shape) {
    for (auto [x, y] : starts) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " at " << x << "," << y);
      platform::clearpixels();
      arena.begin();
      explosiontype = static_cast<int16_t>(shape);
      arena.setshape(shape);  // as the menu shows it
      opening(x, y, 9);
      EXPECT_TRUE(arena.player(1).ingame);
      EXPECT_EQ(arena.player(1).x, x);
      EXPECT_EQ(arena.player(1).y, y);
      EXPECT_FALSE(arena.player(0).ingame) << "no opening in its colour";
      EXPECT_TRUE(look(7)) << "nothing of any colour left: the first frame";
    }
  }
}

TEST_F(ArenaTest, PauseBeforeAnOpeningThatShowsLateIsNoFirstFrame) {
  // Were an opening explosion's first step to show nothing, the pause after
  // it would look like the first frame when the game delay is the 3 ms of
  // the openings; the next explosion's rings show that it was not.
  player[0].set(12, 'w', 's', 'a', 'd', 'q', 'e');
  opening(200, 200, 12);
  EXPECT_TRUE(look(3)) << "looks like the first frame";
  ExplosionClass second(400, 300, -50, 9);
  second.go();
  EXPECT_FALSE(look(3));
  EXPECT_TRUE(arena.falsestart());
  EXPECT_FALSE(arena.inframes());
  while (second.go()) look(3);
  EXPECT_TRUE(look(3));
  EXPECT_FALSE(arena.falsestart());
  EXPECT_EQ(arena.player(1).x, 400);
  EXPECT_EQ(arena.player(1).y, 300);
  EXPECT_EQ(arena.frame(), 1u);
}

TEST_F(ArenaTest, FollowsEachPointFrameByFrame) {
  startround({{200, 200}, {400, 300}});
  player[0].speedup(3);  // a handicap shows as a faster point
  struct Step {
    const char* keys;
    int frames;
  };
  // Player 1: right, boosted, up, braked; player 2: left, down, a turn
  // refused against its way.
  const Step steps[] = {{"d4", 5}, {"q", 4}, {"w5", 6}, {"e6", 5}, {"a4", 3}};
  for (const Step& s : steps) {
    for (int f = 0; f < s.frames; ++f) {
      frame(f == 0 ? s.keys : "");
      for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "player " << i + 1 << " after " << s.keys << " frame " << f);
        const computer::Sighting& seen = arena.player(i);
        ASSERT_TRUE(seen.started);
        EXPECT_TRUE(seen.alive);
        EXPECT_EQ(seen.x, player[i].x);
        EXPECT_EQ(seen.y, player[i].y);
        int dx = player[i].xstep, dy = player[i].ystep;
        int dir = dx < 0 ? computer::LEFT : dx > 0 ? computer::RIGHT : dy < 0 ? computer::UP : computer::DOWN;
        EXPECT_EQ(seen.dir, dir);
      }
    }
  }
  player[0].speedup(0);
}

TEST_F(ArenaTest, StandingPointsStayAtTheirStart) {
  startround({{50, 60}, {500, 400}});
  for (int f = 0; f < 10; ++f) frame();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(arena.player(i).started);
    EXPECT_EQ(arena.player(i).x, player[i].x);
  }
}

TEST_F(ArenaTest, BurstIsSeenAsTheDeathInTheFrameItHappened) {
  for (int shape : {0, 2, 4, 5}) {
    SCOPED_TRACE(shape);
    platform::clearpixels();
    platform::setcolor(15);
    platform::rectangle(0, 0, 639, 479);
    arena.begin();
    freeexplosions();
    dead[0] = dead[1] = false;
    explosiontype = static_cast<int16_t>(shape);
    arena.setshape(shape);
    startround({{10, 100}, {300, 300}});
    frame("a4");  // player 1 runs into the border, or out through a gap its opening cut
    uint32_t crash = 0;
    for (int f = 0; f < 10; ++f) {
      if (dead[0] && !crash) crash = arena.frame() - 1;
      frame();
    }
    ASSERT_TRUE(dead[0]);
    EXPECT_FALSE(arena.player(0).alive);
    EXPECT_EQ(arena.player(0).diedat, crash);
    EXPECT_TRUE(arena.player(1).alive) << "the other goes on";
    EXPECT_EQ(arena.player(1).x, player[1].x);
  }
}

TEST_F(ArenaTest, YellowExplosionIsSeenWhereItWentOffAndHowLongItLasts) {
  startround({{100, 100}, {500, 100}});
  frame();
  createexp(320, 300, -20, 14);
  moveexplosions();
  look(7);
  std::vector<computer::Blast> yellow;
  for (const computer::Blast& b : arena.blasts())
    if (b.colour == 14) yellow.push_back(b);
  ASSERT_EQ(yellow.size(), 1u);
  EXPECT_EQ(yellow[0].x, 320);
  EXPECT_EQ(yellow[0].y, 300);
  EXPECT_EQ(yellow[0].born, arena.frame());
  EXPECT_EQ(yellow[0].steps, 0) << "nobody can tell yet";
  // Once its erasing ring has wiped the middle, the length shows, to a step.
  for (int f = 0; f < 10; ++f) frame();
  int steps = 0;
  for (const computer::Blast& b : arena.blasts())
    if (b.colour == 14) steps = b.steps;
  EXPECT_GE(steps, 20);
  EXPECT_LE(steps, 22);
}

TEST_F(ArenaTest, CellsAreLitWhereAnyOfTheirPixelsIs) {
  startround({{100, 100}, {500, 100}});
  platform::putpixel(321, 242, 3);
  frame();
  const uint8_t* cells = arena.cells();
  EXPECT_TRUE(cells[computer::cellof(320, 240)]);
  EXPECT_TRUE(cells[computer::cellof(323, 243)]) << "the same cell";
  EXPECT_FALSE(cells[computer::cellof(324, 240)]);
  EXPECT_TRUE(cells[computer::cellof(0, 0)]) << "the border";
  EXPECT_TRUE(cells[computer::cellof(0, 0) - 1]) << "the ring outside the screen";
  platform::putpixel(321, 242, 0);
  frame();
  EXPECT_FALSE(arena.cells()[computer::cellof(320, 240)]) << "wiped again";
}

}  // namespace
