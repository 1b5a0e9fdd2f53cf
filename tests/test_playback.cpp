// Playback of record files: whole recorded rounds played back against the
// live picture, the record the round loop writes, and the reader's cases,
// each a small file replayed with the scripted keyboard on the fake clock.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PLAYDEMO.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

using Screen = std::vector<uint8_t>;

constexpr int WIDTH = platform::SCREENWIDTH;
constexpr int HEIGHT = platform::SCREENHEIGHT;

// Keys of players 1..4: up, down, left, right, boost, brake.
const char PLAYERKEYS[4][7] = {"wsadqe", "854679", "p;l'o[", "yhgjtu"};

Screen screen() {
  const uint8_t* p = platform::screenpixels();
  return Screen(p, p + WIDTH * HEIGHT);
}

bool onborder(int x, int y) { return x == 0 || y == 0 || x == WIDTH - 1 || y == HEIGHT - 1; }

// The arena as startup() leaves it: the white border on black.
Screen borderonly() {
  Screen s(WIDTH * HEIGHT, 0);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      if (onborder(x, y)) s[y * WIDTH + x] = 15;
  return s;
}

// Where two pictures differ, outside the pixels that `ignore` marks: a count
// and the first few places, for the failure message.
std::string differences(const Screen& a, const Screen& b, const std::vector<bool>& ignore = {}) {
  std::ostringstream out;
  int n = 0;
  for (int i = 0; i < WIDTH * HEIGHT; ++i) {
    if (a[i] == b[i] || (!ignore.empty() && ignore[i])) continue;
    if (n++ < 8) out << " (" << i % WIDTH << "," << i / WIDTH << "):" << int(a[i]) << "/" << int(b[i]);
  }
  if (n == 0) return "";
  return std::to_string(n) + " pixels differ:" + out.str();
}

// Each test in a directory of its own, where its record files go.
class PlaybackTest : public GameTest {
 protected:
  fs::path dir;

  void SetUp() override {
    GameTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "quarv-playback-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    playbackframelimit = 100000;  // a replay gone astray still ends
  }

  void TearDown() override {
    playbackframelimit = 0;
    fs::remove_all(dir);
    GameTest::TearDown();
  }

  // The base name of a record in this test's directory, in a buffer with
  // room for the extension that playback appends.
  std::vector<char> base(const std::string& name) const {
    std::string path = (dir / name).string();
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(path.size() + 16, '\0');
    return buffer;
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / (name + ".qrv"), std::ios::binary) << text;
  }

  // Plays back the named record on a fresh scripted keyboard and clock.
  void play(const std::string& name) {
    console = platform::ScriptedBackend();
    std::vector<char> fname = base(name);
    playrecord(fname.data());
  }
};

// ---------------------------------------------------------------- live rounds

// The numbers of a record file, read back.
std::vector<long> numbersof(const std::string& text) {
  std::istringstream in(text);
  std::vector<long> out;
  long v;
  while (in >> v) out.push_back(v);
  return out;
}

struct Event {
  long frame;
  long code;
  long x, y, size, color, shape;  // explosion events only
};

// Splits a whole record into its events; false when it does not split.
bool eventsof(const std::vector<long>& n, std::vector<Event>& events) {
  if (n.empty() || n[0] < 2 || n[0] > 4) return false;
  size_t i = static_cast<size_t>(6 + 2 * n[0]);
  if (n.size() < i) return false;
  while (i < n.size()) {
    if (i + 1 >= n.size()) return false;
    Event e{n[i], n[i + 1], 0, 0, 0, 0, 0};
    if (e.code == 300) {
      if (i + 7 > n.size()) return false;
      e = {n[i], 300, n[i + 2], n[i + 3], n[i + 4], n[i + 5], n[i + 6]};
      i += 7;
    } else {
      i += 2;
    }
    events.push_back(e);
  }
  return true;
}

struct LiveCase {
  int shape;
  uint32_t seed;
};

class LiveRoundTest : public PlaybackTest, public ::testing::WithParamInterface<LiveCase> {
 protected:
  std::vector<int16_t> draws;  // what the generator gives, in order
  size_t drawn = 0;

  void SetUp() override {
    PlaybackTest::SetUp();
    std::mt19937 chance(GetParam().seed);
    for (int i = 0; i < 200000; ++i) draws.push_back(static_cast<int16_t>(chance() & 0x7fff));
    platform::setrandomsource([this] {
      if (drawn >= draws.size()) throw std::runtime_error("the round drew more numbers than scripted");
      return draws[drawn++];
    });
  }

  // Milliseconds on the fake clock from the start of game() to the moment
  // the keys of frame n are read.
  uint32_t framekeys(int n) const { return openingms(players) + static_cast<uint32_t>(n * delaytime); }

  // A person at each place steering at random: everyone sets off in the
  // first frame, then keys come every few frames, now and then two at once
  // or one that belongs to nobody in the game.
  void scriptkeys(uint32_t seed) {
    std::mt19937 hands(seed * 7919 + 13);
    std::string first;
    for (int i = 0; i < players; ++i) first += PLAYERKEYS[i][hands() % 4];
    console.typeafter(framekeys(1), first);
    for (int i = 0; i < 80; ++i) {
      std::string keys;
      for (int k = hands() % 5 == 0 ? 2 : 1; k > 0; --k) {
        int who = static_cast<int>(hands() % (players + 1));
        keys += who == players ? 'x' : PLAYERKEYS[who][hands() % 6];
      }
      console.typeafter(static_cast<uint32_t>(delaytime * (2 + hands() % 20)), keys);
    }
  }

  // The border pixels the opening explosions erase: the same start, from
  // the same numbers, without the round.
  std::vector<bool> openinggaps() {
    drawn = 0;
    EXPECT_EQ(startup(), 1);
    startingexp();
    closedown();
    Screen s = screen();
    std::vector<bool> gaps(WIDTH * HEIGHT, false);
    for (int i = 0; i < WIDTH * HEIGHT; ++i) gaps[i] = onborder(i % WIDTH, i / WIDTH) && s[i] == 0;
    return gaps;
  }
};

// A recorded round played back ends on the live round's last picture, but
// for the border the opening explosions cut (they are not in the record),
// after as many frames, drawing no random number, at another frame delay
// and another shape setting.
TEST_P(LiveRoundTest, ReplayEndsOnTheLivePicture) {
  const LiveCase& c = GetParam();
  players = static_cast<int16_t>(2 + c.seed % 3);
  explosiontype = static_cast<int16_t>(c.shape);
  explochance = 20;
  bigexplochance = 150;
  penalize[1] = static_cast<int16_t>(c.seed % 2);
  player[1].speedup(penalize[1]);
  recording = 1;
  std::snprintf(recordname, sizeof recordname, "%s", (dir / "LIVE.qrv").c_str());

  std::vector<bool> gaps = openinggaps();
  drawn = 0;
  console = platform::ScriptedBackend();
  scriptkeys(c.seed);
  ASSERT_EQ(startup(), 1);
  game();
  closedown();
  Screen live = screen();
  uint64_t liveframes = console.delays - openingwaits(players);

  std::ifstream in(dir / "LIVE.qrv", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Event> events;
  ASSERT_TRUE(eventsof(numbersof(text), events)) << text;
  int randoms = 0;
  for (const Event& e : events) randoms += e.code == 300 && e.color == 14;
  ASSERT_GT(randoms, 0) << "a round without random explosions replays too little";

  size_t calls = 0;
  platform::setrandomsource([&calls] {
    ++calls;
    return int16_t{0};
  });
  delaytime = 3;
  explosiontype = static_cast<int16_t>((c.shape + 3) % 6);  // every explosion brings its own shape
  playbackframelimit = static_cast<uint32_t>(liveframes + 50);  // a replay gone astray still ends
  play("LIVE");
  EXPECT_EQ(calls, 0u);
  EXPECT_EQ(playbackframes, liveframes);
  EXPECT_EQ(console.now, liveframes * 3 + 2000);
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(explosiontype, (c.shape + 3) % 6);
  EXPECT_EQ(differences(live, screen(), gaps), "");
}

// What the round loop and the explosions wrote for the same kind of round:
// one blank after every number and nothing else, the header, and events in
// frame order from 257, each frame's keys before its explosions, five for
// every death around the death position, shapes as drawn, never 6.
TEST_P(LiveRoundTest, RecordHoldsTheRoundInFrameOrder) {
  const LiveCase& c = GetParam();
  players = static_cast<int16_t>(2 + c.seed % 3);
  explosiontype = static_cast<int16_t>(c.shape);
  explochance = 20;
  bigexplochance = 150;
  recording = 1;
  std::snprintf(recordname, sizeof recordname, "%s", (dir / "LIVE.qrv").c_str());
  scriptkeys(c.seed);
  ASSERT_EQ(startup(), 1);
  game();
  closedown();

  std::ifstream in(dir / "LIVE.qrv", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), ' ');
  EXPECT_EQ(text.find_first_not_of("-0123456789 "), std::string::npos);
  EXPECT_EQ(text.find("  "), std::string::npos);
  std::vector<long> n = numbersof(text);
  EXPECT_EQ(n[0], players);
  EXPECT_EQ(n[static_cast<size_t>(1 + 2 * players)], c.shape);
  std::vector<Event> events;
  ASSERT_TRUE(eventsof(n, events)) << text;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].frame, 257);

  int bursts = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    SCOPED_TRACE("event " + std::to_string(i) + " in frame " + std::to_string(e.frame));
    if (i > 0) {
      EXPECT_GE(e.frame, events[i - 1].frame);
      if (e.frame == events[i - 1].frame && events[i - 1].code == 300) {
        EXPECT_EQ(e.code, 300);
      }
    }
    if (e.code != 300) continue;
    EXPECT_TRUE(e.shape >= 0 && e.shape <= 5);
    if (c.shape != 6) {
      EXPECT_EQ(e.shape, c.shape);
    }
    if (e.color == 14) {  // random explosions come after the frame's deaths
      EXPECT_TRUE(e.size >= -200 && e.size <= -1);
      if (i + 1 < events.size() && events[i + 1].frame == e.frame) {
        EXPECT_EQ(events[i + 1].color, 14);
      }
      continue;
    }
    // A death: five explosions, off the death position by 20 each way.
    ASSERT_LE(i + 5, events.size());
    const long offsets[5][2] = {{0, 0}, {20, 20}, {20, -20}, {-20, 20}, {-20, -20}};
    for (int k = 0; k < 5; ++k) {
      const Event& b = events[i + k];
      EXPECT_EQ(b.frame, e.frame);
      EXPECT_EQ(b.code, 300);
      EXPECT_EQ(b.size, -35);
      EXPECT_EQ(b.color, e.color);
      EXPECT_EQ(b.x, e.x + offsets[k][0]);
      EXPECT_EQ(b.y, e.y + offsets[k][1]);
    }
    ++bursts;
    i += 4;
  }
  EXPECT_GE(bursts, players - 1);
  EXPECT_LE(bursts, players);
}

std::vector<LiveCase> livecases() {
  std::vector<LiveCase> cases;
  for (int shape = 0; shape <= 6; ++shape)
    for (uint32_t seed : {1u, 2u, 6u, 7u, 11u}) cases.push_back({shape, seed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ShapesAndSeeds, LiveRoundTest, ::testing::ValuesIn(livecases()),
                         [](const ::testing::TestParamInfo<LiveCase>& info) {
                           return "Shape" + std::to_string(info.param.shape) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

// ---------------------------------------------------------------- the reader

// Player 1 starts at (100, 100), player 2 at (200, 300); 'd' sends player 1
// right, '4' player 2 left, into the border at frame 100, which ends the
// replay when nobody else is moving.
#define H "2 100 100 200 300 0 0 0 0 0 "

struct ReaderCase {
  const char* name;
  const char* file;
  const char* sameas;  // a file that replays the same; null: the bare arena
  uint32_t frames;     // frames replayed; LIMIT when only the limit ends them
  int16_t count;       // numplayers afterwards
  int16_t x1, y1;      // where player 1 is at the end; -1: not looked at
};

constexpr uint32_t LIMIT = 600;

const ReaderCase READERCASES[] = {
    // What a good file replays.
    {"KeysOfAFrameBeforeItsMoves", H "257 100 257 52 ", nullptr, 100, 2, 300, 100},
    {"CountOneReplaysNothing", "1 100 100 0 0 0 0 0 257 100 ", nullptr, 0, 1, -1, -1},
    {"CountFiveReplaysNothing", "5 100 100 200 300 1 2 3 4 5 6 7 8 9 10 0 0 0 0 0 257 100 ", nullptr, 0, 5, -1,
     -1},
    {"StartClampedToTheScreen", "2 700 -5 200 300 0 0 0 0 0 257 52 ", "2 639 0 200 300 0 0 0 0 0 257 52 ", 100, 2,
     639, 0},
    {"HandicapMovesThreeMore", "2 100 100 200 300 0 3 0 0 0 257 100 257 52 ", nullptr, 100, 2, 600, 100},
    {"FrameNumberGoingBackIsNeverReached", H "260 100 259 52 ", H "260 100 ", 273, 2, 640, 100},
    {"FirstFrame256ReplaysNoEvent", H "256 100 257 52 ", H, LIMIT, 2, 100, 100},
    {"EmptyEventList", H, nullptr, LIMIT, 2, 100, 100},
    {"Shape6DrawsAtRandom", H "257 300 30 30 -35 12 6 257 52 ", H "257 300 30 30 -35 12 3 257 52 ", 100, 2, 100,
     100},
    {"Shape9IsTheFourPointStar", H "257 300 30 30 -35 12 9 257 52 ", H "257 300 30 30 -35 12 0 257 52 ", 100, 2,
     100, 100},
    {"SizeZeroDrawsNothing", H "257 300 320 0 0 12 0 257 52 ", H "257 52 ", 100, 2, 100, 100},
    {"PositiveSizeDrawsNothing", H "257 300 320 0 5 12 2 257 52 ", H "257 52 ", 100, 2, 100, 100},
    {"LastNumberWithoutABlank", H "257 52 258 100", H "257 52 258 100 ", 100, 2, 298, 100},
    // Malformed: the events end where the file stops making sense.
    {"WordWhereAKeyIsDue", H "257 52 258 x 100 ", H "257 52 ", 100, 2, 100, 100},
    {"NumberRunIntoAWord", H "257 52 258 100x ", H "257 52 ", 100, 2, 100, 100},
    {"WordWhereAFrameIsDue", H "257 52 abc 258 100 ", H "257 52 ", 100, 2, 100, 100},
    {"KeyOutOfRange", H "257 52 258 70000 259 100 ", H "257 52 ", 100, 2, 100, 100},
    {"ExplosionFieldOutOfRange", H "257 52 258 300 320 0 -40000 12 0 259 100 ", H "257 52 ", 100, 2, 100, 100},
    {"FrameOutOfRange", H "257 52 4294967296 100 ", H "257 52 ", 100, 2, 100, 100},
    {"NegativeFrame", H "257 52 -258 100 ", H "257 52 ", 100, 2, 100, 100},
    {"EventCutBeforeItsCode", H "257 52 258", H "257 52 ", 100, 2, 100, 100},
    {"ExplosionCutShort", H "257 52 258 300 320 0 -35", H "257 52 ", 100, 2, 100, 100},
    {"HeaderCutShort", "2 100 100 200 300 0 0 0", nullptr, 0, 2, -1, -1},
    {"WordInTheHeader", "2 100 x 200 300 0 0 0 0 0 257 52 ", nullptr, 0, 2, -1, -1},
    {"HeaderNumberOutOfRange", "2 40000 100 200 300 0 0 0 0 0 257 52 ", nullptr, 0, 2, -1, -1},
    {"CountOutOfRange", "70000 100 100 200 300 0 0 0 0 0 257 52 ", nullptr, 0, 0, -1, -1},
    {"EmptyFile", "", nullptr, 0, 0, -1, -1},
};

#undef H

class ReaderTest : public PlaybackTest, public ::testing::WithParamInterface<ReaderCase> {
 protected:
  struct Outcome {
    Screen picture;
    uint32_t frames;
    int16_t x[2], y[2], xstep[2], ystep[2];
  };

  // Replays text with the handicaps of before at 1, 0, 2, 0, the shape
  // setting at 4 and players 3 and 4 parked at (7, 7).
  Outcome replay(const std::string& name, const std::string& text) {
    defaults();
    explosiontype = 4;
    const int16_t handicaps[4] = {1, 0, 2, 0};
    for (int i = 0; i < 4; ++i) {
      penalize[i] = handicaps[i];
      player[i].speedup(handicaps[i]);
      player[i].startpos(7, 7);
    }
    platform::setrandomsource([] { return int16_t{16384}; });  // a random shape comes out 3, the square
    playbackframelimit = LIMIT;
    write(name, text);
    play(name);
    Outcome o{screen(), playbackframes, {}, {}, {}, {}};
    for (int i = 0; i < 2; ++i) {
      o.x[i] = player[i].x;
      o.y[i] = player[i].y;
      o.xstep[i] = player[i].xstep;
      o.ystep[i] = player[i].ystep;
    }
    return o;
  }
};

TEST_P(ReaderTest, ReplaysWhatTheFileHolds) {
  const ReaderCase& c = GetParam();
  Outcome got = replay("case", c.file);
  EXPECT_EQ(got.frames, c.frames);
  EXPECT_EQ(numplayers, c.count);
  if (c.x1 >= 0) {
    EXPECT_EQ(got.x[0], c.x1);
    EXPECT_EQ(got.y[0], c.y1);
  }
  // A replay that ends by itself holds its last picture for 2000 ms; one
  // that the limit stops does not.
  EXPECT_EQ(console.now, uint64_t{got.frames} * 7 + (got.frames < LIMIT ? 2000 : 0));
  // Afterwards everything is as it was, the slots the file has no player
  // for untouched.
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(explosiontype, 4);
  EXPECT_EQ(recording, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(player[i].penalty, penalize[i]) << "player " << i + 1;
    if (i >= c.count) {
      EXPECT_TRUE(player[i].x == 7 && player[i].y == 7) << "player " << i + 1;
    }
  }
  EXPECT_EQ(penalize[0], 1);
  EXPECT_EQ(penalize[2], 2);

  if (!c.sameas) {
    if (got.frames == 0) {
      EXPECT_EQ(differences(got.picture, borderonly()), "");
    }
    return;
  }
  Outcome want = replay("same", c.sameas);
  EXPECT_EQ(got.frames, want.frames);
  EXPECT_EQ(differences(got.picture, want.picture), "");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(got.x[i], want.x[i]) << "player " << i + 1;
    EXPECT_EQ(got.y[i], want.y[i]) << "player " << i + 1;
    EXPECT_EQ(got.xstep[i], want.xstep[i]) << "player " << i + 1;
    EXPECT_EQ(got.ystep[i], want.ystep[i]) << "player " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderTest, ::testing::ValuesIn(READERCASES),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

// The shape cases above compare one outline with another; these must
// differ for that to mean anything.
TEST_F(PlaybackTest, ShapesCutDifferentGapsIntoTheBorder) {
  std::vector<Screen> gaps;
  for (const char* shape : {"0", "2", "3"}) {
    write("shape", std::string("2 100 100 200 300 0 0 0 0 0 257 300 30 30 -35 12 ") + shape + " 257 52 ");
    play("shape");
    gaps.push_back(screen());
    EXPECT_NE(differences(gaps.back(), borderonly()), "") << "shape " << shape;
  }
  EXPECT_NE(differences(gaps[0], gaps[1]), "");
  EXPECT_NE(differences(gaps[0], gaps[2]), "");
  EXPECT_NE(differences(gaps[1], gaps[2]), "");
}

// ---------------------------------------------------------------- stopping

// A key stops the replay at the start of the next frame: that frame is not
// replayed, the explosions still alive run out at once, there is no pause,
// and the key is left for whoever reads the keyboard next.
TEST_F(PlaybackTest, KeyStopsTheReplayAndIsLeftWaiting) {
  write("stop", "2 100 100 200 300 0 0 0 0 0 257 300 320 240 -35 12 0 257 100 257 52 ");
  console = platform::ScriptedBackend();
  console.typeafter(10 * 7, "z");  // typed during frame 10, seen before frame 11
  std::vector<char> fname = base("stop");
  playrecord(fname.data());
  EXPECT_EQ(playbackframes, 10u);
  EXPECT_EQ(console.now, 70u);
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(player[0].x, 120);
  ASSERT_TRUE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 'z');
  // What the explosion drew is gone: it ran to its end.
  for (int x = 250; x < 390; ++x) EXPECT_NE(platform::getpixel(static_cast<int16_t>(x), 240), 12) << x;
}

// The frame limit of the record tools stops the replay as a key would.
TEST_F(PlaybackTest, FrameLimitStopsLikeAKey) {
  write("still", "2 100 100 200 300 0 0 0 0 0 257 300 320 240 -35 12 0 ");
  playbackframelimit = 5;
  play("still");
  EXPECT_EQ(playbackframes, 5u);
  EXPECT_EQ(console.now, 35u);
  EXPECT_EQ(explosions, 0);
  EXPECT_EQ(playbackopened, 1);
}

// A replay that ends by itself in the last frame the limit allows has not
// been stopped: it holds its picture as ever.
TEST_F(PlaybackTest, RoundEndingAtTheFrameLimitStillPauses) {
  write("exact", "2 100 100 200 300 0 0 0 0 0 257 100 257 52 ");
  playbackframelimit = 100;
  play("exact");
  EXPECT_EQ(playbackframes, 100u);
  EXPECT_EQ(console.now, 700u + 2000u);
}

// With the keyboard at its end, a replay in which nobody moves and no event
// is left could only be stopped by a key that cannot come: it ends as end
// of input does.  One in which a point still moves plays on to its end.
TEST_F(PlaybackTest, EndOfInputEndsAReplayThatNothingCanChange) {
  struct Case {
    const char* name;
    const char* events;
    bool ends;
    uint32_t frames;  // replayed when it ended
  };
  const Case cases[] = {
      {"no events", "", true, 1},
      {"a key for nobody in frame 4", "260 120 ", true, 4},
      {"an explosion", "257 300 320 240 -35 12 0 ", true, 1},
      {"events stamped before the frame reached", "258 120 257 100 ", true, 2},
      {"player 1 moves right", "257 100 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console = platform::ScriptedBackend();
    console.inputends = true;
    write("still", std::string("2 100 100 200 300 0 0 0 0 0 ") + c.events);
    std::vector<char> fname = base("still");
    recording = 1;  // as the menu may have left it: playback writes nothing and puts it back
    if (c.ends) {
      EXPECT_THROW(playrecord(fname.data()), EndOfInput);
      EXPECT_EQ(playbackframes, c.frames);
    } else {
      playrecord(fname.data());
      EXPECT_LT(playbackframes, playbackframelimit);
      EXPECT_EQ(explosions, 0);
      EXPECT_GT(console.graphicsopened, 0);
      EXPECT_EQ(console.graphicsshown, false);
    }
    EXPECT_EQ(recording, 1);
    recording = 0;
    freeexplosions();
  }
}

// While the explosions of a stopped replay run out, the keyboard is looked
// at between passes, the key that stopped the replay still waiting, so that
// a window takes its events meanwhile.
TEST_F(PlaybackTest, KeyboardIsLookedAtWhileExplosionsRunOut) {
  struct Counting : platform::ScriptedBackend {
    int polls = 0;
    void pollkeys(bool wait) override {
      ++polls;
      ScriptedBackend::pollkeys(wait);
    }
  };
  write("long", "2 100 100 200 300 0 0 0 0 0 257 300 320 240 -200 12 0 ");
  Counting keyboard;
  keyboard.typeafter(7, "z");  // seen before frame 2
  platform::setbackend(&keyboard);
  std::vector<char> fname = base("long");
  playrecord(fname.data());
  platform::setbackend(&console);
  EXPECT_EQ(playbackframes, 1u);
  EXPECT_EQ(explosions, 0);
  EXPECT_GE(keyboard.polls, 199);  // the explosion's other 199 steps
  EXPECT_EQ(keyboard.now, 7u);     // and no pause after them
}

TEST_F(PlaybackTest, MissingFileIsReportedAndNothingOpens) {
  play("nothere");
  EXPECT_EQ(playbackopened, 0);
  EXPECT_EQ(console.graphicsopened, 0);
  std::string name = (dir / "nothere.qrv").string();
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(console.output, "Could not open file " + name);
  EXPECT_EQ(console.now, 2000u);
}

}  // namespace
