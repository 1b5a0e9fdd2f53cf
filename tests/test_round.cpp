// Whole rounds through game(): start positions come from a scripted random
// source, keys from the scripted keyboard, and what happened is read back
// from the record file the round writes.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "harness.h"

namespace {

class RoundTest : public GameTest {
 protected:
  std::deque<int16_t> randoms;
  std::string path;

  void SetUp() override {
    GameTest::SetUp();
    platform::setrandomsource([this] {
      if (randoms.empty()) return int16_t{0};  // 0 never sets off a random explosion
      int16_t v = randoms.front();
      randoms.pop_front();
      return v;
    });
    char name[] = "/tmp/quarv-round-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    path = name;
    std::snprintf(recordname, sizeof recordname, "%s", path.c_str());
  }

  void TearDown() override {
    std::remove(path.c_str());
    GameTest::TearDown();
  }

  void place(std::initializer_list<std::pair<int, int>> positions) {
    for (auto [x, y] : positions) {
      randoms.push_back(rawfor(x, 640));
      randoms.push_back(rawfor(y, 480));
    }
  }

  // Milliseconds on the fake clock from the start of game() to the end of
  // the wait of frame n, when that frame's keys are read.
  uint32_t framekeys(int n) const { return openingms(players) + static_cast<uint32_t>(n * 7); }

  std::string record() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A round as the match loop plays it: the arena and players set up, then
  // the round itself.
  int16_t playround() {
    EXPECT_EQ(startup(), 1);
    int16_t result = game();
    closedown();
    return result;
  }

  std::vector<long> numbers() const {
    std::istringstream in(record());
    std::vector<long> out;
    long v;
    while (in >> v) out.push_back(v);
    return out;
  }

  // The recorded deaths: frame and colour of each burst's first explosion.
  std::vector<std::pair<long, long>> bursts() const {
    std::vector<long> n = numbers();
    std::vector<std::pair<long, long>> out;
    size_t i = 1 + 2 * static_cast<size_t>(n[0]) + 5;
    int inburst = 0;
    while (i + 1 < n.size()) {
      if (n[i + 1] == 300) {
        if (n[i + 4] == -35 && inburst++ % 5 == 0) out.push_back({n[i], n[i + 5]});
        i += 7;
      } else {
        i += 2;
      }
    }
    return out;
  }
};

TEST_F(RoundTest, LowerSlotTakesTheSharedPixelAndTheOtherDies) {
  recording = 1;
  place({{100, 240}, {104, 240}});
  console.typeafter(framekeys(1), "d4y");  // 'y' is player 4's, not in the game
  EXPECT_EQ(playround(), 0);
  // Player 2 (colour 9) stepped onto 102, which player 1 had just painted;
  // player 1 runs into player 2's trail the frame after.
  EXPECT_EQ(bursts(), (std::vector<std::pair<long, long>>{{257, 9}, {258, 12}}));
  std::string r = record();
  EXPECT_EQ(r.substr(0, 43), "2 100 240 104 240 0 0 0 0 0 257 100 257 52 ");
  EXPECT_EQ(r.substr(43, 10), "257 121 25");  // the key nobody owns is recorded all the same
  EXPECT_EQ(r.find("257 300 102 240 -35 9 0 257 300 122 260 -35 9 0 "), 51u);
  EXPECT_EQ(r.back(), ' ');
  EXPECT_EQ(r.find('\n'), std::string::npos);
}

TEST_F(RoundTest, DeathsInTheSameFrameLeaveNobody) {
  recording = 1;
  place({{150, 240}, {489, 240}});
  console.typeafter(framekeys(1), "a6");
  EXPECT_EQ(playround(), 0);
  // Both reach the border in frame 75, player 1's burst first.
  EXPECT_EQ(bursts(), (std::vector<std::pair<long, long>>{{256 + 75, 12}, {256 + 75, 9}}));
}

TEST_F(RoundTest, LoneSurvivorWhoNeverSteeredWinsNothingAfterTheExplosionsEnd) {
  place({{150, 240}, {489, 240}});
  console.typeafter(framekeys(1), "a");
  console.typeafter(80 * 7, "6");  // too late: the last point left may not start
  EXPECT_EQ(playround(), 255);
  EXPECT_EQ(player[1].xstep, 0);
  // Death in frame 75, its explosions take 35 steps from that frame on.
  EXPECT_EQ(console.delays, openingwaits(2) + 75 + 34);
  EXPECT_EQ(explosions, 0);
}

TEST_F(RoundTest, LastPlayerCanStillDieWhileExplosionsRunOut) {
  place({{150, 240}, {560, 240}});
  console.typeafter(framekeys(1), "a");
  console.typeafter(60 * 7, "6");  // player 2 goes right at frame 61, the border 40 frames on
  EXPECT_EQ(playround(), 0);
}

TEST_F(RoundTest, SurvivorWhoSteeredWins) {
  place({{150, 240}, {300, 400}});
  console.typeafter(framekeys(1), "a8");
  EXPECT_EQ(playround(), 2);
}

TEST_F(RoundTest, KeysTypedBeforeTheRoundAreNeverSeenNorRecorded) {
  recording = 1;
  place({{150, 240}, {489, 240}});
  console.typeafter(0, "6");                  // during the opening explosions
  console.typeafter(framekeys(1), "a");
  EXPECT_EQ(playround(), 255);
  EXPECT_EQ(record().substr(0, 35), "2 150 240 489 240 0 0 0 0 0 257 97 ");
}

TEST_F(RoundTest, HeaderHoldsEveryPlayerAndAllFourHandicaps) {
  recording = 1;
  for (int16_t count : {2, 3, 4}) {
    SCOPED_TRACE(count);
    console = platform::ScriptedBackend();
    players = count;
    explosiontype = 3;
    penalize[2] = 7;
    player[2].speedup(7);
    place({{150, 240}, {489, 240}, {320, 50}, {320, 430}});
    randoms.resize(static_cast<size_t>(2 * count));
    console.typeafter(framekeys(1), "a");
    console.typeafter(7, "6");
    console.typeafter(7, "p");
    console.typeafter(7, "h");
    playround();
    std::vector<long> n = numbers();
    ASSERT_GT(n.size(), static_cast<size_t>(6 + 2 * count));
    EXPECT_EQ(n[0], count);
    EXPECT_EQ(n[static_cast<size_t>(1 + 2 * count)], 3);
    EXPECT_EQ(std::vector<long>(n.begin() + 2 + 2 * count, n.begin() + 6 + 2 * count),
              (std::vector<long>{0, 0, 7, 0}));
    EXPECT_EQ(n[static_cast<size_t>(6 + 2 * count)], 257);  // the first event
  }
}

TEST_F(RoundTest, EveryRecordedRoundReplacesTheLast) {
  recording = 1;
  for (int x : {150, 160, 170}) {
    place({{x, 240}, {489, 240}});
    console.typeafter(framekeys(1), "a");
    playround();
    console = platform::ScriptedBackend();
  }
  EXPECT_EQ(record().substr(0, 18), "2 170 240 489 240 ");
}

TEST_F(RoundTest, RecordThatCannotBeCreatedLeavesTheRoundUnrecorded) {
  recording = 1;
  std::snprintf(recordname, sizeof recordname, "/nonexistent-dir/GAME1.QRV");
  place({{150, 240}, {300, 400}});
  console.typeafter(framekeys(1), "a8");
  EXPECT_EQ(playround(), 2);
  EXPECT_EQ(recordfailed, 1);
  EXPECT_EQ(recording, 1);
  EXPECT_EQ(recordfile, nullptr);
}

TEST_F(RoundTest, FullDiskIsNoticedAtTheEndOfTheRound) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  recording = 1;
  std::snprintf(recordname, sizeof recordname, "/dev/full");
  place({{150, 240}, {300, 400}});
  console.typeafter(framekeys(1), "a8");
  EXPECT_EQ(playround(), 2);
  EXPECT_EQ(recordfailed, 1);
}

// Once the keyboard is at its end, a round in which no point moves can
// never end: it ends as end of input at a prompt does, with the record
// closed and whole.  A point that still moves plays the round to its end.
TEST_F(RoundTest, EndOfInputEndsARoundInWhichNobodyMoves) {
  struct Case {
    const char* keys;  // typed in the first frame, then the keyboard ends
    bool ends;         // true: the round ends as end of input does
    const char* events;
  };
  const Case cases[] = {
      {"", true, ""},
      {"x", true, "257 120 "},         // no player's key
      {"wqsss", true, "257 119 257 113 257 115 257 115 257 115 "},  // braked to a stop by its own keys
      {"a", false, nullptr},           // runs into the left border
      {"wq", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console = platform::ScriptedBackend();
    console.inputends = true;
    if (*c.keys) console.typeafter(framekeys(1), c.keys);
    recording = 1;
    place({{150, 240}, {300, 400}});
    ASSERT_EQ(startup(), 1);
    if (c.ends) {
      EXPECT_THROW(game(), EndOfInput);
      EXPECT_EQ(recordfile, nullptr);
      EXPECT_EQ(record(), std::string("2 150 240 300 400 0 0 0 0 0 ") + c.events);
    } else {
      EXPECT_EQ(game(), 255);
      EXPECT_EQ(explosions, 0);
    }
    closedown();
    freeexplosions();
  }
}

TEST_F(RoundTest, OpeningExplosionsAreGoneAndRecordNothing) {
  recording = 1;
  place({{320, 240}, {100, 100}});
  console.typeafter(framekeys(1), "a");
  playround();
  std::vector<long> n = numbers();
  // Nothing but the header and the key before player 1's burst.
  EXPECT_EQ(n[10], 257);
  EXPECT_EQ(n[11], 'a');
  EXPECT_EQ(n[13], 300);
  EXPECT_EQ(recording, 1);
}

}  // namespace
