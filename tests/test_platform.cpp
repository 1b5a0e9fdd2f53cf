// The platform's keyboard queue, line input, files and generator.
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "signals.h"

namespace {

using Platform = GameTest;

TEST_F(Platform, LineInputKeepsTheRestOfTheLineForTheNextRead) {
  console.type("12 34 abc\n");
  int16_t a = 0, b = 0, c = 77;
  ASSERT_TRUE(platform::scanint(a));
  ASSERT_TRUE(platform::scanint(b));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  // A word where a number is due is no number, and stays to be read.
  EXPECT_FALSE(platform::scanint(c));
  EXPECT_EQ(c, 77);
  char word[8];
  platform::scanword(word, sizeof word);
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(console.output, "12 34 abc\n");
}

TEST_F(Platform, FlushDropsTheTypedLineButNotTheKeysWaiting) {
  console.type("5 6\n");
  int16_t v = 0;
  ASSERT_TRUE(platform::scanint(v));
  platform::postkey('x');  // a key that stopped a replay, say
  platform::flushinput();
  EXPECT_TRUE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 'x');
  // The 6 is gone: the next number is typed afresh.
  console.type("9\n");
  ASSERT_TRUE(platform::scanint(v));
  EXPECT_EQ(v, 9);

  platform::postkey('a');
  platform::postkey('b');
  platform::discardkeys();
  EXPECT_FALSE(platform::keywaiting());
}

TEST_F(Platform, TypingEditsAndSkipsKeysWithoutACharacter) {
  // Backspace takes back a digit, an arrow (0 and its scan code) and Escape
  // type nothing.
  console.typecodes({'1', 8, 0, 72, 27, '5', 13});
  int16_t v = 0;
  ASSERT_TRUE(platform::scanint(v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(console.output, "1\b \b5\n");
}

TEST_F(Platform, NumbersOutsideSixteenBitsAreRefusedAndConsumed) {
  struct Case {
    const char* typed;
    bool ok;
    int16_t value;
  };
  const Case cases[] = {
      {"32767\n", true, 32767}, {"-32768\n", true, -32768}, {"32768\n", false, 0},
      {"-32769\n", false, 0},   {"99999999999999999999\n", false, 0}, {"+8\n", true, 8},
      {"-\n", false, 0},        {"7x\n", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::resetinput();
    console = platform::ScriptedBackend();
    console.type(c.typed);
    int16_t v = 0;
    EXPECT_EQ(platform::scanint(v), c.ok);
    EXPECT_EQ(v, c.value);
  }
}

TEST_F(Platform, LongWordIsCutToTheBuffer) {
  console.type(std::string(200, 'q') + " next\n");
  char word[10];
  std::memset(word, '#', sizeof word);
  platform::scanword(word, 8);
  EXPECT_STREQ(word, "qqqqqqq");
  EXPECT_EQ(word[8], '#');  // nothing written beyond the size given
  platform::scanword(word, 8);
  EXPECT_STREQ(word, "next");
}

// A typed line holds 255 characters, as the PC's line input did: what is
// typed beyond them is neither kept nor echoed, while Backspace and Enter
// still work.
TEST_F(Platform, TypedLineHoldsAtMost255Characters) {
  struct Case {
    const char* name;
    std::vector<int16_t> keys;
    std::string line;  // what the line holds, the line end left out
    size_t echoed;     // characters echoed before the line end
  };
  auto keys = [](const std::string& text) { return std::vector<int16_t>(text.begin(), text.end()); };
  auto join = [](std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string full(255, '7');
  const Case cases[] = {
      {"exactly full", keys(full), full, 255},
      {"one more", keys(full + "8"), full, 255},
      {"a flood", keys(full + std::string(100000, '8')), full, 255},
      {"backspace makes room", join(keys(full + "88"), join({8}, keys("9"))), full.substr(0, 254) + "9", 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::resetinput();
    console = platform::ScriptedBackend();
    console.typecodes(join(c.keys, {13}));
    char word[400];
    platform::scanword(word, sizeof word);
    EXPECT_EQ(std::string(word), c.line);
    size_t printable = 0;
    for (char ch : console.output) printable += ch >= '0' && ch <= '9';
    EXPECT_EQ(printable, c.echoed);
    EXPECT_EQ(console.output.back(), '\n');
  }
}

TEST_F(Platform, EndOfInputAtAPromptEndsTheProgram) {
  int16_t v = 0;
  EXPECT_THROW(platform::scanint(v), EndOfInput);
  EXPECT_THROW(platform::readkey(), EndOfInput);
}

TEST_F(Platform, GeneratorStaysInRangeAndRepeatsFromItsSeed) {
  platform::seedrandom(12345);
  std::vector<int16_t> first;
  for (int i = 0; i < 100000; ++i) {
    int16_t r = platform::nextrandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    if (i < 20) first.push_back(r);
  }
  platform::seedrandom(12345);
  for (int16_t r : first) EXPECT_EQ(platform::nextrandom(), r);
  // Every draw the game makes covers its whole range.
  std::vector<bool> seen(10);
  for (int i = 0; i < 1000; ++i) seen[randomdraw(10)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 10);
}

// ---------------------------------------------------------------- signals

std::string filetext(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* restoredpath = nullptr;

void markrestored() {
  FILE* f = std::fopen(restoredpath, "a");
  std::fputs("restored ", f);
  std::fclose(f);
}

// What a child process that catches the signals does with `sig`: it writes
// into a file (held in stdio's buffer), raises the signal, notes whether the
// handler only noted it and woke the pipe, and then looks for it.  Returns
// the child's wait status.
int signalledchild(int sig, bool ignoredatstart, const char* path) {
  pid_t child = fork();
  if (child == 0) {
    struct rlimit nocore = {0, 0};
    setrlimit(RLIMIT_CORE, &nocore);  // SIGQUIT dumps no core
    if (ignoredatstart) std::signal(sig, SIG_IGN);
    platform::catchendsignals();
    FILE* f = std::fopen(path, "w");
    std::fputs("before ", f);
    std::raise(sig);
    struct pollfd wake = {platform::signalwakefd(), POLLIN, 0};
    std::fprintf(f, "noted %d woken %d ", platform::caughtsignal() == sig, poll(&wake, 1, 0) == 1);
    restoredpath = path;
    platform::endifsignalled(markrestored);
    std::fputs("went on ", f);
    std::fclose(f);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The handler only notes a signal; the program ends by it where it looks
// for it, every stdio stream flushed and the terminal put back first, and
// the parent sees the signal.  A signal ignored when the program started
// (nohup) stays ignored.
TEST(Signals, NotedThenEndTheProgramByTheSameSignal) {
  char path[] = "/tmp/quarv-signal-XXXXXX";
  close(mkstemp(path));
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    int status = signalledchild(sig, false, path);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(filetext(path), "before noted 1 woken 1 restored ");

    status = signalledchild(sig, true, path);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(filetext(path), "before noted 0 woken 0 went on ");
  }
  std::remove(path);
}

TEST_F(Platform, ScriptRunOutIsTheKeyboardsEndOnlyWhenSaidSo) {
  EXPECT_FALSE(platform::inputended());
  console.inputends = true;
  EXPECT_TRUE(platform::inputended());
  platform::postkey('x');
  EXPECT_FALSE(platform::inputended());  // a key still to be read
  EXPECT_EQ(platform::readkey(), 'x');
  console.typeafter(100, "y");
  EXPECT_FALSE(platform::inputended());  // a key still to come
}

class Files : public GameTest {
 protected:
  std::filesystem::path dir, old;
  void SetUp() override {
    GameTest::SetUp();
    char name[] = "/tmp/quarv-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    GameTest::TearDown();
  }
  static void make(const char* name, const char* text) { std::ofstream(name) << text; }
  static std::string contents(FILE* f) {
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
    std::fclose(f);
    return s;
  }
};

TEST_F(Files, ReadingFindsTheNameInAnyCaseExactFirst) {
  make("GAME1.QRV", "upper");
  make("game2.qrv", "lower");
  FILE* f = platform::openfile("game1.qrv", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(contents(f), "upper");
  f = platform::openfile("GAME2.qrv", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(contents(f), "lower");
  make("Game2.QRV", "mixed");
  f = platform::openfile("Game2.QRV", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(contents(f), "mixed");
  EXPECT_EQ(platform::openfile("game3.qrv", "rb"), nullptr);
}

// One name is one record whatever its case: recording GAME1.QRV next to
// game1.qrv replaces game1.qrv, which playing back game1 then finds.
TEST_F(Files, WritingReplacesTheFileOfThatNameInAnyCase) {
  make("game1.qrv", "old");
  FILE* f = platform::openfile("GAME1.QRV", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_FALSE(std::filesystem::exists("GAME1.QRV"));
  f = platform::openfile("game1.qrv", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(contents(f), "new");

  // The name as written comes first; a name that is not there is made.
  make("Game2.qrv", "mixed");
  make("GAME2.QRV", "upper");
  f = platform::openfile("GAME2.QRV", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = platform::openfile("Game2.qrv", "rb");
  EXPECT_EQ(contents(f), "mixed");
  f = platform::openfile("NEW.QRV", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists("NEW.QRV"));
}

// Through a directory part the file's name is matched in any case, the
// directories as written.
TEST_F(Files, NameInAnyCaseIsFoundThroughADirectory) {
  std::filesystem::create_directory("Records");
  make("Records/AVERYLON.QRV", "there");
  std::string full = (dir / "Records" / "averylon.qrv").string();
  for (const std::string& name : {std::string("Records/averylon.qrv"), full}) {
    SCOPED_TRACE(name);
    FILE* f = platform::openfile(name.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(contents(f), "there");
  }
  FILE* f = platform::openfile("Records/AveryLon.qrv", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("again", f);
  std::fclose(f);
  EXPECT_EQ(platform::listfiles(".qrv").size(), 0u);
  std::ifstream in("Records/AVERYLON.QRV");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "again");
  EXPECT_EQ(platform::openfile("records/averylon.qrv", "rb"), nullptr);
  EXPECT_EQ(platform::openfile("Records/", "rb"), nullptr);
  EXPECT_EQ(platform::openfile("/averylon-not-there.qrv", "rb"), nullptr);
}

TEST_F(Files, OnlyPlainFilesAreReadOrWritten) {
  std::filesystem::create_directory("dir.qrv");
  ASSERT_EQ(mkfifo("pipe.qrv", 0600), 0);
  // A pipe with nobody at its other end would block the open for ever.
  for (const char* mode : {"rb", "wb"}) {
    SCOPED_TRACE(mode);
    for (const char* name : {"dir.qrv", "pipe.qrv", "DIR.QRV", "PIPE.QRV"}) {
      EXPECT_EQ(platform::openfile(name, mode), nullptr) << name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists("PIPE.QRV"));
  // A plain file beside a directory of the same name in another case is the
  // one taken.
  make("DIR.qrv", "plain");
  FILE* f = platform::openfile("dir.qrv", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(contents(f), "plain");
}

TEST_F(Files, ListingHoldsRecordFilesInAnyCaseSorted) {
  for (const char* name : {"b.qrv", "A.QRV", "c.Qrv", "notes.txt", "qrv", ".qrv2", "x.qrvx"}) make(name, "");
  std::filesystem::create_directory("d.qrv");
  EXPECT_EQ(platform::listfiles(".qrv"), (std::vector<std::string>{"A.QRV", "b.qrv", "c.Qrv"}));
}

}  // namespace
