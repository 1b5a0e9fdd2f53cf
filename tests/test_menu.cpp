// The options menu through its console transcript: a scripted person types
// at the prompts, and the menu's rows, questions and messages are read back
// from what the console showed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PLAYDEMO.h"
#include "harness.h"

void showmenu();

namespace {

namespace fs = std::filesystem;

// A console of a chosen height.
class ShortConsole : public platform::ScriptedBackend {
 public:
  explicit ShortConsole(int16_t r) : height(r) {}
  int16_t rows() const override { return height; }

 private:
  int16_t height;
};

const char* const DEFAULTMENU =
    "1)Change number of players          (currently 2)\n"
    "2)Change game delay                 (currently 7)\n"
    "3)Change chance of small explosions (currently 500)\n"
    "4)Change chance of large explosions (currently 7000)\n"
    "5)Record game (On/Off)              (NO      )\n"
    "6)Play recorded game\n"
    "7)Change penalty for a player       (currently 1:0  2:0  3:0  4:0)\n"
    "8)Change type of explosion          (currently 0)\n"
    "9)Start playing\n"
    "0)Quit\n"
    "\nPick an option (1-9,0): ";

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The text after the last clear screen: the menu as it stands last.
std::string lastscreen(const std::string& output) { return output.substr(output.rfind('\f') + 1); }

// Each test in an empty directory of its own, where the listing and the
// record files are looked for.
class MenuTest : public GameTest {
 protected:
  fs::path home;
  fs::path scratch;

  void SetUp() override {
    GameTest::SetUp();
    home = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "quarv-menu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern;
    fs::current_path(scratch);
  }

  void TearDown() override {
    platform::setbackend(&console);  // a test may have used a console of its own
    fs::current_path(home);
    fs::remove_all(scratch);
    GameTest::TearDown();
  }

  static void touch(const std::string& name, const std::string& text = "") { std::ofstream(name) << text; }
};

// ---------------------------------------------------------------- the rows

TEST_F(MenuTest, DefaultMenuIsShownExactlyAndQuitReturnsZero) {
  console.type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(console.output, std::string("\f") + DEFAULTMENU + "0");
}

TEST_F(MenuTest, RowsShowTheSettingsFromColumn37) {
  players = 4;
  delaytime = 1000;
  explochance = 32767;
  bigexplochance = 1;
  recording = 1;
  std::strcpy(recordname, "GAME1.QRV");
  const int16_t handicaps[4] = {50, 3, 0, 12};
  for (int i = 0; i < 4; ++i) penalize[i] = handicaps[i];
  explosiontype = 6;
  showmenu();
  EXPECT_EQ(console.output,
            "1)Change number of players          (currently 4)\n"
            "2)Change game delay                 (currently 1000)\n"
            "3)Change chance of small explosions (currently 32767)\n"
            "4)Change chance of large explosions (currently 1)\n"
            "5)Record game (On/Off)              (YES:GAME1.QRV)\n"
            "6)Play recorded game\n"
            "7)Change penalty for a player       (currently 1:50  2:3  3:0  4:12)\n"
            "8)Change type of explosion          (currently 6)\n"
            "9)Start playing\n"
            "0)Quit\n"
            "\nPick an option (1-9,0): ");

  // Every row with a value: a label of at most 35 characters, blanks up to
  // column 36, and the value from column 37.
  std::istringstream rows(console.output);
  std::string row;
  int checked = 0;
  while (std::getline(rows, row)) {
    if (row.empty() || std::strchr("1234578", row[0]) == nullptr) continue;
    SCOPED_TRACE(row);
    ASSERT_GT(row.size(), 36u);
    EXPECT_EQ(row[36], '(');
    EXPECT_EQ(row[35], ' ');
    ++checked;
  }
  EXPECT_EQ(checked, 7);
}

TEST_F(MenuTest, RowSevenListsAllFourHandicapsWithTwoPlayers) {
  penalize[3] = 7;
  showmenu();
  EXPECT_NE(console.output.find("(currently 1:0  2:0  3:0  4:7)\n"), std::string::npos);
}

// ---------------------------------------------------------------- the choice

TEST_F(MenuTest, NineStartsAtOnceWithTheDefaults) {
  console.type("9");
  EXPECT_EQ(changeoptions(), 1);
  EXPECT_EQ(count(console.output, "\f"), 1u);
  EXPECT_EQ(players, 2);
  EXPECT_EQ(delaytime, 7);
  EXPECT_EQ(explochance, 500);
  EXPECT_EQ(bigexplochance, 7000);
  EXPECT_EQ(recording, 0);
  EXPECT_EQ(explosiontype, 0);
}

TEST_F(MenuTest, KeysThatAreNoDigitOnlyRedrawTheMenu) {
  // A letter, Escape, Enter, a blank, Backspace and an arrow: none of them is
  // a choice, and the arrow's scan code 72 is an 'H', no choice either.
  console.type("a").typecodes({27}).type("\n").type(" ").typecodes({8}).typecodes({0, 72}).type("9");
  EXPECT_EQ(changeoptions(), 1);
  EXPECT_EQ(count(console.output, "\f"), 8u);
  EXPECT_EQ(count(console.output, DEFAULTMENU), 8u);
  EXPECT_EQ(lastscreen(console.output), std::string(DEFAULTMENU) + "9");
}

// A key that comes as two codes is two reads: the 0 redraws the menu and the
// scan code is the next choice.  Alt+B is 0 and 48, the code of '0': quit;
// Alt+O is 0 and 24, no choice.
TEST_F(MenuTest, KeyOfTwoCodesGivesItsScanCodeAsTheNextChoice) {
  console.typecodes({0, 24}).typecodes({0, 48});
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(count(console.output, DEFAULTMENU), 4u);
  EXPECT_EQ(lastscreen(console.output), std::string(DEFAULTMENU) + "0");
}

// ---------------------------------------------------------------- numeric entries

struct NumberCase {
  char key;
  const char* question;
  int16_t low, high;
  int16_t* setting;
  const char* row;  // start of the row that shows the setting
};

class NumberEntryTest : public MenuTest, public ::testing::WithParamInterface<NumberCase> {};

// Below the range, above it, beyond 16 bits, a word with a valid number
// behind it on the same line (discarded with the rest of that line), and the
// top of the range at last; then once more the bottom of the range.
TEST_P(NumberEntryTest, AsksAgainUntilTheAnswerIsInRange) {
  const NumberCase& c = GetParam();
  std::string key(1, c.key);
  console.type(key).type(std::to_string(c.low - 1) + "\n").type(std::to_string(c.high + 1) + "\n");
  console.type("99999\n").type("abc " + std::to_string(c.low) + "\n").type(std::to_string(c.high) + "\n");
  console.type(key).type(std::to_string(c.low) + "\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(*c.setting, c.low);
  EXPECT_EQ(count(console.output, c.question), 6u);
  // The first visit ended on the top of the range, shown by the next menu.
  std::string second = console.output.substr(console.output.find('\f', 1));
  std::string row = std::string(c.row) + "(currently " + std::to_string(c.high) + ")\n";
  EXPECT_NE(second.find(row), std::string::npos);
  std::string last = lastscreen(console.output);
  EXPECT_NE(last.find(std::string(c.row) + "(currently " + std::to_string(c.low) + ")\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NumberEntryTest,
    ::testing::Values(
        NumberCase{'1', "\n\nHow many players (2-4)? ", 2, 4, &players, "1)Change number of players          "},
        NumberCase{'2', "\n\nEnter new game delay (0-1000): ", 0, 1000, &delaytime,
                   "2)Change game delay                 "},
        NumberCase{'3', "\n\nEnter new chance of small explosions (1-32767): ", 1, 32767, &explochance,
                   "3)Change chance of small explosions "},
        NumberCase{'4', "\n\nEnter new chance of large explosions (1-32767): ", 1, 32767, &bigexplochance,
                   "4)Change chance of large explosions "},
        NumberCase{'8', "\n\nEnter new type of explosion (0-6): ", 0, 6, &explosiontype,
                   "8)Change type of explosion          "}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string("Entry") + info.param.key; });

TEST_F(MenuTest, AWordNeverStandsForAnEarlierAnswer) {
  console.type("1").type("3\n").type("1").type("many\n").type("4\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(players, 4);
  EXPECT_EQ(count(console.output, "How many players (2-4)? "), 3u);
}

TEST_F(MenuTest, ExplosionTypeQuestionNamesTheShapes) {
  console.type("8").type("9\n").type("5\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(explosiontype, 5);
  std::string visit = console.output.substr(0, console.output.find('\f', 1));
  EXPECT_NE(visit.find("5 spiral, 6 a random one each time"), std::string::npos);
  EXPECT_EQ(count(visit, "four-point star"), 1u);  // the legend once, the question twice
  EXPECT_EQ(count(visit, "Enter new type of explosion (0-6): "), 2u);
}

// ---------------------------------------------------------------- handicap

TEST_F(MenuTest, HandicapAcceptsOnlyPlayersInTheGame) {
  console.type("7").type("3\n").type("0\n").type("x\n").type("2\n").type("10\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(count(console.output, "\n\nPick a player (1-2): "), 4u);
  EXPECT_EQ(count(console.output, "Enter new penalty (0-50): "), 1u);
  const int16_t expected[4] = {0, 10, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(penalize[i], expected[i]) << i;
    EXPECT_EQ(player[i].penalty, expected[i]) << i;
  }
  EXPECT_NE(lastscreen(console.output).find("(currently 1:0  2:10  3:0  4:0)\n"), std::string::npos);
}

TEST_F(MenuTest, HandicapForPlayerFourWithFourPlayers) {
  players = 4;
  console.type("7").type("5\n").type("4\n").type("50\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(count(console.output, "\n\nPick a player (1-4): "), 2u);
  EXPECT_EQ(penalize[3], 50);
  EXPECT_EQ(player[3].penalty, 50);
}

TEST_F(MenuTest, HandicapOutOfRangeAsksOnlyForTheHandicapAgain) {
  console.type("7").type("1\n").type("51\n").type("-1\n").type("q\n").type("0\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(count(console.output, "Pick a player"), 1u);
  EXPECT_EQ(count(console.output, "Enter new penalty (0-50): "), 4u);
  EXPECT_EQ(penalize[0], 0);
  EXPECT_EQ(player[0].penalty, 0);

  console.output.clear();
  console.type("7").type("1\n").type("51\n").type("50\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(penalize[0], 50);
  EXPECT_EQ(player[0].penalty, 50);
  EXPECT_EQ(penalize[1], 0);
}

// ---------------------------------------------------------------- recording

struct NameCase {
  const char* typed;
  const char* recorded;
};

class RecordNameTest : public MenuTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RecordNameTest, NameIsCutToEightThenGivenTheExtensionInUpperCase) {
  console.type("5").type("y").type(std::string(GetParam().typed) + "\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(recording, 1);
  EXPECT_STREQ(recordname, GetParam().recorded);
  EXPECT_NE(lastscreen(console.output)
                .find(std::string("5)Record game (On/Off)              (YES:") + GetParam().recorded + ")\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, RecordNameTest,
                         ::testing::Values(NameCase{"game1", "GAME1.QRV"}, NameCase{"averylongname", "AVERYLON.QRV"},
                                           NameCase{"abcdefgh.x", "ABCDEFGH.QRV"}, NameCase{"Mi-x_9", "MI-X_9.QRV"},
                                           NameCase{"\xe9t\xe9", "\xe9T\xe9.QRV"},  // only ASCII letters change
                                           NameCase{"  spaced  out", "SPACED.QRV"}));

TEST_F(MenuTest, NameOfTwoHundredCharactersFitsTheBuffer) {
  console.type("5").type("y").type(std::string(200, 'q') + "\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_STREQ(recordname, "QQQQQQQQ.QRV");
}

TEST_F(MenuTest, RecordTranscript) {
  console.type("5").type("Y").type("game1\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(console.output, std::string("\f") + DEFAULTMENU +
                                "5\n\nRecord game (y/N) ? Y\nPreviously recorded files:\n"
                                "\nEnter filename to record (8-letter max, no extension): game1\n\f" +
                                std::string(DEFAULTMENU).replace(std::string(DEFAULTMENU).find("(NO      )"), 10,
                                                                 "(YES:GAME1.QRV)") +
                                "0");
}

TEST_F(MenuTest, NameWithADotIsRefusedAndTheQuestionComesBack) {
  console.type("5").type("y").type("a.b\n").type("k").type("n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(recording, 0);
  EXPECT_EQ(count(console.output, "\n\nRecord game (y/N) ? "), 2u);
  EXPECT_NE(console.output.find("a.b\n\nDo not enter an extension for the filename.\n\nRecord game (y/N) ? n"),
            std::string::npos);  // the key that went on was not echoed
  EXPECT_EQ(count(console.output, "\f"), 2u);
  EXPECT_NE(lastscreen(console.output).find("(NO      )\n"), std::string::npos);
}

// The wait after the refusal takes one code: Shift+F6, 0 and 89, leaves
// 89, a 'Y', to answer the question that comes back.
TEST_F(MenuTest, KeyOfTwoCodesAfterTheRefusalAnswersTheQuestion) {
  console.type("5").type("y").type("a.b\n").typecodes({0, 89}).type("good\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_NE(console.output.find("Do not enter an extension for the filename.\n\nRecord game (y/N) ? Y\n"),
            std::string::npos)
      << console.output;
  EXPECT_EQ(recording, 1);
  EXPECT_STREQ(recordname, "GOOD.QRV");
}

TEST_F(MenuTest, DotRefusedThenAGoodName) {
  console.type("5").type("y").type("x.qrv\n").type(" ").type("y").type("good\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(recording, 1);
  EXPECT_STREQ(recordname, "GOOD.QRV");
  EXPECT_EQ(count(console.output, "Do not enter an extension for the filename."), 1u);
}

TEST_F(MenuTest, AnyKeyButYSwitchesRecordingOffAndKeepsTheName) {
  recording = 1;
  std::strcpy(recordname, "GAME1.QRV");
  console.type("5").type("\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(recording, 0);
  EXPECT_STREQ(recordname, "GAME1.QRV");
  EXPECT_EQ(lastscreen(console.output), std::string(DEFAULTMENU) + "0");
  EXPECT_EQ(console.output.find("Previously recorded files"), std::string::npos);
}

// ---------------------------------------------------------------- the listing

TEST_F(MenuTest, ListingShowsOnlyRecordFilesSortedByBareName) {
  touch("b.QRV");
  touch("a.qrv");
  touch("C.Qrv");
  touch("notes.txt");
  touch("x.qrvx");
  touch("qrv");
  fs::create_directory("d.qrv");
  console.type("5").type("y").type("new\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_NE(console.output.find("\nPreviously recorded files:\nC.Qrv\na.qrv\nb.QRV\n\nEnter filename"),
            std::string::npos);
}

struct PageCase {
  int16_t rows;
  int files;
};

class ListingPageTest : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

// A screen holds rows - 1 names and the prompt line; the prompt comes only
// where more names follow, and the key that goes on is not shown.
TEST_P(ListingPageTest, PagesOneScreenAtATime) {
  const PageCase& c = GetParam();
  ShortConsole shortconsole(c.rows);
  platform::setbackend(&shortconsole);
  std::vector<std::string> names;
  for (int i = 0; i < c.files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "r%03d.qrv", i);
    touch(name);
    names.push_back(name);
  }
  int perscreen = std::max(1, c.rows - 1);
  int prompts = c.files > 0 ? (c.files - 1) / perscreen : 0;
  shortconsole.type("6");
  for (int i = 0; i < prompts; ++i) shortconsole.type("z");
  shortconsole.type("none\n").type("0");
  EXPECT_EQ(changeoptions(), 0);

  std::string expected = "\nRecorded files available:\n";
  for (int i = 0; i < c.files; ++i) {
    if (i > 0 && i % perscreen == 0) expected += "Press any key to continue . . .\n";
    expected += names[i] + "\n";
  }
  expected += "\nEnter record name to play";
  EXPECT_NE(shortconsole.output.find(expected), std::string::npos) << shortconsole.output;
  EXPECT_EQ(count(shortconsole.output, "Press any key to continue . . ."), static_cast<size_t>(prompts));
}

// The pager takes a key without a character whole: its scan code neither
// pages on nor turns up in the name typed next.
TEST_F(MenuTest, ListingPagerTakesAKeyWithoutACharacterWhole) {
  ShortConsole shortconsole(3);
  platform::setbackend(&shortconsole);
  for (const char* name : {"a.qrv", "b.qrv", "c.qrv", "d.qrv", "e.qrv"}) touch(name);
  shortconsole.type("5").type("y").typecodes({0, 80}).typecodes({0, 72}).type("new\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(count(shortconsole.output, "Press any key to continue . . ."), 2u);
  EXPECT_STREQ(recordname, "NEW.QRV");
}

INSTANTIATE_TEST_SUITE_P(Screens, ListingPageTest,
                         ::testing::Values(PageCase{25, 0}, PageCase{25, 24}, PageCase{25, 25}, PageCase{25, 50},
                                           PageCase{4, 7}, PageCase{2, 3}, PageCase{1, 2}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           return "Rows" + std::to_string(info.param.rows) + "Files" +
                                  std::to_string(info.param.files);
                         });

// ---------------------------------------------------------------- playback

struct MissingCase {
  const char* typed;
  const char* reported;
};

class MissingRecordTest : public MenuTest, public ::testing::WithParamInterface<MissingCase> {};

// The name is cut to eight, never tested for a dot, and reported upper-cased
// with the extension that playback added; then the menu comes back.
TEST_P(MissingRecordTest, IsReportedAndTheMenuComesBack) {
  console.type("6").type(std::string(GetParam().typed) + "\n").type("0");
  EXPECT_EQ(changeoptions(), 0);
  std::string message = std::string("Could not open file ") + GetParam().reported;
  EXPECT_NE(console.output.find(message + "\f"), std::string::npos) << console.output;
  EXPECT_EQ(console.graphicsopened, 0);
  EXPECT_EQ(lastscreen(console.output), std::string(DEFAULTMENU) + "0");
}

INSTANTIATE_TEST_SUITE_P(Names, MissingRecordTest,
                         ::testing::Values(MissingCase{"x.qrv", "X.QRV.QRV"},
                                           MissingCase{"averylongname", "AVERYLON.QRV"},
                                           MissingCase{"game1", "GAME1.QRV"}));

TEST_F(MenuTest, KeyThatStopsAReplayIsTheNextChoice) {
  // Two players who never move: only a key ends this replay.
  touch("STILL.QRV", "2 100 100 200 200 0 0 0 0 0 ");
  console.type("6").type("still\n").typeafter(500, "9");
  EXPECT_EQ(changeoptions(), 1);
  EXPECT_EQ(console.graphicsopened, 1);
  EXPECT_EQ(count(console.output, DEFAULTMENU), 2u);
  EXPECT_EQ(lastscreen(console.output), std::string(DEFAULTMENU) + "9");
}

TEST_F(MenuTest, ReplayLeavesRecordingAndHandicapsAsTheyWere) {
  touch("STILL.QRV", "2 100 100 200 200 0 9 9 9 9 ");
  recording = 1;
  std::strcpy(recordname, "KEEP.QRV");
  penalize[1] = 3;
  player[1].speedup(3);
  console.type("6").type("still\n").typeafter(100, "0");
  EXPECT_EQ(changeoptions(), 0);
  EXPECT_EQ(recording, 1);
  EXPECT_STREQ(recordname, "KEEP.QRV");
  EXPECT_EQ(player[0].penalty, 0);
  EXPECT_EQ(player[1].penalty, 3);
  EXPECT_FALSE(fs::exists("KEEP.QRV"));
}

}  // namespace
