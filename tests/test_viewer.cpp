// What watches a replay through the add-on seam: the picture after frame N,
// the GIF export (read back with giflib's own decoder) and the viewer's
// controls, driven by keys at a window that is memory and a fake clock.
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PLAYDEMO.h"
#include "frames.h"
#include "gifexport.h"
#include "gifwriter.h"
#include "harness.h"
#include "viewer.h"

namespace {

namespace fs = std::filesystem;

using Screen = std::vector<uint8_t>;

constexpr int WIDTH = platform::SCREENWIDTH;
constexpr int HEIGHT = platform::SCREENHEIGHT;

Screen screen() {
  const uint8_t* p = platform::screenpixels();
  return Screen(p, p + WIDTH * HEIGHT);
}

int count(const Screen& s, uint8_t colour) {
  int n = 0;
  for (uint8_t c : s) n += c == colour;
  return n;
}

// Player 1 runs right from (100, 100), player 2 left from (200, 300) into
// the border at frame 100, which ends the round; two explosions go off on
// the way, the second one still growing when the first has gone.
const char RECORD[] =
    "2 100 100 200 300 0 0 0 0 0 257 100 257 52 280 300 320 240 -30 14 2 300 300 150 200 -25 13 5 ";
constexpr uint32_t FRAMES = 100;

class ReplayTest : public GameTest {
 protected:
  fs::path dir;
  std::string name;  // of the record, without its extension

  void SetUp() override {
    GameTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "quarv-viewer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    name = (dir / "round").string();
    std::ofstream(name + ".qrv", std::ios::binary) << RECORD;
  }

  void TearDown() override {
    fs::remove_all(dir);
    GameTest::TearDown();
  }

  // One replay as a record named on the command line is played: the
  // settings at their defaults.  True when the record could be opened.
  bool replay() {
    std::string fname = name;
    char program[] = "quarv";
    char* argv[] = {program, fname.data(), nullptr};
    checkparams(2, argv);
    return playbackopened != 0;
  }

  // The picture after frame n, as --render --frame n makes it.
  Screen grab(uint32_t n) {
    platform::ScriptedBackend tool;
    platform::setbackend(&tool);
    viewer::FrameGrab frame(n);
    platform::addaddon(&frame);
    replay();
    platform::removeaddon(&frame);
    platform::setbackend(&console);
    EXPECT_TRUE(frame.grabbed());
    return frame.picture();
  }
};

// ---------------------------------------------------------------- frame N

TEST_F(ReplayTest, FrameNIsThePictureAfterTheFrameWhoseEventsCarry256PlusN) {
  ASSERT_TRUE(replay());
  ASSERT_EQ(playbackframes, FRAMES);
  const Screen final = screen();

  // The first frame replays the keys stamped 257: both players have made
  // one move of two pixels.  Frame 0 is the arena before any move.
  struct Case {
    uint32_t frame;
    int red, blue;  // trail pixels of players 1 and 2
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{2, 4, 4}, Case{50, 100, 100}}) {
    Screen s = grab(c.frame);
    EXPECT_EQ(count(s, 12), c.red) << "frame " << c.frame;
    EXPECT_EQ(count(s, 9), c.blue) << "frame " << c.frame;
  }
  EXPECT_EQ(grab(0), [] {
    Screen border(WIDTH * HEIGHT, 0);
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x)
        if (x == 0 || y == 0 || x == WIDTH - 1 || y == HEIGHT - 1) border[y * WIDTH + x] = 15;
    return border;
  }());

  // The explosion stamped 280 (frame 24) has drawn its first step by the
  // end of frame 24 and none before; at frame 60 the second one (frame 44,
  // size -25) is still under way, where the final picture has none.
  EXPECT_EQ(count(grab(23), 14), 0);
  EXPECT_GT(count(grab(24), 14), 0);
  EXPECT_GT(count(grab(60), 13), 0);
  EXPECT_EQ(count(final, 13), 0);

  // The last frame and any frame past it are the final picture.
  EXPECT_EQ(grab(FRAMES), final);
  EXPECT_EQ(grab(FRAMES + 1), final);
  EXPECT_EQ(grab(4000000000u), final);
}

TEST_F(ReplayTest, GrabbingStopsTheReplaySoonAfterItsFrame) {
  platform::ScriptedBackend tool;
  platform::setbackend(&tool);
  viewer::FrameGrab frame(10);
  platform::addaddon(&frame);
  replay();
  platform::removeaddon(&frame);
  platform::setbackend(&console);
  EXPECT_EQ(playbackframes, 11u);  // the frame under way when the key came
  EXPECT_EQ(explosions, 0);
}

// ---------------------------------------------------------------- GIF files

// A GIF read back with giflib and played as a viewer plays it.
struct Decoded {
  int width = 0, height = 0;
  std::vector<int> delays;          // hundredths of a second
  std::vector<int> disposals;
  std::vector<std::vector<uint8_t>> pictures;  // the whole canvas after each image
  std::vector<int> lefts, tops, widths, heights;
  bool loops = false;  // an application extension (NETSCAPE2.0) is there
};

// With `each`, every picture goes there instead of into `pictures`.
Decoded decode(const std::string& path, const std::function<void(const std::vector<uint8_t>&)>& each = {}) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return d;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  std::vector<uint8_t> canvas(static_cast<size_t>(d.width) * d.height, 0);
  for (int i = 0; i < gif->ExtensionBlockCount; ++i)
    if (gif->ExtensionBlocks[i].Function == APPLICATION_EXT_FUNC_CODE) d.loops = true;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e)
      if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE) d.loops = true;
    GraphicsControlBlock gcb;
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK);
    d.delays.push_back(gcb.DelayTime);
    d.disposals.push_back(gcb.DisposalMode);
    const GifImageDesc& desc = image.ImageDesc;
    d.lefts.push_back(desc.Left);
    d.tops.push_back(desc.Top);
    d.widths.push_back(desc.Width);
    d.heights.push_back(desc.Height);
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        uint8_t c = image.RasterBits[y * desc.Width + x];
        if (c != gcb.TransparentColor) canvas[(desc.Top + y) * d.width + desc.Left + x] = c;
      }
    }
    if (each) {
      each(canvas);
    } else {
      d.pictures.push_back(canvas);
    }
  }
  DGifCloseFile(gif, &error);
  return d;
}

// The picture at `scale`, each pixel a square.
std::vector<uint8_t> scaled(const Screen& s, int scale) {
  std::vector<uint8_t> out(static_cast<size_t>(WIDTH) * scale * HEIGHT * scale);
  for (int y = 0; y < HEIGHT * scale; ++y)
    for (int x = 0; x < WIDTH * scale; ++x) out[y * WIDTH * scale + x] = s[(y / scale) * WIDTH + x / scale];
  return out;
}

class GifTest : public GameTest {
 protected:
  fs::path dir;
  void SetUp() override {
    GameTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "quarv-gif-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    fs::remove_all(dir);
    GameTest::TearDown();
  }
  std::string path(const char* file) const { return (dir / file).string(); }
};

TEST_F(GifTest, EachPictureStoresWhatChangedAndShowsTheWholeScreen) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    std::vector<Screen> pictures;
    Screen s(WIDTH * HEIGHT, 0);
    for (int x = 0; x < WIDTH; ++x) s[x] = s[(HEIGHT - 1) * WIDTH + x] = 15;
    pictures.push_back(s);
    s[200 * WIDTH + 300] = 12;  // one pixel
    pictures.push_back(s);
    pictures.push_back(s);  // nothing new
    for (int c = 0; c < 16; ++c) s[10 * WIDTH + 100 + c * 30] = static_cast<uint8_t>((c + 1) % 16);
    s[400 * WIDTH + 600] = 9;  // every colour among the changes: nothing can stand for "as before"
    pictures.push_back(s);
    for (int x = 0; x < WIDTH; ++x) s[x] = 0;
    pictures.push_back(s);

    viewer::GifWriter writer;
    std::string error;
    const std::string file = path("pictures.gif");
    ASSERT_TRUE(writer.open(file.c_str(), WIDTH, HEIGHT, scale, error)) << error;
    for (size_t i = 0; i < pictures.size(); ++i)
      ASSERT_TRUE(writer.add(pictures[i].data(), static_cast<uint16_t>(i + 2), error)) << error;
    ASSERT_TRUE(writer.close(error)) << error;

    Decoded d = decode(file);
    EXPECT_EQ(d.width, WIDTH * scale);
    EXPECT_EQ(d.height, HEIGHT * scale);
    ASSERT_EQ(d.pictures.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_TRUE(d.pictures[i] == scaled(pictures[i], scale)) << "picture " << i;
      EXPECT_EQ(d.delays[i], static_cast<int>(i + 2));
      EXPECT_EQ(d.disposals[i], DISPOSE_DO_NOT);
    }
    EXPECT_FALSE(d.loops);
    // The first picture is whole, the pixel that came next alone.
    EXPECT_EQ(d.widths[0], WIDTH * scale);
    EXPECT_EQ(d.heights[0], HEIGHT * scale);
    EXPECT_EQ(d.lefts[1], 300 * scale);
    EXPECT_EQ(d.tops[1], 200 * scale);
    EXPECT_EQ(d.widths[1], scale);
    EXPECT_EQ(d.heights[1], scale);
    EXPECT_EQ(d.widths[2] * d.heights[2], scale * scale);
    EXPECT_EQ(d.tops[3], 10 * scale);
    EXPECT_EQ(d.heights[3], (400 - 10 + 1) * scale);
  }
}

TEST_F(GifTest, AFileThatCannotBeWrittenSaysSo) {
  viewer::GifWriter writer;
  std::string error;
  EXPECT_FALSE(writer.open(path("no/such/dir.gif").c_str(), WIDTH, HEIGHT, 1, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // A full disk shows once the bytes reach it; the device stays.
  Screen s(WIDTH * HEIGHT, 0);
  ASSERT_TRUE(writer.open("/dev/full", WIDTH, HEIGHT, 1, error)) << error;
  bool ok = true;
  for (int i = 0; ok && i < 50; ++i) {
    s[i * 7] = static_cast<uint8_t>(i % 16);
    ok = writer.add(s.data(), 2, error);
  }
  if (ok) ok = writer.close(error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("No space left"), std::string::npos) << error;
  struct stat st;
  EXPECT_EQ(stat("/dev/full", &st), 0);

  // A file left unfinished is not left behind.
  {
    viewer::GifWriter unfinished;
    ASSERT_TRUE(unfinished.open(path("half.gif").c_str(), WIDTH, HEIGHT, 1, error)) << error;
    ASSERT_TRUE(unfinished.add(s.data(), 2, error));
  }
  EXPECT_FALSE(fs::exists(path("half.gif")));
}

TEST(GifExport, TheDefaultIntervalIsTheFewestFramesThatLast20Ms) {
  struct Case {
    uint16_t frametime;
    uint32_t every;
  };
  for (Case c : {Case{7, 3}, Case{1, 20}, Case{6, 4}, Case{10, 2}, Case{20, 1}, Case{1000, 1}, Case{0, 1}})
    EXPECT_EQ(viewer::GifExport::defaultevery(c.frametime), c.every) << c.frametime << " ms";
}

// The export watching a replay of `frames` frames at `frametime` ms, each
// frame n marked on the screen by n + 1 lit pixels, so that every picture
// of the GIF tells which frame it shows.
struct Export {
  std::vector<uint32_t> shown;  // the frame of each picture
  std::vector<int> delays;
};

Export exportframes(const std::string& file, uint32_t frames, uint16_t frametime, uint32_t every) {
  platform::clearpixels();
  viewer::GifWriter writer;
  std::string error;
  EXPECT_TRUE(writer.open(file.c_str(), WIDTH, HEIGHT, 1, error)) << error;
  viewer::GifExport gif(writer, frames, frametime, every);
  auto mark = [](uint32_t n) { platform::putpixel(static_cast<int16_t>(n % 600), static_cast<int16_t>(n / 600), 14); };
  mark(0);
  gif.graphics(true);
  for (uint32_t n = 0; n <= frames; ++n) {  // frames 1..F each wait first; then the pause
    gif.waited(frametime);
    if (n < frames) mark(n + 1);
  }
  gif.graphics(false);
  EXPECT_FALSE(gif.failed()) << gif.reason();
  EXPECT_TRUE(writer.close(error)) << error;

  Export out;
  out.delays = decode(file, [&out](const std::vector<uint8_t>& picture) {
                 uint32_t lit = 0;
                 for (uint8_t c : picture) lit += c == 14;
                 out.shown.push_back(lit - 1);
               }).delays;
  return out;
}

TEST_F(GifTest, PicturesComeEveryKFramesAndLastAsLongAsTheirFrames) {
  struct Case {
    uint32_t frames;
    uint16_t frametime;
    uint32_t every;  // 0: the default
    std::vector<uint32_t> shown;
    std::vector<int> delays;
  };
  const Case cases[] = {
      {0, 7, 0, {0}, {0}},                  // no frame: the final picture alone
      {2, 7, 0, {0, 2}, {1, 0}},            // shorter than one interval
      {6, 7, 0, {0, 3, 6}, {2, 2, 0}},      // 21 ms is 2.1: 2, then 4.2 - 2
      {7, 7, 0, {0, 3, 7}, {2, 3, 0}},      // frame 6 is too near the end: 3 to 7 instead
      {5, 7, 2, {0, 2, 5}, {1, 3, 0}},      // --every 2
      {4, 20, 0, {0, 1, 2, 3, 4}, {2, 2, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frametime) + " ms every " +
                 std::to_string(c.every));
    Export e = exportframes(path("frames.gif"), c.frames, c.frametime, c.every);
    EXPECT_EQ(e.shown, c.shown);
    EXPECT_EQ(e.delays, c.delays);
  }
}

TEST_F(GifTest, TheWholeGifLastsAsLongAsTheRound) {
  for (uint32_t frames : {1u, 3u, 100u, 701u}) {
    for (uint16_t frametime : {1, 7, 13, 1000}) {
      Export e = exportframes(path("long.gif"), frames, frametime, 0);
      long total = 0;
      for (int d : e.delays) total += d * 10;
      const long round = static_cast<long>(frames) * frametime;
      EXPECT_LE(std::labs(total - round), 5) << frames << " frames of " << frametime << " ms";
      // Every picture but the last is shown long enough to be shown as it is.
      for (size_t i = 0; i + 1 < e.delays.size() && frames * frametime >= 20; ++i)
        EXPECT_GE(e.delays[i], 2) << frames << " frames of " << frametime << " ms, picture " << i;
      EXPECT_EQ(e.shown.back(), frames);
    }
  }
}

TEST_F(ReplayTest, AnExportedReplayEndsOnTheFinalPicture) {
  const std::string file = (dir / "round.gif").string();
  platform::ScriptedBackend tool;
  platform::setbackend(&tool);
  ASSERT_TRUE(replay());
  const Screen final = screen();
  viewer::GifWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(file.c_str(), WIDTH, HEIGHT, 1, error)) << error;
  viewer::GifExport gif(writer, playbackframes, static_cast<uint16_t>(delaytime), 0);
  platform::addaddon(&gif);
  replay();
  platform::removeaddon(&gif);
  platform::setbackend(&console);
  ASSERT_TRUE(writer.close(error)) << error;

  Decoded d = decode(file);
  ASSERT_FALSE(d.pictures.empty());
  EXPECT_TRUE(d.pictures.back() == final);
  EXPECT_EQ(d.pictures.size(), FRAMES / 3 + 1u);  // 0, 3, .., 96, then 100
}

// ---------------------------------------------------------------- the viewer

TEST(ViewerTitle, NamesTheFrameTheFramesAndTheSpeed) {
  EXPECT_EQ(viewer::Viewer::title("GAME1", 812, 2301, 1), "quarv \u2013 GAME1 \u2013 frame 812/2301 \u2013 2\u00d7");
  EXPECT_EQ(viewer::Viewer::title("a", 0, 0, 0), "quarv \u2013 a \u2013 frame 0/0 \u2013 1\u00d7");
  EXPECT_EQ(viewer::Viewer::title("a", 1, 2, -3), "quarv \u2013 a \u2013 frame 1/2 \u2013 1/8\u00d7");
  EXPECT_EQ(viewer::Viewer::title("a", 1, 2, 6), "quarv \u2013 a \u2013 frame 1/2 \u2013 64\u00d7");
}

// A window that is memory: keys typed at given moments of its clock, taken
// while it waits, as a window takes its events; it keeps what it shows just
// before each key comes.
class MemoryWindow : public platform::Backend {
 public:
  struct Shown {
    std::string title;
    Screen picture;
    bool graphics;
  };
  std::vector<Shown> before;  // before each key
  std::string title;
  uint64_t now = 0;
  int consoles = 0, graphicses = 0;

  void at(uint64_t ms, std::vector<int16_t> codes) { script.push_back({ms, std::move(codes)}); }

  bool showgraphics() override {
    graphics = true;
    ++graphicses;
    return true;
  }
  void showconsole() override {
    graphics = false;
    ++consoles;
  }
  void pollkeys(bool wait) override {
    ASSERT_FALSE(wait) << "the viewer waited for a key";
  }
  void delay(uint16_t ms) override {
    now += ms;
    while (next < script.size() && script[next].ms <= now) {
      before.push_back({title, screen(), graphics});
      for (int16_t code : script[next].codes) platform::typekey(code);
      ++next;
    }
  }
  void write(const char*, size_t) override {}
  void clear() override {}

 private:
  struct Step {
    uint64_t ms;
    std::vector<int16_t> codes;
  };
  std::vector<Step> script;
  size_t next = 0;
  bool graphics = false;
};

uint32_t frameoftitle(const std::string& title) {
  size_t at = title.find("frame ");
  return at == std::string::npos ? ~0u : static_cast<uint32_t>(std::stoul(title.substr(at + 6)));
}

TEST_F(ReplayTest, TheViewerShowsExactlyTheReplaysPictureAtEveryFrame) {
  MemoryWindow window;
  // Keys as the window gives them: arrows, Home and End as 0 and the scan code.
  const int16_t SPACE = 32, ESCAPE = 27;
  const std::vector<int16_t> RIGHT = {0, 77}, UP = {0, 72}, DOWN = {0, 80}, HOME = {0, 71}, END = {0, 79};
  struct Step {
    std::vector<int16_t> codes;
    long frame;  // shown afterwards; -1: not looked at
    const char* speed;
  };
  const std::vector<Step> steps = {
      {{SPACE}, -1, "1\u00d7"},  // paused somewhere near frame 28
      {{'d', 'w'}, -2, "1\u00d7"},  // keys of the players: the replay never sees them
      {RIGHT, -3, "1\u00d7"},  // one frame on
      {{'5'}, 50, "1\u00d7"},
      {{'2'}, 20, "1\u00d7"},  // back: played again from the start
      {HOME, 0, "1\u00d7"},
      {END, FRAMES, "1\u00d7"},
      {RIGHT, FRAMES, "1\u00d7"},  // nothing past the end
      {{'9'}, 90, "1\u00d7"},
      {UP, 90, "2\u00d7"},
      {UP, 90, "4\u00d7"},
      {DOWN, 90, "2\u00d7"},
      {{SPACE}, FRAMES, "2\u00d7"},  // on to the end at 2x, in less than 100 ms
      {{ESCAPE}, FRAMES, "2\u00d7"},
  };
  uint64_t t = 200;
  for (const Step& s : steps) {
    window.at(t, s.codes);
    t += 100;
  }

  platform::setbackend(&window);
  viewer::ViewerSettings settings;
  settings.name = "round";
  settings.frames = FRAMES;
  settings.title = [&window](const std::string& title) { window.title = title; };
  viewer::Viewer shown(window, settings);
  int status = shown.run([this] { return replay(); });
  platform::setbackend(&console);
  EXPECT_EQ(status, 0);

  ASSERT_EQ(window.before.size(), steps.size()) << "the viewer ended early";
  // before[i + 1] is what step i left on the window.
  std::vector<uint32_t> frames;
  for (const auto& b : window.before) frames.push_back(frameoftitle(b.title));
  EXPECT_GT(frames[1], 10u);  // paused while the round went on
  EXPECT_LT(frames[1], FRAMES);
  EXPECT_EQ(frames[2], frames[1]);  // the players' keys changed nothing
  EXPECT_EQ(frames[3], frames[1] + 1);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const MemoryWindow::Shown& after = window.before[i + 1];
    SCOPED_TRACE("after step " + std::to_string(i) + ": " + after.title);
    if (steps[i].frame >= 0) {
      EXPECT_EQ(frames[i + 1], static_cast<uint32_t>(steps[i].frame));
    }
    EXPECT_NE(after.title.find(std::string(" \u2013 ") + steps[i].speed), std::string::npos);
    EXPECT_NE(after.title.find("/100 "), std::string::npos);
    EXPECT_TRUE(after.graphics);
    EXPECT_TRUE(after.picture == grab(frames[i + 1]));
  }
  // Played on to its end, the round stays on its last picture.
  EXPECT_EQ(frames.back(), FRAMES);
  EXPECT_TRUE(window.before.back().picture == grab(FRAMES));
  // Between runs the window kept its picture: the arena opened once, and the
  // text console never came back.
  EXPECT_EQ(window.graphicses, 1);
  EXPECT_EQ(window.consoles, 0);
}

}  // namespace
