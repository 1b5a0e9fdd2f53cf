// The match loop through quarvmain(): a scripted person answers the menu and
// the play-again prompt and steers in every round, and the reports between
// the rounds are read back from the console byte for byte.
//
// Chance comes from queues.  Each round has its own, for the start
// positions; once they are drawn the round gets 0, which never sets off a
// random explosion.  On the text console the game draws only for the result
// messages, from a queue of their own.
#include <unistd.h>

#include <climits>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;

const char* const SCOREHEAD = "\n\nThe current score:\n";
const char* const PROMPT = "\n\nDo you want to play again or change options (Y/n/c)? ";

std::string scorerows(int w1, int w2, int w3, int w4) {
  return "Player 1 (Red)       : " + std::to_string(w1) + " wins\n" +
         "Player 2 (Dark Blue) : " + std::to_string(w2) + " wins\n" +
         "Player 3 (Light Blue): " + std::to_string(w3) + " wins\n" +
         "Player 4 (Green)     : " + std::to_string(w4) + " wins\n";
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What the console showed after each clear screen: the menu first, then the
// report of every round.
std::vector<std::string> screens(const std::string& output) {
  std::vector<std::string> out;
  size_t at = output.find('\f');
  while (at != std::string::npos) {
    size_t next = output.find('\f', at + 1);
    out.push_back(output.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return out;
}

// What a round can end in, as the script arranges it.
constexpr int NOBODY = 0;
constexpr int LONESURVIVOR = 255;

// The scripted keyboard of the tests.  A match that goes on long after its
// script has run out (a round nobody steers in never ends) stops with RunAway
// instead of hanging the tests.
class BoundedConsole : public platform::ScriptedBackend {
 public:
  struct RunAway {};
  int opens = INT_MAX;  // the graphics screen opens this many times, then fails
  bool showgraphics() override {
    if (graphicsopened >= opens) return false;
    return ScriptedBackend::showgraphics();
  }
  void delay(uint16_t ms) override {
    ScriptedBackend::delay(ms);
    if (now > 10 * 60 * 1000) throw RunAway();  // ten minutes on the fake clock
  }
};

class MatchTest : public GameTest {
 protected:
  BoundedConsole console;  // in place of the harness's own
  std::vector<std::deque<int16_t>> arenas;  // one per round
  std::deque<int16_t> console_draws;

  void SetUp() override {
    GameTest::SetUp();
    platform::setbackend(&console);
    platform::setrandomsource([this] {
      size_t round = static_cast<size_t>(console.graphicsopened);
      if (!console.graphicsshown) return take(console_draws);
      return round <= arenas.size() ? take(arenas[round - 1]) : int16_t{0};
    });
  }

  static int16_t take(std::deque<int16_t>& q) {
    if (q.empty()) return int16_t{0};
    int16_t v = q.front();
    q.pop_front();
    return v;
  }

  // Scripts one round of `count` players that ends in `outcome`: a winner's
  // number, NOBODY or LONESURVIVOR.  The winner starts in the middle and
  // heads up, far from anything for the rest of the round; the lone
  // survivor stands there and never steers; everybody else starts three
  // pixels from the left border and runs into it.  The keys come in the
  // round's first frame, after the opening explosions.
  void round(int count, int outcome) {
    static const char leftkeys[] = "a4lg";
    static const char upkeys[] = "w8py";
    std::string keys;
    std::deque<int16_t>& arena = arenas.emplace_back();
    for (int slot = 0; slot < count; ++slot) {
      bool survivor = slot + 1 == outcome || (outcome == LONESURVIVOR && slot == 0);
      int x = survivor ? 320 : 3;
      int y = survivor ? 240 : 60 + 120 * slot;
      arena.push_back(rawfor(x, 640));
      arena.push_back(rawfor(y, 480));
      if (!survivor) keys += leftkeys[slot];
      else if (outcome != LONESURVIVOR) keys += upkeys[slot];
    }
    console.typeafter(openingms(count) + 7, keys);
  }

  // The menu's answers that set the number of players and start playing.
  void startwith(int count) {
    if (count != 2) console.type("1").type(std::to_string(count) + "\n");
    console.type("9");
  }

  int run(std::vector<const char*> args = {"quarv"}) {
    args.push_back(nullptr);
    return quarvmain(static_cast<int>(args.size()) - 1, const_cast<char**>(args.data()));
  }

  std::string lastscreen() const { return screens(console.output).back(); }
};

// ---------------------------------------------------------------- results

TEST_F(MatchTest, WinnerIsAnnouncedAndScoredWithoutADraw) {
  for (int winner : {1, 2, 3, 4}) {
    SCOPED_TRACE(winner);
    console = BoundedConsole();
    arenas.clear();
    console_draws = {rawfor(4, 10)};
    startwith(4);
    round(4, winner);
    console.type("n");
    EXPECT_EQ(run(), 1);
    int w[4] = {0, 0, 0, 0};
    w[winner - 1] = 1;
    EXPECT_EQ(lastscreen(), "Player " + std::to_string(winner) + " won!" + SCOREHEAD +
                                scorerows(w[0], w[1], w[2], w[3]) + "\nPlayer " + std::to_string(winner) +
                                " is being penalized by 1 units." + PROMPT + "n");
    EXPECT_EQ(console_draws.size(), 1u);  // nothing drawn for a winner
  }
}

TEST_F(MatchTest, RoundsWithoutAWinnerDrawTheirMessage) {
  struct Case {
    int outcome;
    int k;
    const char* message;
  };
  const Case cases[] = {
      {LONESURVIVOR, 0, "Moving is usually a good idea...  Makes the game interesting..."},
      {LONESURVIVOR, 1, "Nobody won.  That's right, NOBODY.  The idea isn't mere survival..."},
      {LONESURVIVOR, 2, "Someone is a wimp..."},
      {LONESURVIVOR, 5, "Someone is a wimp..."},
      {LONESURVIVOR, 9, "Someone is a wimp..."},
      {NOBODY, 0, "Fools, all of you..."},
      {NOBODY, 1, "Nobody won."},
      {NOBODY, 2, " ... morons ..."},
      {NOBODY, 3, "Nobody won."},
      {NOBODY, 4, "<snicker snicker>  All gone."},
      {NOBODY, 5, "No survivors."},
      {NOBODY, 6, "Nobody won."},
      {NOBODY, 9, "Nobody won."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.outcome << ", k " << c.k);
    console = BoundedConsole();
    arenas.clear();
    console_draws = {rawfor(c.k, 10), rawfor(7, 10)};
    startwith(2);
    round(2, c.outcome);
    console.type("n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(lastscreen(), std::string(c.message) + SCOREHEAD + scorerows(0, 0, 0, 0) + PROMPT + "n");
    EXPECT_EQ(console_draws.size(), 1u);  // exactly one draw
  }
}

TEST_F(MatchTest, DrawForTheMessageIsRandomTimesTenOver32768) {
  // The edges of k = 0 and k = 1: 3276 x 10 / 32768 is 0, 3277 x 10 / 32768 is 1.
  const std::pair<int16_t, const char*> cases[] = {
      {0, "Fools, all of you..."},
      {3276, "Fools, all of you..."},
      {3277, "Nobody won."},
      {32767, "Nobody won."},
  };
  for (auto [raw, message] : cases) {
    SCOPED_TRACE(raw);
    console = BoundedConsole();
    arenas.clear();
    console_draws = {raw};
    startwith(2);
    round(2, NOBODY);
    console.type("n");
    run();
    EXPECT_EQ(lastscreen().substr(0, lastscreen().find('\n')), message);
  }
}

TEST_F(MatchTest, RecordThatCannotBeCreatedIsReportedBeforeTheResult) {
  fs::path home = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "quarv-match-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::current_path(pattern);
  fs::create_directory("BAD.QRV");  // a directory where the record file should go

  console.type("5").type("y").type("bad\n");
  startwith(2);
  round(2, 1);
  console.type("n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(lastscreen(), std::string("Could not open file BAD.QRV\n\nPlayer 1 won!") + SCOREHEAD +
                              scorerows(1, 0, 0, 0) + "\nPlayer 1 is being penalized by 1 units." + PROMPT +
                              "n");

  fs::current_path(home);
  fs::remove_all(pattern);
}

// ---------------------------------------------------------------- score and handicap

TEST_F(MatchTest, ScoreAndHandicapAfterASeriesOfRounds) {
  struct Case {
    std::vector<int> winners;
    int wins[4];
    std::string handicaplines;
    int16_t handicaps[4];
  };
  const Case cases[] = {
      // More than all the others together: the excess.
      {{1, 2, 1, 1}, {3, 1, 0, 0}, "\nPlayer 1 is being penalized by 2 units.", {2, 0, 0, 0}},
      // As many as all the others together, ahead of each (2, 1, 1, 0) or level
      // with one (2, 2, 0, 0): no handicap.
      {{1, 2, 3, 1}, {2, 1, 1, 0}, "", {0, 0, 0, 0}},
      {{1, 2, 1, 2}, {2, 2, 0, 0}, "", {0, 0, 0, 0}},
      // The others are counted round from each player: player 4 against 1, 2, 3.
      {{4, 4}, {0, 0, 0, 2}, "\nPlayer 4 is being penalized by 2 units.", {0, 0, 0, 2}},
      {{2, 3, 3, 3, 3}, {0, 1, 4, 0}, "\nPlayer 3 is being penalized by 3 units.", {0, 0, 3, 0}},
      // Rounds nobody won count for nobody.
      {{1, NOBODY, LONESURVIVOR}, {1, 0, 0, 0}, "\nPlayer 1 is being penalized by 1 units.", {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.winners));
    console = BoundedConsole();
    arenas.clear();
    startwith(4);
    for (size_t i = 0; i < c.winners.size(); ++i) {
      round(4, c.winners[i]);
      console.type(i + 1 < c.winners.size() ? "y" : "n");
    }
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(console.graphicsopened, static_cast<int>(c.winners.size()));
    std::string last = lastscreen();
    std::string report =
        SCOREHEAD + scorerows(c.wins[0], c.wins[1], c.wins[2], c.wins[3]) + c.handicaplines + PROMPT + "n";
    ASSERT_GE(last.size(), report.size());
    EXPECT_EQ(last.substr(last.size() - report.size()), report);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(penalize[i], c.handicaps[i]) << "player " << i + 1;
      EXPECT_EQ(player[i].penalty, c.handicaps[i]) << "player " << i + 1;
    }
  }
}

TEST_F(MatchTest, ScoreListsFourPlayersAndKeepsWinsWhenFewerPlay) {
  // Player 3 wins with three in the game; then two play, and player 3 keeps
  // the win and is still weighed for a handicap.
  startwith(3);
  round(3, 3);
  console.type("c").type("1").type("2\n").type("9");
  round(2, 1);
  console.type("n");
  EXPECT_EQ(run(), 1);
  std::vector<std::string> s = screens(console.output);
  EXPECT_EQ(s.back(), std::string("Player 1 won!") + SCOREHEAD + scorerows(1, 0, 1, 0) + PROMPT + "n");
  EXPECT_EQ(count(console.output, "Player 3 is being penalized by 1 units."), 1u);
}

TEST_F(MatchTest, MenuHandicapLastsOneRound) {
  console.type("7").type("2\n").type("5\n");
  startwith(2);
  round(2, 1);
  console.type("n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(penalize[1], 0);
  EXPECT_EQ(player[1].penalty, 0);
  EXPECT_EQ(penalize[0], 1);
  EXPECT_EQ(player[0].penalty, 1);
}

// ---------------------------------------------------------------- the prompt

TEST_F(MatchTest, AnyKeyButNOrCPlaysAgainAtOnce) {
  const std::pair<std::vector<int16_t>, std::string> cases[] = {
      {{'Y'}, "Y"}, {{'y'}, "y"}, {{13}, ""}, {{'x'}, "x"}, {{' '}, " "}, {{27}, ""},
  };
  for (const auto& [key, echo] : cases) {
    SCOPED_TRACE(key[0]);
    console = BoundedConsole();
    arenas.clear();
    startwith(2);
    round(2, 1);
    console.typecodes(key);
    round(2, 2);
    console.type("n");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(console.graphicsopened, 2);
    EXPECT_EQ(count(console.output, "Pick an option"), 1u);  // the menu only at the start
    // The answer's echo, then straight into the next round.
    EXPECT_NE(console.output.find(PROMPT + echo + "\fPlayer 2 won!"), std::string::npos);
    EXPECT_EQ(lastscreen(), std::string("Player 2 won!") + SCOREHEAD + scorerows(1, 1, 0, 0) + PROMPT + "n");
  }
}

TEST_F(MatchTest, ExitStatuses) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // after the first round
    int status;
    int rounds;
    int menus;
  };
  const Case cases[] = {
      {"n", {"n"}, 1, 1, 1},
      {"N", {"N"}, 1, 1, 1},
      {"c, then quit", {"c", "0"}, 1, 1, 2},
      {"C, then quit", {"C", "0"}, 1, 1, 2},
      {"c, then play", {"c", "9", "", "n"}, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console = BoundedConsole();
    arenas.clear();
    startwith(2);
    round(2, 1);
    for (const std::string& a : c.answers) {
      if (a.empty()) round(2, 2);
      else console.type(a);
    }
    EXPECT_EQ(run(), c.status);
    EXPECT_EQ(console.graphicsopened, c.rounds);
    EXPECT_EQ(count(console.output, "Pick an option"), static_cast<size_t>(c.menus));
  }
}

TEST_F(MatchTest, QuitFromTheFirstMenuEndsWithZeroAndNoRound) {
  console.type("0");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.graphicsopened, 0);
  EXPECT_EQ(count(console.output, "The current score"), 0u);
}

TEST_F(MatchTest, CommandLineRecordSkipsTheMenuAndEndsWithZero) {
  EXPECT_EQ(run({"quarv", "NOSUCH"}), 0);
  EXPECT_EQ(count(console.output, "Pick an option"), 0u);
  EXPECT_NE(console.output.find("NOSUCH"), std::string::npos);  // playback said what it could not open
  EXPECT_EQ(count(console.output, "The current score"), 0u);
}

TEST_F(MatchTest, KeysTypedDuringThePauseAreNotTheAnswer) {
  startwith(2);
  round(2, 1);  // ends 36 frames after the opening explosions
  console.typeafter(1000, "n");  // in the two seconds after the report
  console.type("y");
  round(2, 2);
  console.type("n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.graphicsopened, 2);
  EXPECT_EQ(screens(console.output)[1].substr(0, 14), "Player 1 won!\n");
  EXPECT_NE(console.output.find(std::string(PROMPT) + "y\f"), std::string::npos);
}

TEST_F(MatchTest, EndOfInputAtThePromptEndsTheProgram) {
  startwith(2);
  round(2, 1);
  EXPECT_THROW(run(), EndOfInput);
  EXPECT_EQ(console.output.substr(console.output.size() - std::string(PROMPT).size()), PROMPT);
  EXPECT_EQ(console.graphicsopened, 1);
}

TEST_F(MatchTest, EndOfInputEndsWithStatusZero) {
  startwith(2);
  round(2, 1);
  EXPECT_EXIT(
      {
        platform::setendofinput({});
        run();
      },
      testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- graphics

TEST_F(MatchTest, GraphicsThatFailToOpenEndWithZeroAfterAKey) {
  for (int opens : {0, 1}) {
    SCOPED_TRACE(opens);
    for (bool keytyped : {true, false}) {
      console = BoundedConsole();
      arenas.clear();
      console.opens = opens;
      startwith(2);
      if (opens) {
        round(2, 1);
        console.type("y");
      }
      if (keytyped) {
        console.type("x");
        EXPECT_EQ(run(), 0);
      } else {
        EXPECT_THROW(run(), EndOfInput);  // it waits for the key
      }
      const std::string tail = "Problem with graphics.";
      ASSERT_GE(console.output.size(), tail.size());
      EXPECT_EQ(console.output.substr(console.output.size() - tail.size()), tail);
      EXPECT_EQ(count(console.output, "Player 1 won!"), static_cast<size_t>(opens));
      EXPECT_EQ(console.graphicsopened, opens);
    }
  }
}

}  // namespace
