#include "viewer.h"

#include "addon.h"
#include "platform.h"

namespace viewer {

namespace {

// How long the viewer sleeps at a time while it holds a picture; the
// window's events wake it sooner.
constexpr uint16_t HOLD = 20;
// The title follows a playing replay this often; every change of state
// shows at once.
constexpr auto TITLEEVERY = std::chrono::milliseconds(100);

// The PC's scan codes of the keys without a character.
constexpr int16_t SCANUP = 72, SCANDOWN = 80, SCANRIGHT = 77, SCANHOME = 71, SCANEND = 79;
constexpr int16_t ESCAPE = 27, SPACE = 32;

}  // namespace

// ---------------------------------------------------------------- relay

void Relay::loud() {
  silent = false;
  if (graphics == windowgraphics) return;
  if (graphics) {
    window.showgraphics();
  } else {
    window.showconsole();
  }
  windowgraphics = graphics;
}

bool Relay::showgraphics() {
  graphics = true;
  if (silent) return true;
  windowgraphics = true;
  return window.showgraphics();
}

void Relay::showconsole() {
  graphics = false;
  if (silent) return;
  windowgraphics = false;
  window.showconsole();
}

void Relay::pollkeys(bool wait) {
  if (!silent || wait) window.pollkeys(wait);
}

void Relay::delay(uint16_t ms) {
  if (!silent) window.delay(ms);
}

void Relay::write(const char* text, size_t length) {
  if (!silent) window.write(text, length);
}

void Relay::clear() {
  if (!silent) window.clear();
}

// ---------------------------------------------------------------- viewer

Viewer::Viewer(platform::Backend& window, ViewerSettings settings)
    : window(window), relay(window, settings.clock), settings(std::move(settings)) {}

std::string Viewer::title(const std::string& name, uint32_t frame, uint32_t frames, int speed) {
  std::string times;
  if (speed >= 0) {
    times = std::to_string(1u << speed);
  } else {
    times = "1/" + std::to_string(1u << -speed);
  }
  return "quarv \u2013 " + name + " \u2013 frame " + std::to_string(frame) + "/" + std::to_string(frames) +
         " \u2013 " + times + "\u00d7";
}

void Viewer::showtitle(uint32_t frame, bool now) {
  if (!settings.title) return;
  const auto clock = std::chrono::steady_clock::now();
  if (!now && clock - titled < TITLEEVERY) return;
  std::string text = title(settings.name, frame, settings.frames, speed);
  titled = clock;
  if (text == lasttitle) return;
  lasttitle = text;
  settings.title(text);
}

uint32_t Viewer::part(int tenths) const {
  return static_cast<uint32_t>(static_cast<uint64_t>(settings.frames) * tenths / 10);
}

bool Viewer::typed(int16_t code) {
  if (scancode) {
    scancode = false;
    key(code, true);
  } else if (code == 0) {
    scancode = true;
  } else {
    key(code, false);
  }
  return true;  // no key of the viewer's reaches the replay
}

void Viewer::key(int16_t code, bool scan) {
  if (scan) {
    switch (code) {
      case SCANRIGHT:
        step = true;  // looked at only while paused
        break;
      case SCANUP:
        if (speed < FASTEST) ++speed;
        break;
      case SCANDOWN:
        if (speed > SLOWEST) --speed;
        break;
      case SCANHOME:
        jumpto = 0;
        break;
      case SCANEND:
        jumpto = settings.frames;
        break;
      default:
        break;
    }
    return;
  }
  if (code == ESCAPE) {
    quit = true;
  } else if (code == SPACE) {
    space = true;
  } else if (code >= '1' && code <= '9') {
    jumpto = part(code - '0');
  }
}

// Stops the run under way; the window shows nothing of its end.
void Viewer::stop() {
  relay.quiet();
  stopreplay();
}

// Forward the replay runs on quietly; back it stops, and the next run goes
// quietly from the start.
void Viewer::jump(uint32_t to) {
  const uint32_t now = current();
  jumping = true;
  target = to;
  from = to > now ? now : 0;
  bar.emplace(to - from, "frames");
  if (to > now) {
    relay.quiet();
  } else {
    restart = true;
    stop();
  }
}

// Waits ms milliseconds at the speed: half as long at 2x, eight times as
// long at 1/8x.  What is below a millisecond is carried to the next wait.
void Viewer::pace(uint16_t ms) {
  uint64_t us = static_cast<uint64_t>(ms) * 1000;
  us = speed >= 0 ? us >> speed : us << -speed;
  us += carry;
  carry = us % 1000;
  if (us >= 1000) window.delay(static_cast<uint16_t>(us / 1000));
}

bool Viewer::wait(uint16_t ms) {
  if (!replaying() || restart || quit) return false;
  const uint32_t n = current();
  if (jumping) {
    if (n < target) {
      if (bar) bar->update(n - from);
      return true;
    }
    jumping = false;
    bar.reset();
    relay.loud();
  }
  for (;;) {
    const bool atend = n >= settings.frames;
    if (space) {
      space = false;
      if (atend) {
        paused = false;
        jumpto = 0;  // once more from the start
      } else {
        paused = !paused;
      }
    }
    if (step && (atend || !paused)) step = false;
    const bool holding = paused || atend;
    showtitle(n, holding || step);
    if (quit) {
      stop();
      return true;
    }
    if (jumpto) {
      const uint32_t to = *jumpto;
      jumpto.reset();
      if (to != n) {
        jump(to);
        return true;
      }
      continue;
    }
    if (!holding) {
      pace(ms);
      return true;
    }
    if (step) {
      step = false;
      return true;
    }
    window.delay(HOLD);  // shows the picture and takes the window's events
  }
}

int Viewer::run(const std::function<bool()>& replay) {
  platform::Backend& before = platform::backend();
  platform::setbackend(&relay);
  platform::addaddon(this);
  showtitle(0, true);
  int status = 0;
  for (;;) {
    restart = false;
    if (!replay()) {
      status = 1;
      break;
    }
    platform::resetinput();
    if (quit || !restart) break;
  }
  platform::removeaddon(this);
  platform::setbackend(&before);
  return status;
}

}  // namespace viewer
