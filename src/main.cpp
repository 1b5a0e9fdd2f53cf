// The program's entry: reads the options that start with "--", chooses the
// backend (the window, or the terminal), and hands the rest of the command
// line to the game.  The record tools replay a record with no window, no
// delay and no keyboard.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

#include "PLAYDEMO.h"
#include "QUARV2SW.h"
#include "addon.h"
#include "computer.h"
#include "frames.h"
#include "gifexport.h"
#include "headless.h"
#include "platform.h"
#include "picture.h"
#include "progress.h"
#include "session.h"
#include "tournament.h"
#ifdef QUARV_WINDOW
#include "sdlbackend.h"
#include "viewer.h"
#endif

namespace {

const char USAGE[] =
    "Usage: quarv [OPTION]... [NAME]\n"
    "A game for two to four players on one keyboard: steer your point, paint\n"
    "your trail, and do not run into anything lit.\n"
    "\n"
    "With NAME, plays back the record NAME.qrv and ends.\n"
    "\n"
    "Across machines (--host, --join, --watch) every machine plays the same\n"
    "rounds in step.  A key is played a few frames after it is typed, on every\n"
    "machine alike: the host chooses that input delay before each round from the\n"
    "measured round trip, 1 frame on a LAN and about one more for every 7 ms of\n"
    "round trip (at the frame delay of 7 ms).\n"
    "\n"
    "Options:\n"
    "  --headless            play in the terminal, without a window: it shows the\n"
    "                        console (menu, questions, results); the arena is\n"
    "                        not drawn there\n"
    "  --fullscreen          start in full screen (Alt+Enter or F11 switches)\n"
    "  --scale N             window size N x 640 x 480 (default: the largest that\n"
    "                        fits); with --gif, each pixel as N x N (default 1)\n"
    "  --view NAME           play NAME.qrv in the window with controls: Space pause,\n"
    "                        Right one frame on, Up and Down faster and slower,\n"
    "                        Home the start, 1-9 to 10%-90%, End the last frame,\n"
    "                        Escape the end\n"
    "  --integer-scale       show the picture only at whole multiples of its size,\n"
    "                        black around it, also on the full screen: sharp trails\n"
    "  --render NAME         replay NAME.qrv without window, delay or keyboard and\n"
    "                        write its final picture to the file of --output\n"
    "  --frame N             with --render, the picture after frame N instead (the\n"
    "                        frame whose events carry 256 + N; 0 is the start)\n"
    "  --gif NAME            write the replay of NAME.qrv as an animated GIF to the\n"
    "                        file of --output\n"
    "  --every K             with --gif, one picture every K frames (default: the\n"
    "                        fewest frames that last 20 ms)\n"
    "  --output FILE         the picture file of --render (PNG) or --gif (GIF)\n"
    "  --timedemo NAME       replay NAME.qrv as fast as possible and print the rate\n"
    "  --max-frames N        stop --render, --gif, --timedemo or --view after N\n"
    "                        frames, as a key would (default 1000000)\n"
    "  --record NAME         record every round this machine plays as NAME.QRV, as\n"
    "                        menu entry 5 does with that name\n"
    "  --host [PORT]         host a game for other machines on UDP port PORT\n"
    "                        (default 7257; 0 takes a free one and says which):\n"
    "                        this machine runs the menu and plays\n"
    "  --join HOST[:PORT]    play in the game hosted at HOST (a name or an IPv4\n"
    "                        address)\n"
    "  --as K                with --join: send player 1's keys (w s a d q e) as\n"
    "                        player K's, so that everyone steers with the same keys\n"
    "  --watch HOST[:PORT]   watch the game hosted at HOST\n"
    "  --seed N              start every round's random numbers from N (0 to\n"
    "                        4294967295) instead of the clock: the same keys\n"
    "                        then play the same match\n"
    "  --computer LIST       the computer plays these players in every round, e.g.\n"
    "                        2 or 3:hard,4:easy; levels easy, normal (the default),\n"
    "                        hard, and random (one random turn a second)\n"
    "  --tournament N        play N rounds between computer players, with no window\n"
    "                        and no wait, and print the wins (all players normal\n"
    "                        unless --computer names them all)\n"
    "  --players P           players in each round of --tournament, 2 to 4 (default 2)\n"
    "  --shape S             explosion shape in --tournament, 0 to 6 as in the menu\n"
    "                        (default 0)\n"
    "  --odds SMALL,BIG      chances of the random explosions in --tournament, 1 to\n"
    "                        32767 each as in the menu (default 500,7000)\n"
    "  --help, -h            show this help and end\n"
    "  --version             show the version and end\n"
    "\n"
    "Keys: player 1 w s a d, boost q, brake e; player 2 8 5 4 6, 7, 9 (keypad);\n"
    "player 3 p ; l ', o, [; player 4 y h g j, t, u.\n"
    "In the window: Alt+Enter or F11 full screen and back; F12 or PrintScreen\n"
    "saves the picture as quarv-NNNN.png in the current directory.\n";

struct Options {
  bool headless = false;
  bool fullscreen = false;
  int scale = 0;
  bool integerscale = false;
  const char* render = nullptr;
  const char* output = nullptr;
  const char* timedemo = nullptr;
  const char* gif = nullptr;
  const char* view = nullptr;
  bool framed = false;
  uint32_t frame = 0;    // --frame
  uint32_t every = 0;    // --every; 0: as short as still shows
  unsigned long maxframes = 1000000;
  bool seeded = false;
  uint32_t seed = 0;
  const char* record = nullptr;  // --record NAME, as typed
  bool hosting = false;
  unsigned long hostport = net::DEFAULTPORT;
  const char* join = nullptr;   // --join HOST[:PORT]
  const char* watch = nullptr;  // --watch HOST[:PORT]
  unsigned long as = 1;
  bool aschosen = false;
  const char* computer = nullptr;  // the list of --computer
  std::vector<computer::Seat> seats;
  unsigned long tournament = 0;
  const char* tournamentonly = nullptr;  // an option that needs --tournament
  computer::TournamentSettings settings;
  std::vector<char*> args;  // the game's command line, program name first
};

bool number(const char* text, unsigned long low, unsigned long high, unsigned long& value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long v = std::strtoul(text, &end, 10);
  if (errno || *end || text[0] == '-' || v < low || v > high) return false;
  value = v;
  return true;
}

// The record name of --record as menu entry 5 makes it: the first eight
// characters, upper case, with ".QRV"; empty when it holds a '.' there.
std::string recordfilename(const char* typed) {
  std::string name = std::string(typed).substr(0, 8);
  if (name.empty() || name.find('.') != std::string::npos) return "";
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + ".QRV";
}

// What goes with playing across machines and with --record; `tool` is the
// record tool chosen, if any.
bool checknetwork(const Options& options, const char* tool) {
  int sessions = options.hosting + (options.join != nullptr) + (options.watch != nullptr);
  if (sessions > 1) {
    std::fprintf(stderr, "quarv: --host, --join and --watch do not go together\n");
    return false;
  }
  if (options.aschosen && !options.join) {
    std::fprintf(stderr, "quarv: --as goes with --join\n");
    return false;
  }
  if (options.record && recordfilename(options.record).empty()) {
    std::fprintf(stderr, "quarv: --record takes a name without an extension, not '%s'\n", options.record);
    return false;
  }
  if (options.record && tool) {
    std::fprintf(stderr, "quarv: --record goes with a game, not with %s\n", tool);
    return false;
  }
  if (sessions == 0) return true;
  if (tool || options.args.size() > 1) {
    std::fprintf(stderr, "quarv: a game across machines plays no record (%s)\n", tool ? tool : "NAME");
    return false;
  }
  if (options.seeded && !options.hosting) {
    std::fprintf(stderr, "quarv: --seed goes with --host: the host seeds the rounds\n");
    return false;
  }
  return true;
}

// What goes with computer players and tournaments; `tool` is the record tool
// chosen, if any.
bool checkcomputer(Options& options, const char* tool) {
  if (options.tournamentonly && !options.tournament) {
    std::fprintf(stderr, "quarv: %s goes with --tournament\n", options.tournamentonly);
    return false;
  }
  if (options.computer && options.watch) {
    std::fprintf(stderr, "quarv: --computer plays, and a machine that watches plays nobody\n");
    return false;
  }
  if (!options.tournament) return true;
  if (tool || options.args.size() > 1 || options.record || options.hosting || options.join || options.watch) {
    std::fprintf(stderr, "quarv: --tournament plays rounds of its own on this machine: no record, %s, with it\n",
                 "--record, --host, --join or --watch");
    return false;
  }
  computer::TournamentSettings& t = options.settings;
  t.rounds = options.tournament;
  t.seeded = options.seeded;
  t.seed = options.seed;
  t.seats = options.seats;
  if (!options.computer) {
    for (int p = 1; p <= t.players; ++p) t.seats.push_back({p, computer::Level::normal});
  }
  std::string why;
  if (!computer::checktournament(t, why)) {
    std::fprintf(stderr, "quarv: %s\n", why.c_str());
    return false;
  }
  return true;
}

// Parses argv into options; on a fault prints why and returns false.
bool parse(int argc, char** argv, Options& options, bool& help, bool& version) {
  options.args.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quarv: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    unsigned long n = 0;
    // The option's value as a whole number low..high, into n.
    auto whole = [&](unsigned long low, unsigned long high) {
      const char* v = value(arg);
      if (!v) return false;
      if (number(v, low, high, n)) return true;
      std::fprintf(stderr, "quarv: %s takes a whole number from %lu to %lu, not '%s'\n", arg, low, high, v);
      return false;
    };
    if (std::strncmp(arg, "--", 2) != 0 && std::strcmp(arg, "-h") != 0) {
      options.args.push_back(argv[i]);
    } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      help = true;
    } else if (!std::strcmp(arg, "--version")) {
      version = true;
    } else if (!std::strcmp(arg, "--headless")) {
      options.headless = true;
    } else if (!std::strcmp(arg, "--fullscreen")) {
      options.fullscreen = true;
    } else if (!std::strcmp(arg, "--integer-scale")) {
      options.integerscale = true;
    } else if (!std::strcmp(arg, "--scale")) {
      if (!whole(1, 16)) return false;
      options.scale = static_cast<int>(n);
    } else if (!std::strcmp(arg, "--render")) {
      if (!(options.render = value(arg))) return false;
    } else if (!std::strcmp(arg, "--output")) {
      if (!(options.output = value(arg))) return false;
    } else if (!std::strcmp(arg, "--timedemo")) {
      if (!(options.timedemo = value(arg))) return false;
    } else if (!std::strcmp(arg, "--gif")) {
      if (!(options.gif = value(arg))) return false;
    } else if (!std::strcmp(arg, "--view")) {
      if (!(options.view = value(arg))) return false;
    } else if (!std::strcmp(arg, "--frame")) {
      if (!whole(0, 4000000000UL)) return false;
      options.framed = true;
      options.frame = static_cast<uint32_t>(n);
    } else if (!std::strcmp(arg, "--every")) {
      if (!whole(1, 10000)) return false;
      options.every = static_cast<uint32_t>(n);
    } else if (!std::strcmp(arg, "--max-frames")) {
      if (!whole(1, 4000000000UL)) return false;
      options.maxframes = n;
    } else if (!std::strcmp(arg, "--seed")) {
      if (!whole(0, UINT32_MAX)) return false;
      options.seeded = true;
      options.seed = static_cast<uint32_t>(n);
    } else if (!std::strcmp(arg, "--record")) {
      if (!(options.record = value(arg))) return false;
    } else if (!std::strcmp(arg, "--host")) {
      options.hosting = true;
      // The port is optional: a number after --host is one.
      if (i + 1 < argc && number(argv[i + 1], 0, 65535, n)) {
        options.hostport = n;
        ++i;
      }
    } else if (!std::strcmp(arg, "--join")) {
      if (!(options.join = value(arg))) return false;
    } else if (!std::strcmp(arg, "--watch")) {
      if (!(options.watch = value(arg))) return false;
    } else if (!std::strcmp(arg, "--as")) {
      if (!whole(1, 4)) return false;
      options.as = n;
      options.aschosen = true;
    } else if (!std::strcmp(arg, "--computer")) {
      const char* v = value(arg);
      if (!v) return false;
      std::string why;
      if (!computer::parseseats(v, options.seats, why)) {
        std::fprintf(stderr,
                     "quarv: --computer '%s': %s\n"
                     "(it takes players 1 to 4, comma separated, each with an optional :level, such as 2 or\n"
                     "3:hard,4:easy)\n",
                     v, why.c_str());
        return false;
      }
      options.computer = v;
    } else if (!std::strcmp(arg, "--tournament")) {
      if (!whole(1, 1000000000UL)) return false;
      options.tournament = n;
    } else if (!std::strcmp(arg, "--players")) {
      if (!whole(2, 4)) return false;
      options.settings.players = static_cast<int>(n);
      options.tournamentonly = arg;
    } else if (!std::strcmp(arg, "--shape")) {
      if (!whole(0, 6)) return false;
      options.settings.shape = static_cast<int>(n);
      options.tournamentonly = arg;
    } else if (!std::strcmp(arg, "--odds")) {
      const char* v = value(arg);
      if (!v) return false;
      std::string text = v;
      size_t comma = text.find(',');
      unsigned long small = 0, big = 0;
      if (comma == std::string::npos || !number(text.substr(0, comma).c_str(), 1, 32767, small) ||
          !number(text.substr(comma + 1).c_str(), 1, 32767, big)) {
        std::fprintf(stderr, "quarv: --odds takes two whole numbers from 1 to 32767, such as 500,7000, not '%s'\n", v);
        return false;
      }
      options.settings.small = static_cast<int>(small);
      options.settings.big = static_cast<int>(big);
      options.tournamentonly = arg;
    } else {
      std::fprintf(stderr, "quarv: unknown option '%s' (see quarv --help)\n", arg);
      return false;
    }
  }
  const char* tools[][2] = {{"--render", options.render},
                            {"--timedemo", options.timedemo},
                            {"--gif", options.gif},
                            {"--view", options.view}};
  const char* tool = nullptr;
  for (auto& [name, record] : tools) {
    if (!record) continue;
    if (tool) {
      std::fprintf(stderr, "quarv: %s and %s do not go together\n", tool, name);
      return false;
    }
    tool = name;
  }
  if (options.render && !options.output) {
    std::fprintf(stderr, "quarv: --render needs --output FILE.png\n");
    return false;
  }
  if (options.gif && !options.output) {
    std::fprintf(stderr, "quarv: --gif needs --output FILE.gif\n");
    return false;
  }
  if (options.output && !options.render && !options.gif) {
    std::fprintf(stderr, "quarv: --output goes with --render or --gif\n");
    return false;
  }
  if (options.framed && !options.render) {
    std::fprintf(stderr, "quarv: --frame goes with --render\n");
    return false;
  }
  if (options.every && !options.gif) {
    std::fprintf(stderr, "quarv: --every goes with --gif\n");
    return false;
  }
  if (options.view && options.headless) {
    std::fprintf(stderr, "quarv: --view plays in the window, not with --headless\n");
    return false;
  }
  return checknetwork(options, tool) && checkcomputer(options, tool);
}

// What the console says while a record named on the command line is played
// back.  When the record could not be opened, that message (the file that
// could not be opened, a name too long) is repeated on stderr, where it
// stays after the window has shown it for its two seconds and gone.
class ConsoleNote : public platform::Addon {
 public:
  ConsoleNote() { platform::addaddon(this); }
  ~ConsoleNote() override { platform::removeaddon(this); }
  void console(const char* text, size_t length) override { said.append(text, length); }
  void consolecleared() override { said.clear(); }

  void tostderr() const {
    std::string text = said;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::fprintf(stderr, "quarv: %s\n", text.c_str());
  }

 private:
  std::string said;
};

// The clock the record tools replay by, so that an explosion whose record
// asks for a random shape draws the same shape in every tool and the viewer.
constexpr uint32_t REPLAYCLOCK = 1;

// A record's name as the tools take it: NAME, or the file NAME.qrv itself
// (as a file manager hands it over), in any case.
std::string recordname(const char* name) {
  std::string base = name;
  if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".qrv") == 0) base.resize(base.size() - 4);
  return base;
}

// Plays a record back as a record named on the command line is played, the
// settings at their defaults; stopped after maxframes frames (0: never).
// False when it could not be opened.
bool replay(char* program, const char* name, unsigned long maxframes) {
  std::string fname = recordname(name);
  char* argv[] = {program, fname.data(), nullptr};
  playbackframelimit = static_cast<uint32_t>(maxframes);
  playbackopened = 0;
  checkparams(2, argv);
  playbackframelimit = 0;
  return playbackopened;
}

// Replays a record for a tool; false when it could not be opened, and why
// not goes to stderr, so that stdout holds only the tool's result.
bool replayfortool(char* program, const char* name, unsigned long maxframes) {
  ConsoleNote note;
  if (replay(program, name, maxframes)) return true;
  note.tostderr();
  return false;
}

int rendertool(const Options& options, char* program) {
  viewer::FrameGrab grab(options.frame);
  if (options.framed) platform::addaddon(&grab);
  bool opened = replayfortool(program, options.render, options.maxframes);
  platform::removeaddon(&grab);
  if (!opened) return 1;
  std::string error;
  const uint8_t* pixels = grab.grabbed() ? grab.picture().data() : platform::screenpixels();
  if (!platform::writepng(options.output, pixels, platform::SCREENWIDTH, platform::SCREENHEIGHT, error)) {
    std::fprintf(stderr, "quarv: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// The replay written as a GIF: counted first, for the timing of the last
// pictures and for the progress bar, then replayed into the file.
int giftool(const Options& options, char* program) {
  if (!replayfortool(program, options.gif, options.maxframes)) return 1;
  const uint32_t frames = playbackframes;
  std::string error;
  viewer::GifWriter writer;
  if (!writer.open(options.output, platform::SCREENWIDTH, platform::SCREENHEIGHT, options.scale ? options.scale : 1,
                   error)) {
    std::fprintf(stderr, "quarv: %s\n", error.c_str());
    return 1;
  }
  viewer::GifExport exporter(writer, frames, static_cast<uint16_t>(delaytime), options.every);
  progress::Bar bar(frames, "frames");
  exporter.progress = [&bar](uint32_t n) { bar.update(n); };
  platform::addaddon(&exporter);
  bool opened = replayfortool(program, options.gif, options.maxframes);
  platform::removeaddon(&exporter);
  bar.finish();
  if (!opened) return 1;
  if (exporter.failed() || !writer.close(error)) {
    std::fprintf(stderr, "quarv: %s\n", exporter.failed() ? exporter.reason().c_str() : error.c_str());
    return 1;
  }
  return 0;
}

// Rounds between computer players, on the scripted console of the tools.
int runtournament(const Options& options) {
  auto start = std::chrono::steady_clock::now();
  computer::Standings standings;
  std::string error;
  if (!computer::playtournament(options.settings, quarvmain, standings, true, error)) {
    std::fprintf(stderr, "quarv: %s\n", error.c_str());
    return 1;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  computer::printstandings(stdout, options.settings, standings, seconds);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quarv: the table could not be written: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

int runtool(const Options& options, char* program) {
  platform::ScriptedBackend backend;  // no keys, a clock that does not wait
  backend.fixedseconds = REPLAYCLOCK;
  platform::setbackend(&backend);

  if (options.timedemo) {
    auto start = std::chrono::steady_clock::now();
    if (!replayfortool(program, options.timedemo, options.maxframes)) return 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lu frames, %.3f s, %.1f frames/s\n", static_cast<unsigned long>(playbackframes), seconds,
                seconds > 0 ? playbackframes / seconds : 0.0);
    return 0;
  }
  if (options.gif) return giftool(options, program);
  return rendertool(options, program);
}

#ifdef QUARV_WINDOW
// The record in the window with the viewer's controls; its frames are
// counted first by a replay without a window.
int viewtool(const Options& options, char* program) {
  platform::ScriptedBackend counter;
  counter.fixedseconds = REPLAYCLOCK;
  platform::setbackend(&counter);
  if (!replayfortool(program, options.view, options.maxframes)) return 1;
  const uint32_t frames = playbackframes;
  std::string error;
  platform::SdlOptions sdl;
  sdl.fullscreen = options.fullscreen;
  sdl.scale = options.scale;
  std::unique_ptr<platform::Backend> window = platform::makesdlbackend(sdl, error);
  if (!window) {
    std::fprintf(stderr, "quarv: no window could be opened (%s)\n", error.c_str());
    return 1;
  }
  platform::setbackend(window.get());

  viewer::ViewerSettings settings;
  std::string name = recordname(options.view);
  if (size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  settings.name = name;
  settings.frames = frames;
  settings.clock = REPLAYCLOCK;
  settings.title = [](const std::string& title) { platform::setwindowtitle(title); };
  viewer::Viewer shown(*window, settings);
  return shown.run([&] { return replay(program, options.view, 0); });
}
#endif

// --record NAME in a game of this machine's own, or hosted here: recording
// is switched on with that name before the options menu first shows, as if
// entry 5 had been answered with it.
class RecordFromStart : public platform::Addon {
 public:
  explicit RecordFromStart(std::string name) : name(std::move(name)) {}
  void consolecleared() override {
    if (done) return;
    done = true;
    recording = 1;
    std::snprintf(::recordname, sizeof ::recordname, "%s", name.c_str());
  }

 private:
  std::string name;
  bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails as on a full disk, and the game
  // reports it after the round instead of being killed in the middle.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  bool help = false, version = false;
  if (!parse(argc, argv, options, help, version)) return 2;
  if (help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (version) {
    std::printf("quarv %s\n", QUARV_VERSION);
    return 0;
  }
  if (options.tournament) return runtournament(options);
  std::unique_ptr<platform::FixedSeed> fixedseed;
  if (options.seeded && !options.hosting) {  // the host's session seeds the rounds itself
    fixedseed = std::make_unique<platform::FixedSeed>(options.seed);
    platform::addaddon(fixedseed.get());
  }
  if (options.render || options.timedemo || options.gif) return runtool(options, argv[0]);
  if (options.view) {
#ifdef QUARV_WINDOW
    return viewtool(options, argv[0]);
#else
    std::fprintf(stderr, "quarv: --view needs the window, and this quarv was built without it\n");
    return 1;
#endif
  }

  std::unique_ptr<platform::Backend> backend;
#ifdef QUARV_WINDOW
  if (!options.headless) {
    std::string error;
    platform::SdlOptions sdl;
    sdl.fullscreen = options.fullscreen;
    sdl.scale = options.scale;
    sdl.integerscale = options.integerscale;
    backend = platform::makesdlbackend(sdl, error);
    if (!backend) {
      std::fprintf(stderr,
                   "quarv: no window could be opened (%s); quarv --headless runs the game in the terminal\n",
                   error.c_str());
      return 1;
    }
  }
#endif
  // The terminal's console is stdout: a person at it has read the message.
  bool terminalconsole = !backend && isatty(STDOUT_FILENO);
  if (!backend) backend = std::make_unique<platform::TerminalBackend>();
  platform::setbackend(backend.get());

  // Computer players play rounds; a record named on the command line is
  // only played back, and they have nothing to do.
  std::unique_ptr<computer::ComputerPlayers> computers;
  if (options.computer && options.args.size() == 1) {
    uint64_t seed = options.seeded ? computer::mixseed(options.seed, 1)
                                   : std::random_device{}() ^ (uint64_t{std::random_device{}()} << 32);
    computers = std::make_unique<computer::ComputerPlayers>(options.seats, seed);
    platform::addaddon(computers.get());
  }

  // The network session is added after every other add-on, so that the keys
  // those type reach it as a person's do.
  if (options.join || options.watch) {
    net::JoinOptions join;
    const char* address = options.join ? options.join : options.watch;
    if (!net::parseaddress(address, join.name, join.port)) {
      std::fprintf(stderr, "quarv: '%s' is not HOST or HOST:PORT\n", address);
      return 2;
    }
    join.watching = options.watch != nullptr;
    join.as = static_cast<int16_t>(options.as);
    if (options.record) join.recordname = recordfilename(options.record);
    int status = net::join(join);
    std::fflush(stdout);
    return status;
  }
  std::unique_ptr<RecordFromStart> recordfromstart;
  if (options.record) {
    recordfromstart = std::make_unique<RecordFromStart>(recordfilename(options.record));
    platform::addaddon(recordfromstart.get());
  }
  if (options.hosting) {
    net::HostOptions host;
    host.port = static_cast<uint16_t>(options.hostport);
    host.seeded = options.seeded;
    host.seed = options.seed;
    std::string error;
    if (!net::host(host, error)) {
      std::fprintf(stderr, "quarv: %s\n", error.c_str());
      return 1;
    }
  }
  std::unique_ptr<ConsoleNote> note;
  bool named = options.args.size() > 1;
  if (named) note = std::make_unique<ConsoleNote>();
#ifdef QUARV_WINDOW
  if (named) platform::setreplayname(options.args[1]);  // played back at once
#endif
  options.args.push_back(nullptr);
  playbackopened = 0;
  int status = quarvmain(static_cast<int>(options.args.size()) - 1, options.args.data());
  std::fflush(stdout);
  if (named && !playbackopened && !terminalconsole) note->tostderr();
  return status;
}
