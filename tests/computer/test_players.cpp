// Computer players in whole matches through the game's entry, on the
// scripted console: what they type and when, what the record of their
// round holds, and that a seed makes it all repeat.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PLAYDEMO.h"
#include "computer.h"
#include "harness.h"
#include "keys.h"

namespace {

namespace fs = std::filesystem;
using computer::Level;
using computer::Seat;

using Screen = std::vector<uint8_t>;

Screen screen() {
  const uint8_t* p = platform::screenpixels();
  return Screen(p, p + platform::SCREENWIDTH * platform::SCREENHEIGHT);
}

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Seeds every round with one number, as --seed does.
struct Seed : platform::Addon {
  uint32_t n = 0;
  bool seed(uint32_t& s) override {
    s = n;
    return true;
  }
};

// Notes every key typed, and whether a round's frames were running then
// (the graphics screen open and its first frame begun: the first wait of
// the game delay, 7 ms, after it opened).
struct Spy : platform::Addon {
  bool open = false, framesbegun = false;
  std::vector<int16_t> inround, outside;
  int frames = 0;
  bool typed(int16_t key) override {
    (framesbegun ? inround : outside).push_back(key);
    return false;
  }
  void waited(uint16_t ms) override {
    if (open && ms == 7) {
      framesbegun = true;
      ++frames;
    }
  }
  void graphics(bool o) override {
    open = o;
    framesbegun = false;
  }
};

// A person who types, in each frame, the keys a record holds for it.
struct Typist : platform::Addon {
  std::map<uint32_t, std::vector<int16_t>> keys;  // by frame number
  bool open = false;
  uint32_t frame = 0;
  explicit Typist(const std::string& record) {
    std::istringstream in(record);
    long v;
    int players;
    in >> players;
    for (int i = 0; i < 2 * players + 5; ++i) in >> v;  // starts, shape, handicaps
    long track, code;
    while (in >> track >> code) {
      if (code == 300) {
        for (int i = 0; i < 5; ++i) in >> v;
      } else {
        keys[static_cast<uint32_t>(track)].push_back(static_cast<int16_t>(code));
      }
    }
  }
  void graphics(bool o) override {
    open = o;
    frame = 0;
  }
  void waited(uint16_t ms) override {
    if (!open || ms != 7) return;
    auto it = keys.find(256 + ++frame);
    if (it == keys.end()) return;
    for (int16_t k : it->second) platform::typekey(k);
  }
};

class PlayersTest : public GameTest {
 protected:
  fs::path dir;
  fs::path home;
  Seed seed;
  Spy spy;

  void SetUp() override {
    GameTest::SetUp();
    home = fs::current_path();
    dir = fs::temp_directory_path() / ("quarv-players-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    platform::addaddon(&seed);
    platform::addaddon(&spy);
  }
  void TearDown() override {
    platform::removeaddon(&spy);
    platform::removeaddon(&seed);
    fs::current_path(home);
    fs::remove_all(dir);
    GameTest::TearDown();
  }

  // Plays a match from the menu: `menu` answers it, then one answer per
  // round at the play-again prompt (the last of them ends the match).
  int match(const std::string& menu, const std::vector<std::string>& prompts) {
    console = platform::ScriptedBackend();
    platform::resetinput();
    for (char c : menu) console.type(std::string(1, c == '|' ? '\n' : c));
    for (const std::string& p : prompts) console.type(p);
    char program[] = "quarv";
    char* argv[] = {program, nullptr};
    return quarvmain(1, argv);
  }

  // The first seed whose two start positions lie so far inside the border
  // that the opening explosions leave it whole.
  static uint32_t clearseed() {
    for (uint32_t s = 1;; ++s) {
      platform::seedrandom(s);
      bool clear = true;
      for (int i = 0; i < 2; ++i) {
        int x = randomdraw(640), y = randomdraw(480);
        clear = clear && x > 105 && x < 534 && y > 105 && y < 374;
      }
      if (clear) return s;
    }
  }
};

TEST_F(PlayersTest, ComputerTypesOnlyItsOwnKeysAndOnlyInTheRound) {
  // Player 3 is named too, but with two players in the game it has no
  // point to steer and types nothing.
  computer::ComputerPlayers computers({{1, Level::normal}, {2, Level::hard}, {3, Level::easy}}, 5);
  platform::addaddon(&computers);
  seed.n = 7;
  EXPECT_EQ(match("9", {"n"}), 1);
  platform::removeaddon(&computers);
  ASSERT_FALSE(spy.inround.empty());
  std::set<int16_t> own(computer::KEYS[0], computer::KEYS[0] + 6);
  own.insert(computer::KEYS[1], computer::KEYS[1] + 6);
  for (int16_t k : spy.inround) EXPECT_TRUE(own.count(k)) << "key " << k;
  EXPECT_EQ(spy.outside, (std::vector<int16_t>{'9', 'n'})) << "only the person's answers";
  EXPECT_NE(console.output.find("won!"), std::string::npos) << console.output;
}

TEST_F(PlayersTest, RecordedRoundHoldsTheKeysAsAPersonWouldTypeThem) {
  // The same keys typed by a person in the same frames make the same
  // record: the computer players' keys go where a person's go, and they
  // never draw on the game's generator.
  seed.n = clearseed();
  Screen live;
  {
    computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::normal}}, 11);
    platform::addaddon(&computers);
    match("5yBOTS|9", {"n"});
    platform::removeaddon(&computers);
    live = screen();
  }
  std::string record = slurp("BOTS.QRV");
  ASSERT_FALSE(record.empty());
  fs::rename("BOTS.QRV", "FIRST.QRV");
  Typist typist(record);
  ASSERT_GT(typist.keys.size(), 3u);
  platform::addaddon(&typist);
  match("5yBOTS|9", {"n"});
  platform::removeaddon(&typist);
  EXPECT_EQ(slurp("BOTS.QRV"), record);
  EXPECT_TRUE(screen() == live) << "the same picture at the end";
}

TEST_F(PlayersTest, RecordedRoundReplaysToTheLivePicture) {
  seed.n = clearseed();
  computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::easy}}, 3);
  platform::addaddon(&computers);
  match("5yBOTS|9", {"n"});
  Screen live = screen();
  // Played back as a record named on the command line.
  console = platform::ScriptedBackend();
  platform::resetinput();
  char program[] = "quarv", name[80] = "BOTS";
  char* argv[] = {program, name, nullptr};
  EXPECT_EQ(checkparams(2, argv), 0);
  platform::removeaddon(&computers);
  EXPECT_EQ(playbackopened, 1);
  EXPECT_TRUE(screen() == live);
}

TEST_F(PlayersTest, NothingIsTypedDuringAPlayback) {
  seed.n = clearseed();
  {
    computer::ComputerPlayers computers({{1, Level::normal}, {2, Level::normal}}, 8);
    platform::addaddon(&computers);
    match("5yBOTS|9", {"n"});
    platform::removeaddon(&computers);
  }
  int recorded = spy.frames;
  // Played back from the menu with computer players at the keyboard: a
  // key would stop it, but it runs to its end.
  spy = Spy();
  computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::random}}, 8);
  platform::addaddon(&computers);
  EXPECT_EQ(match("6BOTS|0", {}), 0);
  platform::removeaddon(&computers);
  EXPECT_EQ(static_cast<int>(playbackframes), recorded);
  EXPECT_TRUE(spy.inround.empty());
}

TEST_F(PlayersTest, ConsoleTellsTheShapeAndTheHandicaps) {
  computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::easy}}, 1);
  platform::addaddon(&computers);
  console.type("8").type("5\n").type("7").type("2\n").type("4\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(computers.arena().shape(), 5);
  EXPECT_EQ(computers.handicap(2), 4);
  EXPECT_EQ(computers.handicap(1), 0);
  // After a round the score, then whoever is handicapped now.
  platform::print("Player 1 won!");
  platform::print("\n\nThe current score:\n");
  platform::print("\nPlayer %d is being penalized by %d units.", 1, 3);
  EXPECT_EQ(computers.handicap(1), 3);
  EXPECT_EQ(computers.handicap(2), 0);
  platform::removeaddon(&computers);
}

TEST_F(PlayersTest, RoundIsPlayedOutWhenOnlyTheComputerCanStillType) {
  // The keyboard ends after the menu; the random players stand for a while
  // before their first keys, and the round waits for them.
  computer::ComputerPlayers computers({{1, Level::random}, {2, Level::random}}, 6);
  platform::addaddon(&computers);
  seed.n = 3;
  console = platform::ScriptedBackend();
  platform::resetinput();
  console.inputends = true;
  console.type("9");
  char program[] = "quarv";
  char* argv[] = {program, nullptr};
  EXPECT_THROW(quarvmain(1, argv), EndOfInput) << "at the prompt";
  platform::removeaddon(&computers);
  EXPECT_NE(console.output.find("The current score:"), std::string::npos) << console.output;
  EXPECT_FALSE(computers.typing()) << "not at the prompt";
}

TEST_F(PlayersTest, HeavilyHandicappedPlayerStillPlaysItsRound) {
  // 52 pixels a frame: across the screen in a dozen frames.
  computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::normal}}, 2);
  platform::addaddon(&computers);
  seed.n = 12;
  EXPECT_EQ(match("71|50|9", {"n"}), 1);
  platform::removeaddon(&computers);
  EXPECT_NE(console.output.find("The current score:"), std::string::npos);
  EXPECT_LT(computers.handicap(1), 50) << "the round's report set it anew";
  EXPECT_FALSE(spy.inround.empty());
}

TEST_F(PlayersTest, SeedRepeatsAMatchOfComputerPlayers) {
  std::string outputs[2], records[2];
  for (int run = 0; run < 2; ++run) {
    computer::ComputerPlayers computers({{1, Level::hard}, {2, Level::easy}}, computer::mixseed(42, 1));
    platform::addaddon(&computers);
    seed.n = 42;
    match("5yBOTS|9", {"y", "n"});
    platform::removeaddon(&computers);
    outputs[run] = console.output;
    records[run] = slurp("BOTS.QRV");
    fs::remove("BOTS.QRV");  // the second match's menu lists the same records
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(records[0], records[1]);
  EXPECT_NE(outputs[0].find("The current score:"), outputs[0].rfind("The current score:")) << "two rounds";
}

}  // namespace
