// The terminal's bytes turned into the codes a PC key read gave, and the
// terminal backend that reads them.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "headless.h"
#include "keydecoder.h"
#include "platform.h"

namespace {

using Codes = std::vector<int16_t>;

// Feeds the bytes, then says that nothing more is coming.
Codes decode(const std::string& bytes) {
  platform::TerminalKeyDecoder d;
  Codes codes;
  for (unsigned char c : bytes) d.feed(c, codes);
  d.finish(codes);
  EXPECT_FALSE(d.pending());
  return codes;
}

struct Case {
  const char* what;
  std::string bytes;
  Codes codes;
};

// Keys as xterm, VTE, rxvt, tmux and the Linux console send them.
const Case KEYS[] = {
    {"Up Down Right Left", "\e[A\e[B\e[C\e[D", {0, 72, 0, 80, 0, 77, 0, 75}},
    {"arrows, application mode", "\eOA\eOB\eOC\eOD", {0, 72, 0, 80, 0, 77, 0, 75}},
    {"Home", "\e[H\eOH\e[1~\e[7~", {0, 71, 0, 71, 0, 71, 0, 71}},
    {"End", "\e[F\eOF\e[4~\e[8~", {0, 79, 0, 79, 0, 79, 0, 79}},
    {"PgUp PgDn Insert Delete", "\e[5~\e[6~\e[2~\e[3~", {0, 73, 0, 81, 0, 82, 0, 83}},
    {"F1-F4 (xterm)", "\eOP\eOQ\eOR\eOS", {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F1-F5 (vt220, rxvt)", "\e[11~\e[12~\e[13~\e[14~\e[15~", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F1-F5 (Linux console)", "\e[[A\e[[B\e[[C\e[[D\e[[E", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F6-F10", "\e[17~\e[18~\e[19~\e[20~\e[21~", {0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
    {"F11 F12", "\e[23~\e[24~", {0, 133, 0, 134}},
    {"Shift+Up, Shift+F1", "\e[1;2A\e[1;2P", {0, 72, 0, 84}},
    {"Ctrl+Left, Ctrl+Right", "\e[1;5D\e[1;5C", {0, 115, 0, 116}},
    {"Ctrl+PgUp, Ctrl+Home, Ctrl+F5", "\e[5;5~\e[1;5H\e[15;5~", {0, 132, 0, 119, 0, 98}},
    {"Alt+F1, Alt+F12, Meta+F2", "\e[1;3P\e[24;3~\e[1;9Q", {0, 104, 0, 140, 0, 105}},
    {"Ctrl+Alt counts as Alt", "\e[1;7P", {0, 104}},
    {"old xterm Ctrl+F1", "\eO5P", {0, 94}},
    {"rxvt Shift+Insert, Ctrl+PgUp, Ctrl+Shift+End", "\e[2$\e[5^\e[4@", {0, 82, 0, 132, 0, 117}},
    {"rxvt Shift+Right, Ctrl+Left", "\e[c\eOd", {0, 77, 0, 115}},
    {"Shift+F3 as F13 (Linux console, rxvt)", "\e[25~\e[34~", {0, 86, 0, 93}},
    {"Shift+Tab", "\e[Z", {0, 15}},
    {"Alt+B, Alt+b, Alt+0, Alt+1, Alt+=", "\eB\eb\e0\e1\e=", {0, 48, 0, 48, 0, 129, 0, 120, 0, 131}},
    {"Alt as an Escape before a sequence", "\e\eOP\e\e[5~", {0, 104}},
    {"application keypad", "\eOp\eOx\eOy\eOM\eOk\eOX", {'0', '8', '9', 13, '+', '='}},
    {"lone Escape", "\e", {27}},
    {"two Escapes", "\e\e", {27, 27}},
    {"Escape then a key without Alt", "\e\n\e\x7f", {27, 13, 27, 8}},
    {"Escape before a character the PC had no Alt code for", "\e;x", {'x'}},
    {"Escape and O, then no more", "\eO", {0, 24}},
    {"Enter, Backspace, Ctrl+Space", "\n\r\x7f\b", {13, 13, 8, 8}},
    {"Ctrl+Space is 0 3", std::string("\0", 1), {0, 3}},
    {"player 3's keys stay characters", "p;l'o[", {'p', ';', 'l', '\'', 'o', '['}},
    {"characters around a sequence", "a\e[Ab", {'a', 0, 72, 'b'}},
};

// Sequences that no key of the PC stands for: none of their bytes comes out.
const Case DROPPED[] = {
    {"Ctrl+Up, Alt+Up, Ctrl+Delete", "\e[1;5A\e[1;3A\e[3;5~", {}},
    {"Alt+Up as an Escape before it", "\e\e[A", {}},
    {"keypad 5 without NumLock", "\e[E\eOE\e[G", {}},
    {"focus reports", "\e[I\e[O", {}},
    {"a terminal's answer", "\e[?1;2c\e[>0;276;0c", {}},
    {"paste brackets", "\e[200~\e[201~", {}},
    {"unknown numbers and finals", "\e[99~\e[9~\e[1;2;3A\e[1:2A\e[q", {}},
    {"SGR mouse report", "\e[<0;10;20M\e[<0;10;20m", {}},
    {"X10 mouse report, then a key", "\e[M !!w", {'w'}},
    {"Escape and [, then no more", "\e[", {}},
    {"a sequence cut short", "\e[1;5", {}},
    {"Escape before a cut sequence is a key", "\e\e[1;", {27}},
    {"a sequence broken by Enter", "\e[1;5\n", {13}},
    {"a sequence broken by a new one", "\e[1;\e[B", {0, 80}},
};

class KeyDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTest, GivesThePcCodes) { EXPECT_EQ(decode(GetParam().bytes), GetParam().codes); }

std::string casename(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTest, ::testing::ValuesIn(KEYS), casename);
INSTANTIATE_TEST_SUITE_P(Dropped, KeyDecoderTest, ::testing::ValuesIn(DROPPED), casename);

TEST(KeyDecoder, WaitsForTheRestOfASequenceOnlyUntilFinish) {
  platform::TerminalKeyDecoder d;
  Codes codes;
  for (unsigned char c : std::string("\e[1;5")) d.feed(c, codes);
  EXPECT_TRUE(d.pending());
  EXPECT_TRUE(codes.empty());
  d.feed('C', codes);  // the rest came in a later read
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(codes, (Codes{0, 116}));
  codes.clear();
  d.feed(27, codes);
  EXPECT_TRUE(d.pending());
  d.finish(codes);
  EXPECT_EQ(codes, (Codes{27}));
}

TEST(KeyDecoder, AnOverlongSequenceCostsNothingAndEndsAtItsFinalByte) {
  std::string bytes = "\e[" + std::string(100000, '7') + ";" + std::string(100000, '3') + "~w";
  EXPECT_EQ(decode(bytes), (Codes{'w'}));
}

// Whatever the bytes, a 0 is followed by a scan code, every code is one a
// key read gives, and bytes without an Escape among them are keys as typed.
TEST(KeyDecoder, RandomBytesGiveOnlyWholeKeys) {
  std::mt19937 chance(7);
  const std::string pieces[] = {"\e", "[", "O", ";", "1", "5", "~", "A", "$", "[", "M", "w", "\n", "?", "<"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = chance() % 40; i > 0; --i) {
      bytes += chance() % 4 ? pieces[chance() % std::size(pieces)] : std::string(1, static_cast<char>(chance()));
    }
    SCOPED_TRACE(::testing::PrintToString(bytes));
    Codes codes = decode(bytes);
    for (size_t i = 0; i < codes.size(); ++i) {
      ASSERT_GE(codes[i], 0);
      ASSERT_LE(codes[i], 255);
      if (codes[i] == 0) {
        ASSERT_LT(i + 1, codes.size());
        ASSERT_NE(codes[i + 1], 0);
        ++i;
      }
    }
    if (bytes.find('\e') == std::string::npos) {
      // No escape: every byte is a key of its own.
      Codes plain;
      for (unsigned char c : bytes) {
        if (c == 0) {
          plain.push_back(0);
          plain.push_back(3);
        } else {
          plain.push_back(c == '\n' ? 13 : c == 127 ? 8 : c);
        }
      }
      ASSERT_EQ(codes, plain);
    }
  }
}

// The terminal backend over a pipe as stdin: a lone Escape is a key of its
// own soon after it comes, also while the game waits for a key.
class TerminalInput : public ::testing::Test {
 protected:
  int pipefd[2] = {-1, -1};
  int savedstdin = -1;

  void SetUp() override {
    ASSERT_EQ(pipe(pipefd), 0);
    savedstdin = dup(STDIN_FILENO);
    ASSERT_GE(savedstdin, 0);
    ASSERT_EQ(dup2(pipefd[0], STDIN_FILENO), STDIN_FILENO);
    platform::resetinput();
  }
  void TearDown() override {
    dup2(savedstdin, STDIN_FILENO);
    close(savedstdin);
    close(pipefd[0]);
    if (pipefd[1] >= 0) close(pipefd[1]);
    platform::resetinput();
    platform::setbackend(nullptr);  // the test's backend is gone
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(pipefd[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
};

TEST_F(TerminalInput, LoneEscapeDoesNotWaitForTheNextKey) {
  platform::TerminalBackend terminal;
  platform::setbackend(&terminal);
  type("\e");
  // Should the Escape wait for a byte to follow it, it would get this 'z'
  // and make Alt+Z of the two.
  std::thread late([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    type("z");
  });
  int16_t key = platform::readkey();
  late.join();
  EXPECT_EQ(key, 27);
  EXPECT_EQ(platform::readkey(), 'z');
}

TEST_F(TerminalInput, EscapeLooksLikeAKeyOnlyOnceItsTimeIsUp) {
  platform::TerminalBackend terminal;
  platform::setbackend(&terminal);
  type("\e");
  EXPECT_FALSE(platform::keywaiting());  // a frame's look does not wait for it
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_TRUE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 27);
}

}  // namespace
