// The program's entry: reads the options that start with "--", chooses the
// backend (the window, or the terminal), and hands the rest of the command
// line to the game.  The record tools replay a record with no window, no
// delay and no keyboard.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "PLAYDEMO.h"
#include "QUARV2SW.h"
#include "addon.h"
#include "headless.h"
#include "platform.h"
#include "picture.h"
#ifdef QUARV_WINDOW
#include "sdlbackend.h"
#endif

namespace {

const char USAGE[] =
    "Usage: quarv [OPTION]... [NAME]\n"
    "A game for two to four players on one keyboard: steer your point, paint\n"
    "your trail, and do not run into anything lit.\n"
    "\n"
    "With NAME, plays back the record NAME.qrv and ends.\n"
    "\n"
    "Options:\n"
    "  --headless            play in the terminal, without a window: it shows the\n"
    "                        console (menu, questions, results); the arena is\n"
    "                        not drawn there\n"
    "  --fullscreen          start in full screen (Alt+Enter or F11 switches)\n"
    "  --scale N             window size N x 640 x 480 (default: the largest that fits)\n"
    "  --render NAME         replay NAME.qrv without window, delay or keyboard and\n"
    "                        write its final picture to the file of --output\n"
    "  --output FILE.png     the picture file of --render\n"
    "  --timedemo NAME       replay NAME.qrv as fast as possible and print the rate\n"
    "  --max-frames N        stop --render or --timedemo after N frames, as a key\n"
    "                        would (default 1000000)\n"
    "  --seed N              start every round's random numbers from N (0 to\n"
    "                        4294967295) instead of the clock: the same keys\n"
    "                        then play the same match\n"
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
  const char* render = nullptr;
  const char* output = nullptr;
  const char* timedemo = nullptr;
  unsigned long maxframes = 1000000;
  bool seeded = false;
  uint32_t seed = 0;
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
    } else if (!std::strcmp(arg, "--scale")) {
      const char* v = value(arg);
      if (!v) return false;
      if (!number(v, 1, 16, n)) {
        std::fprintf(stderr, "quarv: --scale takes a whole number from 1 to 16, not '%s'\n", v);
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (!std::strcmp(arg, "--render")) {
      if (!(options.render = value(arg))) return false;
    } else if (!std::strcmp(arg, "--output")) {
      if (!(options.output = value(arg))) return false;
    } else if (!std::strcmp(arg, "--timedemo")) {
      if (!(options.timedemo = value(arg))) return false;
    } else if (!std::strcmp(arg, "--max-frames")) {
      const char* v = value(arg);
      if (!v) return false;
      if (!number(v, 1, 4000000000UL, n)) {
        std::fprintf(stderr, "quarv: --max-frames takes a whole number from 1 to 4000000000, not '%s'\n", v);
        return false;
      }
      options.maxframes = n;
    } else if (!std::strcmp(arg, "--seed")) {
      const char* v = value(arg);
      if (!v) return false;
      if (!number(v, 0, UINT32_MAX, n)) {
        std::fprintf(stderr, "quarv: --seed takes a whole number from 0 to 4294967295, not '%s'\n", v);
        return false;
      }
      options.seeded = true;
      options.seed = static_cast<uint32_t>(n);
    } else {
      std::fprintf(stderr, "quarv: unknown option '%s' (see quarv --help)\n", arg);
      return false;
    }
  }
  if (options.render && options.timedemo) {
    std::fprintf(stderr, "quarv: --render and --timedemo do not go together\n");
    return false;
  }
  if (options.render && !options.output) {
    std::fprintf(stderr, "quarv: --render needs --output FILE.png\n");
    return false;
  }
  if (options.output && !options.render) {
    std::fprintf(stderr, "quarv: --output goes with --render\n");
    return false;
  }
  return true;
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

// Replays a record for a tool, the settings at their defaults, as a record
// named on the command line is played; false when it could not be opened.
// Why not goes to stderr, so that stdout holds only the tool's result.
bool replayfortool(char* program, const char* name, unsigned long maxframes) {
  std::string fname = name;
  char* argv[] = {program, fname.data(), nullptr};
  ConsoleNote note;
  playbackframelimit = static_cast<uint32_t>(maxframes);
  playbackopened = 0;
  checkparams(2, argv);
  playbackframelimit = 0;
  if (playbackopened) return true;
  note.tostderr();
  return false;
}

int runtool(const Options& options, char* program) {
  platform::ScriptedBackend backend;  // no keys, a clock that does not wait
  platform::setbackend(&backend);

  if (options.timedemo) {
    auto start = std::chrono::steady_clock::now();
    if (!replayfortool(program, options.timedemo, options.maxframes)) return 1;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lu frames, %.3f s, %.1f frames/s\n", static_cast<unsigned long>(playbackframes), seconds,
                seconds > 0 ? playbackframes / seconds : 0.0);
    return 0;
  }
  if (!replayfortool(program, options.render, options.maxframes)) return 1;
  std::string error;
  if (!platform::writepng(options.output, platform::screenpixels(), platform::SCREENWIDTH,
                          platform::SCREENHEIGHT, error)) {
    std::fprintf(stderr, "quarv: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// Every round's start seeded with one number instead of the clock.
class FixedSeed : public platform::Addon {
 public:
  explicit FixedSeed(uint32_t n) : n(n) {}
  bool seed(uint32_t& seed) override {
    seed = n;
    return true;
  }

 private:
  uint32_t n;
};

}  // namespace

int main(int argc, char** argv) {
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
  std::unique_ptr<FixedSeed> fixedseed;
  if (options.seeded) {
    fixedseed = std::make_unique<FixedSeed>(options.seed);
    platform::addaddon(fixedseed.get());
  }
  if (options.render || options.timedemo) return runtool(options, argv[0]);

  std::unique_ptr<platform::Backend> backend;
#ifdef QUARV_WINDOW
  if (!options.headless) {
    std::string error;
    platform::SdlOptions sdl;
    sdl.fullscreen = options.fullscreen;
    sdl.scale = options.scale;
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
  std::unique_ptr<ConsoleNote> note;
  bool named = options.args.size() > 1;
  if (named) note = std::make_unique<ConsoleNote>();
  options.args.push_back(nullptr);
  playbackopened = 0;
  int status = quarvmain(static_cast<int>(options.args.size()) - 1, options.args.data());
  std::fflush(stdout);
  if (named && !playbackopened && !terminalconsole) note->tostderr();
  return status;
}
