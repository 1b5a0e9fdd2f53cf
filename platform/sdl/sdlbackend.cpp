#include "sdlbackend.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "addon.h"
#include "displayfd.h"
#include "font.h"
#include "keys.h"
#include "picture.h"
#include "platform.h"
#include "scale.h"
#include "snapshot.h"
#include "textscreen.h"

namespace platform::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int ARENAWIDTH = SCREENWIDTH;
constexpr int ARENAHEIGHT = SCREENHEIGHT;

// The text mode's cursor blinks on for 8 frames of its 70 Hz and off for 8.
constexpr microseconds BLINK(114286);
// A picture changed between waits is shown by pollkeys once this much time
// has passed since the last one.
constexpr milliseconds POLLPRESENT(16);
// While the game waits with no display connection to wait on, the
// window's events are taken this often.
constexpr milliseconds POLLSTEP(5);

SDL_Window* openwindow = nullptr;  // for setwindowtitle()

// Microseconds of the calendar clock, for the frame log.
long long wallclock() {
  return duration_cast<microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  bool open(const SdlOptions& options, std::string& error);

  bool showgraphics() override;
  void showconsole() override;
  void pollkeys(bool wait) override;
  void delay(uint16_t ms) override;
  void write(const char* text, size_t length) override;
  void clear() override;

 private:
  SDL_Window* window = nullptr;
  // A 32-bit picture of the window's size, used only when the window's own
  // picture is not 32 bits with a byte per channel: drawn here, then
  // converted into the window's.
  SDL_Surface* canvas = nullptr;
  ConsoleFont font;
  TextScreen text;
  int textcell = 0;                 // pixels across a cell of the text screen
  int textwidth = 0, textheight = 0;
  std::vector<uint8_t> textpixels;  // the text screen drawn, colour indices
  uint64_t textdrawn = ~0ull;       // the text screen's version in textpixels
  bool textcursor = false;          // with the cursor in textpixels
  bool graphics = false;            // the arena is shown, not the text screen

  // What the window shows now, so that only what changed is drawn again.
  bool shown = false;
  bool showngraphics = false;
  int shownwidth = 0, shownheight = 0;  // the window's picture
  std::vector<uint8_t> shownpixels;      // the source picture as shown
  Scaler scaler;
  std::array<uint32_t, 16> palette{};    // in the window picture's format
  bool mustpresent = false;  // exposed, resized or switched: show it all again
  std::vector<SDL_Rect> changed;
  Clock::time_point lastpresent;
  Clock::time_point blinkstart;  // the cursor comes on here and blinks from it

  int eventfd = -1;  // the display connection, readable when events come
  KeyDecoder keys;
  std::vector<int16_t> codes;  // of the event being handled
  uint64_t keysposted = 0;
  FILE* framelog = nullptr;

  bool cursoron(Clock::time_point now) const;
  Clock::time_point nextblink(Clock::time_point now) const;
  bool findchanges(const uint8_t* pixels, int width, int height);
  void present(bool force);
  void handle(const SDL_Event& event);
  void takeevents();
  void waituntil(Clock::time_point deadline, bool forkey);
  void sleepuntil(Clock::time_point wake) const;
  void togglefullscreen();
  void snapshot();
  void logtime(char tag);
};

SdlBackend::~SdlBackend() {
  if (window == openwindow) openwindow = nullptr;
  if (canvas) SDL_FreeSurface(canvas);
  if (window) SDL_DestroyWindow(window);
  if (framelog) std::fclose(framelog);
  SDL_Quit();
}

// Starts SDL's video on the desktop's display: X11 or Wayland, as the
// environment names them.  Left to itself SDL falls back, when there is no
// display, to drivers that draw nowhere (offscreen, dummy), which would
// leave the game running unseen; those and the console's own display
// (KMSDRM) are used only when SDL_VIDEODRIVER asks for them.
bool initvideo(std::string& error) {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (forced && *forced) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = std::string("cannot open a window with SDL_VIDEODRIVER=") + forced + ": " + SDL_GetError();
    return false;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasx11 = x11 && *x11, haswayland = wayland && *wayland;
  if (!hasx11 && !haswayland) {
    error = "there is no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  std::string reasons;
  for (const char* name : {"x11", "wayland"}) {  // SDL's own order
    if (std::strcmp(name, "x11") == 0 ? !hasx11 : !haswayland) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!reasons.empty()) reasons += "; ";
    reasons += std::string(name) + ": " + SDL_GetError();
  }
  if (hasx11 && !haswayland) {
    error = std::string("cannot connect to the display ") + x11;
  } else {
    error = "cannot connect to the display: " + reasons;
  }
  return false;
}

bool SdlBackend::open(const SdlOptions& options, std::string& error) {
  if (const char* path = std::getenv("QUARV_FRAMELOG"); path && *path) framelog = std::fopen(path, "a");
  logtime('s');

  if (!loadconsolefont(font, error)) return false;

  // The window's picture goes to the display as it is, with no wait for
  // the display's refresh; on X11 through shared memory, which is far
  // cheaper than going through OpenGL (above all without a graphics card).
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (!initvideo(error)) return false;
  static bool registered = false;
  if (!registered) {
    std::atexit(SDL_Quit);  // also on std::exit from anywhere in the game
    registered = true;
  }
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  int scale = std::clamp(options.scale, 0, 16);
  if (scale == 0) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, ARENAWIDTH, ARENAHEIGHT};
    scale = std::max(1, std::min(usable.w / ARENAWIDTH, usable.h / ARENAHEIGHT));
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("quarv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ARENAWIDTH * scale,
                            ARENAHEIGHT * scale, flags);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  openwindow = window;
  SDL_SetWindowMinimumSize(window, ARENAWIDTH / 2, ARENAHEIGHT / 2);
  SDL_ShowCursor(SDL_DISABLE);  // the game has no use for the mouse: no pointer over its picture
  if (!SDL_GetWindowSurface(window)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  eventfd = displayfd(window);
  guarddisplay(window);

  blinkstart = Clock::now();
  present(true);
  return true;
}

// ---------------------------------------------------------------- picture

bool SdlBackend::cursoron(Clock::time_point now) const {
  return !graphics && ((now - blinkstart) / BLINK) % 2 == 0;
}

Clock::time_point SdlBackend::nextblink(Clock::time_point now) const {
  return blinkstart + BLINK * ((now - blinkstart) / BLINK + 1);
}

// The window rectangles to draw again because the source picture is no
// longer the one shown (brought up to date); false when nothing changed.
bool SdlBackend::findchanges(const uint8_t* pixels, int width, int height) {
  changed.clear();
  for (const Area& c : takechanges(pixels, shownpixels.data(), width, height, 16)) {
    Area a = scaler.cover(c.x, c.y, c.x + c.w, c.y + c.h);
    if (!a.empty()) changed.push_back({a.x, a.y, a.w, a.h});
  }
  return !changed.empty();
}

void SdlBackend::present(bool force) {
  const auto now = Clock::now();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  const Area area = picturearea(surface->w, surface->h);

  const uint8_t* pixels;
  int width, height;
  if (graphics) {
    pixels = screenpixels();
    width = ARENAWIDTH;
    height = ARENAHEIGHT;
  } else {
    const int cell = TextScreen::cellwidth(font, area.w);
    if (cell != textcell) {
      textcell = cell;
      textwidth = TextScreen::COLUMNS * cell;
      textheight = TextScreen::ROWS * font.height;
      textpixels.assign(static_cast<size_t>(textwidth) * textheight, 0);
      textdrawn = ~0ull;
    }
    const bool cursor = cursoron(now);
    if (textdrawn != text.version() || textcursor != cursor) {
      text.render(font, textcell, textpixels.data(), cursor);
      textdrawn = text.version();
      textcursor = cursor;
    }
    pixels = textpixels.data();
    width = textwidth;
    height = textheight;
  }

  const SDL_PixelFormat* format = surface->format;
  // Pixels of four bytes, one for each channel, take the picture directly.
  auto bytewise = [](Uint32 mask) {
    return mask == 0 || mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
  };
  const bool direct = format->BytesPerPixel == 4 && bytewise(format->Rmask) && bytewise(format->Gmask) &&
                      bytewise(format->Bmask) && bytewise(format->Amask);
  const bool full = force || mustpresent || !shown || showngraphics != graphics || surface->w != shownwidth ||
                    surface->h != shownheight || shownpixels.size() != static_cast<size_t>(width) * height;
  SDL_Surface* target = surface;
  if (!direct) {
    if (canvas && (canvas->w != surface->w || canvas->h != surface->h)) {
      SDL_FreeSurface(canvas);
      canvas = nullptr;
    }
    if (!canvas) canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return;
    target = canvas;
  }

  if (full) {
    scaler.setup(width, height, area);
    for (int i = 0; i < 16; ++i) palette[i] = SDL_MapRGB(target->format, PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]);
    shownpixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    changed.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
  } else if (!findchanges(pixels, width, height)) {
    return;
  }
  const auto found = Clock::now();

  if (full) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));  // the bars
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  if (full) {
    scaler.draw(shownpixels.data(), palette.data(), static_cast<uint8_t*>(target->pixels), target->pitch,
                scaler.area());
  } else {
    for (const SDL_Rect& r : changed) {
      scaler.draw(shownpixels.data(), palette.data(), static_cast<uint8_t*>(target->pixels), target->pitch,
                  Area{r.x, r.y, r.w, r.h});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (target == canvas) {
    for (SDL_Rect r : changed) SDL_BlitSurface(canvas, &r, surface, &r);
  }
  const auto drawn = Clock::now();
  if (full) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
  }

  shown = true;
  showngraphics = graphics;
  shownwidth = surface->w;
  shownheight = surface->h;
  mustpresent = false;
  lastpresent = Clock::now();
  if (framelog) {
    auto us = [](Clock::duration d) { return static_cast<long long>(duration_cast<microseconds>(d).count()); };
    std::fprintf(framelog, "p %lld %lld %lld %lld %lld\n", wallclock(), us(lastpresent - now), us(found - now),
                 us(drawn - found), us(lastpresent - drawn));
  }
}

bool SdlBackend::showgraphics() {
  graphics = true;
  return true;
}

void SdlBackend::showconsole() {
  graphics = false;
  text.clear();
  blinkstart = Clock::now();
}

void SdlBackend::write(const char* bytes, size_t length) {
  text.write(bytes, length);
  blinkstart = Clock::now();  // the cursor shows at once where it went
}

void SdlBackend::clear() {
  text.clear();
  blinkstart = Clock::now();
}

void SdlBackend::togglefullscreen() {
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  mustpresent = true;
}

void SdlBackend::snapshot() {
  const uint8_t* pixels;
  int width, height;
  std::vector<uint8_t> picture;
  if (graphics) {
    pixels = screenpixels();
    width = ARENAWIDTH;
    height = ARENAHEIGHT;
  } else {
    // At the VGA text mode's size and without the cursor, so that the same
    // text always gives the same picture.
    const int cell = TextScreen::cellwidth(font);
    width = TextScreen::COLUMNS * cell;
    height = TextScreen::ROWS * font.height;
    picture.resize(static_cast<size_t>(width) * height);
    text.render(font, cell, picture.data(), false);
    pixels = picture.data();
  }
  std::string error;
  std::string path = savesnapshot(".", pixels, width, height, error);
  if (path.empty()) {
    std::fprintf(stderr, "quarv: could not save the picture: %s\n", error.c_str());
    return;
  }
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  std::fprintf(stderr, "quarv: picture saved as %s\n", path.c_str());
}

// ---------------------------------------------------------------- events

void SdlBackend::handle(const SDL_Event& event) {
  codes.clear();
  switch (keys.take(event, codes)) {
    case KeyResult::FULLSCREEN:
      togglefullscreen();
      break;
    case KeyResult::SNAPSHOT:
      snapshot();
      break;
    default:
      break;
  }
  for (int16_t code : codes) typekey(code);
  keysposted += codes.size();

  if (event.type == SDL_QUIT) std::exit(0);
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        std::exit(0);
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        mustpresent = true;
        break;
      default:
        break;
    }
  }
}

// Handles every event that has come, and shows the picture again when one
// asked for it; drawing talks to the display, which may bring more events.
void SdlBackend::takeevents() {
  SDL_Event event;
  for (;;) {
    while (SDL_PollEvent(&event)) handle(event);
    if (!mustpresent) return;
    present(true);
  }
}

// Sleeps until `wake`, or until the display connection has something.
//
// SDL's own wait (SDL_WaitEventTimeout) is not used: on X11 it wakes itself
// by sending an event to the window over a second connection, and when the
// window goes away at the end while such an event is still on its way, the
// X server's error reaches Xlib, which ends the program with status 1.
void SdlBackend::sleepuntil(Clock::time_point wake) const {
  const auto now = Clock::now();
  if (wake <= now) return;
  if (eventfd < 0) {
    std::this_thread::sleep_until(std::min(wake, now + POLLSTEP));
    return;
  }
  auto left = duration_cast<std::chrono::nanoseconds>(wake - now).count();
  struct timespec timeout = {static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
  struct pollfd connection = {eventfd, POLLIN, 0};
  ppoll(&connection, 1, &timeout, nullptr);
}

// Takes events until `deadline`, or with `forkey` until a key has come, and
// sleeps in between, waking for events and to blink the cursor.  Events are
// taken after drawing and right before sleeping, so that none waits in a
// queue while the game sleeps.
void SdlBackend::waituntil(Clock::time_point deadline, bool forkey) {
  const uint64_t before = keysposted;
  for (;;) {
    if (!graphics) present(false);  // the cursor's blink
    takeevents();
    if (forkey && keysposted != before) return;
    auto now = Clock::now();
    if (!forkey && now >= deadline) return;
    auto wake = forkey ? now + std::chrono::seconds(1) : deadline;
    if (!graphics) wake = std::min(wake, nextblink(now));
    sleepuntil(wake);
  }
}

void SdlBackend::pollkeys(bool wait) {
  if (!wait) {
    takeevents();
    if (Clock::now() - lastpresent >= POLLPRESENT) present(false);
    return;
  }
  present(false);
  logtime('k');
  waituntil(Clock::time_point::max(), true);
}

void SdlBackend::delay(uint16_t ms) {
  auto start = Clock::now();
  logtime('d');
  present(false);
  waituntil(start + milliseconds(ms), false);
  logtime('w');
}

void SdlBackend::logtime(char tag) {
  if (!framelog) return;
  std::fprintf(framelog, "%c %lld\n", tag, wallclock());
  if (tag != 'd' && tag != 'w') std::fflush(framelog);
}

}  // namespace

}  // namespace platform::sdl

namespace platform {

std::unique_ptr<Backend> makesdlbackend(const SdlOptions& options, std::string& error) {
  auto backend = std::make_unique<sdl::SdlBackend>();
  if (!backend->open(options, error)) return nullptr;
  return backend;
}

void setwindowtitle(const std::string& title) {
  if (!sdl::openwindow) return;
  // On X11 the title goes through the C library's character type: in the
  // "C" locale that the game runs in, anything beyond ASCII would reach the
  // desktop garbled, or not at all.
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(sdl::openwindow, title.c_str());
  if (utf8) std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace platform
