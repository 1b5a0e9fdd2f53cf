// Tournaments through the game's entry: the table they print, that a seed
// repeats them, and a small check of the levels' strength.  With a fixed
// seed every tournament here plays out the same way each time; the margins
// are wide so that a better or worse player by a little does not break them.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "QUARV2SW.h"
#include "addon.h"
#include "harness.h"
#include "tournament.h"

namespace {

using computer::Level;
using computer::Standings;
using computer::TournamentSettings;

class TournamentTest : public GameTest {
 protected:
  Standings play(const TournamentSettings& t) {
    Standings s;
    std::string error;
    EXPECT_TRUE(computer::playtournament(t, quarvmain, s, false, error)) << error;
    platform::setbackend(&console);
    return s;
  }

  static TournamentSettings versus(Level one, Level two, unsigned long rounds, uint32_t seed) {
    TournamentSettings t;
    t.rounds = rounds;
    t.seats = {{1, one}, {2, two}};
    t.seeded = true;
    t.seed = seed;
    return t;
  }
};

TEST_F(TournamentTest, EveryPlayerMustBeAComputerPlayer) {
  struct Case {
    int players;
    std::vector<computer::Seat> seats;
    const char* says;  // nullptr: accepted
  };
  const Case cases[] = {
      {2, {{1, Level::easy}, {2, Level::hard}}, nullptr},
      {3, {{1, Level::easy}, {3, Level::hard}, {2, Level::random}}, nullptr},
      {3, {{1, Level::easy}, {3, Level::hard}}, "player 2 must be a computer player"},
      {2, {{1, Level::easy}, {2, Level::easy}, {4, Level::easy}}, "names player 4, but the tournament has 2"},
  };
  for (const Case& c : cases) {
    TournamentSettings t;
    t.players = c.players;
    t.seats = c.seats;
    std::string error;
    bool ok = computer::checktournament(t, error);
    EXPECT_EQ(ok, c.says == nullptr) << error;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST_F(TournamentTest, SeedRepeatsTheTournamentAndTheTableAddsUp) {
  TournamentSettings t = versus(Level::easy, Level::random, 6, 99);
  t.players = 3;
  t.seats.push_back({3, Level::normal});
  t.shape = 6;
  t.small = 60;
  t.big = 900;
  Standings a = play(t), b = play(t);
  EXPECT_EQ(a.wins, b.wins);
  EXPECT_EQ(a.nobody, b.nobody);
  EXPECT_EQ(a.lived, b.lived);
  unsigned long total = a.nobody;
  for (unsigned long w : a.wins) total += w;
  EXPECT_EQ(total, 6u);
  EXPECT_EQ(a.rounds, 6u);

  std::FILE* out = std::tmpfile();
  computer::printstandings(out, t, a, 2.0);
  std::rewind(out);
  char text[1024] = {};
  std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "Player 1 (easy): %lu wins\nPlayer 2 (random): %lu wins\nPlayer 3 (normal): %lu wins\nNobody won: %lu\n",
                a.wins[0], a.wins[1], a.wins[2], a.nobody);
  EXPECT_EQ(std::string(text).substr(0, std::strlen(expected)), expected);
  EXPECT_NE(std::string(text).find("\n6 rounds, 2.0 s, 3.0 rounds/s\n"), std::string::npos) << text;
}

TEST_F(TournamentTest, LevelsBeatTheLevelBelow) {
  struct Case {
    Level strong, weak;
    unsigned long rounds;
    unsigned long atleast;  // wins of the stronger, of all the rounds
  };
  // Expected with these seeds: about 90 % and more of the rounds.
  const Case cases[] = {
      {Level::easy, Level::random, 20, 14},
      {Level::normal, Level::easy, 12, 8},
      {Level::hard, Level::normal, 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(computer::levelname(c.strong));
    // Half of the rounds in each slot.
    Standings first = play(versus(c.strong, c.weak, c.rounds / 2, 2024));
    Standings second = play(versus(c.weak, c.strong, c.rounds / 2, 2025));
    EXPECT_GE(first.wins[0] + second.wins[1], c.atleast)
        << first.wins[0] << "+" << second.wins[1] << " against " << first.wins[1] << "+" << second.wins[0];
  }
}

TEST_F(TournamentTest, NormalPlayersLastTenSecondsAgainstThemselves) {
  Standings s = play(versus(Level::normal, Level::normal, 4, 7));
  for (double lived : s.lived) EXPECT_GE(lived / s.rounds, 10.0);
}

// Keys typed in a round are played `frames` frames late, as across
// machines: the round's keys go to the other machines first.
struct LateKeys : platform::Addon {
  int frames;
  bool open = false, replaying = false;
  int waits = 0;
  std::deque<std::pair<int, int16_t>> due;
  explicit LateKeys(int frames) : frames(frames) {}
  void graphics(bool o) override {
    open = o;
    due.clear();
  }
  bool typed(int16_t key) override {
    if (!open || replaying) return false;
    due.push_back({waits + 1 + frames, key});  // this wait is not counted yet
    return true;
  }
  void waited(uint16_t) override {
    ++waits;
    replaying = true;
    while (!due.empty() && due.front().first <= waits) {
      platform::typekey(due.front().second);
      due.pop_front();
    }
    replaying = false;
  }
};

TEST_F(TournamentTest, PlayersWhoseKeysArePlayedLateStillLastTenSeconds) {
  // Their first move shows how late their keys are played, and they plan
  // from where their point will be by then.
  LateKeys late(2);
  platform::addaddon(&late);
  for (Level level : {Level::normal, Level::hard}) {
    SCOPED_TRACE(computer::levelname(level));
    Standings s = play(versus(level, level, 4, 11));
    double lived = (s.lived[0] + s.lived[1]) / 2 / s.rounds;
    EXPECT_GE(lived, 10.0);
  }
  platform::removeaddon(&late);
}

}  // namespace
