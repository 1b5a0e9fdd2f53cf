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
#include "icon.h"
#include "keys.h"
#include "picture.h"
#include "platform.h"
#include "scale.h"
#include "signals.h"
#include "snapshot.h"
#include "textscreen.h"
#include "worker.h"
#include "xshm.h"

namespace platform::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr const char* TITLE = "quarv";
// What the options menu asks before it plays a record back; the line typed
// after it names the record.
constexpr const char* ASKRECORD = "Enter record name to play (8-letter max, no extension): ";

constexpr int ARENAWIDTH = SCREENWIDTH;
constexpr int ARENAHEIGHT = SCREENHEIGHT;

// The text mode's cursor blinks on for 8 frames of its 70 Hz and off for 8.
constexpr microseconds BLINK(114286);
// A picture changed between waits is shown by pollkeys once this much time
// has passed since the last one.
constexpr milliseconds POLLPRESENT(16);
// Between waits, the window's events are taken at most this often.
constexpr milliseconds POLLEVENTS(2);
// A picture put off within a wait is drawn only when twice what the last
// ones took, and this, are left of the wait.
constexpr microseconds PRESENTMARGIN(300);
// While the game waits with no display connection to wait on, the
// window's events are taken this often.
constexpr milliseconds POLLSTEP(5);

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

  // See setwindowtitle() and setreplayname().
  void setownertitle(const std::string& title) {
    ownertitle = title;
    showtitle();
  }
  void setnextreplay(const std::string& name) { nextreplay = name; }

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

  // The picture shared with the X server, while that works.
  std::unique_ptr<SharedPicture> shared;
  bool useshared = false;
  bool integerscale = false;  // whole multiples of the picture only

  // What the window shows now, so that only what changed is drawn again.
  bool shown = false;
  bool showngraphics = false;
  int shownwidth = 0, shownheight = 0;  // the window's picture
  std::vector<uint8_t> shownpixels;      // the source picture as shown
  Scaler scaler;
  std::array<uint32_t, 16> palette{};    // in the window picture's format
  bool mustpresent = false;  // exposed, resized or switched: show it all again
  std::vector<SDL_Rect> changed;  // the window rectangles drawn again
  std::vector<SDL_Rect> sent;     // and as they are sent to the display
  bool deferred = false;      // a picture waits for the display to take the last one
  Clock::duration presentcost{};  // how long a picture takes, from the last ones
  Clock::time_point lastlook;    // the picture last looked at for changes
  Clock::time_point lastevents;  // the window's events last taken
  Clock::time_point blinkstart;  // the cursor comes on here and blinks from it

  int eventfd = -1;  // the display connection, readable when events come
  KeyDecoder keys;
  std::vector<int16_t> codes;  // of the event being handled
  uint64_t keysposted = 0;
  FILE* framelog = nullptr;

  // The title: set from outside, or else "quarv", with the record's name
  // while a playback shows.
  std::string ownertitle;
  std::string replaying;   // the record whose playback the arena shows
  std::string nextreplay;  // the record that the next opening of the arena plays back
  bool askingrecord = false;  // the typed line after the menu's question names a record
  std::string typedrecord;

  bool cursoron(Clock::time_point now) const;
  Clock::time_point nextblink(Clock::time_point now) const;
  bool findchanges(const uint8_t* pixels, int width, int height);
  struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    SDL_Surface* surface = nullptr;  // SDL's, locked, or the canvas
  };
  Target target(bool& fresh);
  // Into the shared picture, the changes are drawn off the game's thread;
  // while that goes on, the picture, what is shown and the scaler are the
  // painter's, and the picture is sent once it is done.
  Worker painter;
  struct Painting {
    Target target;
    bool full = false;
    Clock::time_point start, found, handed;  // of the present that handed it over
  } painting;
  bool painted = false;  // the painter is done, the picture not sent yet
  Clock::duration painttook{};  // the painter's last picture took, written by it
  Clock::duration paintcost{};  // how long a picture takes the painter, from the last ones
  Clock::time_point paintdue;   // when the picture in hand should be done
  void fillbars(const Target& t, const Area& area);
  void paint(const Target& t, bool full);
  void send(const Target& t, bool everything);
  void sendpainted();
  void logpresent(Clock::time_point start, Clock::time_point found, Clock::duration drawing,
                  Clock::duration sending, bool full);
  // False when there was nothing to draw into, or it is busy (`deferred`).
  bool present(bool force);
  void handle(const SDL_Event& event);
  void takeevents(Clock::time_point deadline = Clock::time_point::max());
  void waituntil(Clock::time_point deadline, bool forkey);
  void sleepuntil(Clock::time_point wake) const;
  void togglefullscreen();
  void seticon();
  void showtitle();
  void notetyped(const char* bytes, size_t length);
  void snapshot();
  void logtime(char tag);
};

SdlBackend* thewindow = nullptr;  // the one window there is

SdlBackend::~SdlBackend() {
  if (thewindow == this) thewindow = nullptr;
  painter.end();  // done with the shared picture
  shared.reset();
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
  // The signals that end the game are ours to handle, all alike.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  catchendsignals();
  if (!initvideo(error)) return false;
  static bool registered = false;
  if (!registered) {
    std::atexit(SDL_Quit);  // also on std::exit from anywhere in the game
    registered = true;
  }
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  integerscale = options.integerscale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, ARENAWIDTH, ARENAHEIGHT};
  const int fits = std::max(1, std::min(usable.w / ARENAWIDTH, usable.h / ARENAHEIGHT));
  int scale = std::clamp(options.scale, 0, 16);
  if (scale == 0) {
    scale = fits;
  } else if (scale > fits) {
    std::fprintf(stderr, "quarv: --scale %d does not fit the desktop (%d x %d): the window is %d x 640 x 480\n",
                 scale, usable.w, usable.h, fits);
    scale = fits;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ARENAWIDTH * scale,
                            ARENAHEIGHT * scale, flags);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window, ARENAWIDTH / 2, ARENAHEIGHT / 2);
  SDL_ShowCursor(SDL_DISABLE);  // the game has no use for the mouse: no pointer over its picture
  seticon();
  // The server's answers to the shared picture's puts come as X events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  shared = SharedPicture::open(window, w, h);
  useshared = shared != nullptr;
  if (!useshared && !SDL_GetWindowSurface(window)) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  eventfd = displayfd(window);
  guarddisplay(window);

  blinkstart = Clock::now();
  thewindow = this;
  present(true);
  return true;
}

// The game's own icon, in its own colours.
void SdlBackend::seticon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, ICONSIZE, ICONSIZE, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  for (int y = 0; y < ICONSIZE; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < ICONSIZE; ++x) {
      const char digit = ICON[y][x];
      const int i = digit <= '9' ? digit - '0' : digit - 'a' + 10;
      row[x] = SDL_MapRGB(icon->format, PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]);
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SdlBackend::showtitle() {
  std::string title = ownertitle;
  if (title.empty()) title = replaying.empty() ? TITLE : std::string(TITLE) + " \u2013 " + replaying;
  if (title == SDL_GetWindowTitle(window)) return;
  // On X11 SDL converts the title through the C library's character type:
  // in the "C" locale that the game runs in, anything beyond ASCII would
  // reach the desktop garbled, or not at all.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window, title.c_str());
  if (utf8) std::setlocale(LC_CTYPE, before.c_str());
  settitle(window, title.c_str());  // and where that locale is missing
}

// Follows the menu's question for a record to play and the line typed
// after it: its first word, cut to 8 letters as the menu cuts it, is the
// record that the arena opening next plays back.  Anything else printed
// before that (the record could not be opened) means no playback.
void SdlBackend::notetyped(const char* bytes, size_t length) {
  const std::string_view said(bytes, length);
  if (askingrecord) {
    for (char c : said) {
      if (c == '\b') {
        if (!typedrecord.empty()) typedrecord.pop_back();
      } else if (c == '\n') {
        const size_t start = typedrecord.find_first_not_of(' ');
        typedrecord.erase(0, start);  // all of it when blank: the menu reads the next line
        if (typedrecord.empty()) continue;
        askingrecord = false;
        nextreplay = recordtitle(typedrecord.substr(0, std::min(typedrecord.find(' '), size_t{8})));
        return;
      } else {
        typedrecord += c;
      }
    }
    return;
  }
  nextreplay.clear();
  if (said.find(ASKRECORD) != std::string_view::npos) {
    askingrecord = true;
    typedrecord.clear();
  }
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
// They are sent to the display as fewer, coarser rectangles (`sent`): each
// one sent costs a request that the display must take in.
bool SdlBackend::findchanges(const uint8_t* pixels, int width, int height) {
  changed.clear();
  sent.clear();
  ChangedParts parts;
  findparts(scaler, pixels, shownpixels.data(), width, height, parts);
  for (const Area& a : parts.drawn) changed.push_back({a.x, a.y, a.w, a.h});
  for (const Area& a : parts.sent) sent.push_back({a.x, a.y, a.w, a.h});
  return !changed.empty();
}

// The picture to draw into: the shared one, or SDL's window surface (through
// `canvas` when its pixels are not 32 bits with a byte per channel).
// Null pixels when there is none to draw into now.
SdlBackend::Target SdlBackend::target(bool& fresh) {
  Target t;
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  if (useshared) {
    const bool busy = shared && shared->busy();
    if (shared && !shared->answering()) {
      // A server that left a put unanswered: SDL's own picture from now on.
      shared.reset();
      useshared = false;
      fresh = true;
    } else if (shared && shared->width() == w && shared->height() == h) {
      if (busy) return t;
    } else {
      shared.reset();  // waits until the server is done with it
      shared = SharedPicture::open(window, w, h);
      fresh = true;
      if (!shared) useshared = false;  // from now on SDL's own picture
    }
  }
  if (useshared) {
    t.pixels = shared->pixels();
    t.pitch = shared->pitch();
    t.w = w;
    t.h = h;
    for (int i = 0; i < 16; ++i) palette[i] = shared->rgb(PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]);
    return t;
  }

  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return t;
  const SDL_PixelFormat* format = surface->format;
  // Pixels of four bytes, one for each channel, take the picture directly.
  auto bytewise = [](Uint32 mask) {
    return mask == 0 || mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
  };
  const bool direct = format->BytesPerPixel == 4 && bytewise(format->Rmask) && bytewise(format->Gmask) &&
                      bytewise(format->Bmask) && bytewise(format->Amask);
  SDL_Surface* drawn = surface;
  if (!direct) {
    if (canvas && (canvas->w != surface->w || canvas->h != surface->h)) {
      SDL_FreeSurface(canvas);
      canvas = nullptr;
    }
    if (!canvas) canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return t;
    drawn = canvas;
  }
  if (surface->w != shownwidth || surface->h != shownheight) fresh = true;
  if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return t;
  t.surface = drawn;
  t.pixels = static_cast<uint8_t*>(drawn->pixels);
  t.pitch = drawn->pitch;
  t.w = surface->w;
  t.h = surface->h;
  for (int i = 0; i < 16; ++i) palette[i] = SDL_MapRGB(drawn->format, PALETTE[i][0], PALETTE[i][1], PALETTE[i][2]);
  return t;
}

// Black around the picture's area.
void SdlBackend::fillbars(const Target& t, const Area& area) {
  auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(t.pixels + static_cast<size_t>(y) * t.pitch);
      std::fill(row + x0, row + x1, palette[0]);
    }
  };
  fill(0, 0, t.w, area.y);
  fill(0, area.y + area.h, t.w, t.h);
  fill(0, area.y, area.x, area.y + area.h);
  fill(area.x + area.w, area.y, t.w, area.y + area.h);
}

// Hands the rectangles drawn in `t` to the display.
void SdlBackend::send(const Target& t, bool everything) {
  if (useshared) {
    const SDL_Rect all{0, 0, t.w, t.h};
    if (everything) {
      shared->put(&all, 1);
    } else {
      shared->put(sent.data(), static_cast<int>(sent.size()));
    }
    return;
  }
  if (SDL_MUSTLOCK(t.surface)) SDL_UnlockSurface(t.surface);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  if (t.surface == canvas) {
    if (everything) {
      SDL_BlitSurface(canvas, nullptr, surface, nullptr);
    } else {
      for (SDL_Rect r : changed) SDL_BlitSurface(canvas, &r, surface, &r);
    }
  }
  if (everything) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
  }
}

bool SdlBackend::present(bool force) {
  const auto now = Clock::now();
  lastlook = now;
  bool fresh = false;
  if (painter.busy()) {
    if (!painter.finished()) {
      deferred = true;  // sent once painted
      return false;
    }
    painted = true;
    paintcost = std::max(painttook, paintcost * 7 / 8);
  }
  if (painted) {
    painted = false;
    sendpainted();
    deferred = false;
    return true;
  }
  const Target t = target(fresh);
  if (!t.pixels) {
    deferred = true;  // drawn once the display has taken the last picture
    return false;
  }
  deferred = false;
  const Area area = picturearea(t.w, t.h, integerscale);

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

  const bool full = force || fresh || mustpresent || !shown || showngraphics != graphics || t.w != shownwidth ||
                    t.h != shownheight || shownpixels.size() != static_cast<size_t>(width) * height;
  if (full) {
    scaler.setup(width, height, area);
    shownpixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
  } else if (!findchanges(pixels, width, height)) {
    if (t.surface && SDL_MUSTLOCK(t.surface)) SDL_UnlockSurface(t.surface);
    return true;
  }
  const auto found = Clock::now();
  shown = true;
  showngraphics = graphics;
  shownwidth = t.w;
  shownheight = t.h;
  mustpresent = false;

  auto job = [this, t, full] {
    const auto start = Clock::now();
    paint(t, full);
    painttook = Clock::now() - start;
  };
  if (useshared && painter.start(job)) {
    const auto handed = Clock::now();
    painting = Painting{t, full, now, found, handed};
    paintdue = handed + paintcost * 5 / 4 + microseconds(100);
    deferred = true;  // to be sent once painted
    return true;
  }
  paint(t, full);
  const auto drawn = Clock::now();
  send(t, full);
  logpresent(now, found, drawn - found, Clock::now() - drawn, full);
  return true;
}

// Draws what changed, or with `full` everything, into `t`.
void SdlBackend::paint(const Target& t, bool full) {
  if (full) {
    fillbars(t, scaler.area());
    scaler.draw(shownpixels.data(), palette.data(), t.pixels, t.pitch, scaler.area());
  } else {
    for (const SDL_Rect& r : changed) {
      scaler.draw(shownpixels.data(), palette.data(), t.pixels, t.pitch, Area{r.x, r.y, r.w, r.h});
    }
  }
}

// Sends the picture that the painter has drawn.
void SdlBackend::sendpainted() {
  const auto start = Clock::now();
  send(painting.target, painting.full);
  logpresent(painting.start, painting.found, painting.handed - painting.found, Clock::now() - start,
             painting.full);
}

// Notes what a picture cost the game's thread: finding the changes (from
// `start` to `found`), drawing them or handing them over, and sending them.
void SdlBackend::logpresent(Clock::time_point start, Clock::time_point found, Clock::duration drawing,
                            Clock::duration sending, bool full) {
  const auto total = found - start + drawing + sending;
  presentcost = std::max(total, presentcost * 7 / 8);
  if (framelog) {
    auto us = [](Clock::duration d) { return static_cast<long long>(duration_cast<microseconds>(d).count()); };
    long long area = 0;
    for (const SDL_Rect& r : sent) area += static_cast<long long>(r.w) * r.h;
    std::fprintf(framelog, "p %lld %lld %lld %lld %lld %zu %lld\n", wallclock(), us(total), us(found - start),
                 us(drawing), us(sending), full ? 1 : sent.size(), full ? -1 : area);
  }
}

bool SdlBackend::showgraphics() {
  graphics = true;
  replaying = nextreplay;
  nextreplay.clear();
  showtitle();
  return true;
}

void SdlBackend::showconsole() {
  graphics = false;
  replaying.clear();
  showtitle();
  text.clear();
  blinkstart = Clock::now();
}

void SdlBackend::write(const char* bytes, size_t length) {
  text.write(bytes, length);
  notetyped(bytes, length);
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
  if (event.type == SDL_SYSWMEVENT) {  // the X server's own events
    if (shared) shared->take(event);
    return;
  }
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

// Handles every event that has come, and shows the picture when one asked
// for it or one was put off until the display had taken the last; drawing
// talks to the display, which may bring more events.
//
// A picture that would not be done by `deadline` (the end of the wait) is
// left for later, so that it never makes a frame late: for the start of the
// next wait, or for when this one has time enough.
void SdlBackend::takeevents(Clock::time_point deadline) {
  SDL_Event event;
  for (;;) {
    endifsignalled(SDL_Quit);
    SDL_PumpEvents();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    lastevents = Clock::now();
    // A picture painted is taken now, even if it is sent only later: the
    // painter's signal must not keep the sleep that follows awake.
    if (painter.busy() && painter.finished()) {
    painted = true;
    paintcost = std::max(painttook, paintcost * 7 / 8);
  }
    if (!mustpresent && !deferred) return;
    if (deadline != Clock::time_point::max() && lastevents + 2 * presentcost + PRESENTMARGIN > deadline) {
      deferred = true;
      return;
    }
    if (!present(mustpresent) || deferred) return;
  }
}

// Sleeps until `wake`, or until the display connection has something, or
// the painter has done its picture.
//
// SDL's own wait (SDL_WaitEventTimeout) is not used: on X11 it wakes itself
// by sending an event to the window over a second connection, and when the
// window goes away at the end while such an event is still on its way, the
// X server's error reaches Xlib, which ends the program with status 1.
void SdlBackend::sleepuntil(Clock::time_point wake) const {
  const auto now = Clock::now();
  if (wake <= now) return;
  // With no display connection to wait on, the window's events are looked
  // at every POLLSTEP.
  if (eventfd < 0) wake = std::min(wake, now + POLLSTEP);
  struct pollfd fds[3];
  nfds_t n = 0;
  if (eventfd >= 0) fds[n++] = {eventfd, POLLIN, 0};
  if (signalwakefd() >= 0) fds[n++] = {signalwakefd(), POLLIN, 0};
  // A picture being painted is looked for when it should be done, going by
  // the last ones (with a margin), and only after that does the painter's
  // signal wake the sleep: woken by the painter's thread, the game's thread
  // tends to move to that one's processor, and there its waits overran
  // their end, and its sends to the display took a millisecond, more often.
  if (painter.busy()) {
    if (paintdue > now) {
      wake = std::min(wake, paintdue);
    } else {
      fds[n++] = {painter.readyfd(), POLLIN, 0};  // a picture painted, to be sent
    }
  }
  auto left = duration_cast<std::chrono::nanoseconds>(wake - now).count();
  struct timespec timeout = {static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
  ppoll(fds, n, &timeout, nullptr);
}

// Takes events until `deadline`, or with `forkey` until a key has come, and
// sleeps in between, waking for events and to blink the cursor.  Events are
// taken after drawing and right before sleeping, so that none waits in a
// queue while the game sleeps.
void SdlBackend::waituntil(Clock::time_point deadline, bool forkey) {
  const uint64_t before = keysposted;
  for (;;) {
    if (!graphics) present(false);  // the cursor's blink
    takeevents(forkey ? Clock::time_point::max() : deadline);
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
    // Called between the passes of long loops too, maybe thousands of
    // times a second: the display is asked only every POLLEVENTS.
    const auto now = Clock::now();
    if (now - lastevents < POLLEVENTS) return;
    takeevents();
    if (now - lastlook >= POLLPRESENT) present(false);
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

std::string recordtitle(const std::string& name) {
  std::string base = name.substr(name.find_last_of('/') + 1);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

void setwindowtitle(const std::string& title) {
  if (sdl::thewindow) sdl::thewindow->setownertitle(title);
}

void setreplayname(const std::string& name) {
  if (sdl::thewindow) sdl::thewindow->setnextreplay(recordtitle(name));
}

std::unique_ptr<Backend> makesdlbackend(const SdlOptions& options, std::string& error) {
  auto backend = std::make_unique<sdl::SdlBackend>();
  if (!backend->open(options, error)) return nullptr;
  return backend;
}

}  // namespace platform
