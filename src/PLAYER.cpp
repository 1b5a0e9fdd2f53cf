// A player's point.  The screen is the arena's only record: the point finds
// obstacles by reading each pixel it steps into, just before painting it.
// Nothing here uses chance or time, so a replay that hands the same keys to
// the same players on the same screen moves them the same way.
#include "PLAYER.h"

#include "EXPLOS.h"
#include "platform.h"

PlayerClass player[4];

namespace {

// |step| as the 16-bit machine computes it (-32768 stays -32768).
int16_t magnitude(int16_t step) { return step < 0 ? static_cast<int16_t>(-step) : step; }

int16_t towardszero(int16_t step) { return static_cast<int16_t>(step > 0 ? step - 1 : step + 1); }

int16_t awayfromzero(int16_t step) { return static_cast<int16_t>(step > 0 ? step + 1 : step - 1); }

}  // namespace

void PlayerClass::set(int16_t c, int16_t u, int16_t d, int16_t l, int16_t r, int16_t t, int16_t s) {
  color = c;
  up = u;
  down = d;
  left = l;
  right = r;
  turbo = t;
  slow = s;
  xstep = 0;
  ystep = 0;
  hitsomething = 0;
  hasmoved = 0;
  turboleft = 0;
}

int16_t PlayerClass::action(int16_t key, int16_t playersleft) {
  // Once the others are gone, a point that never got going stays put, and
  // pressing its keys only proves it never moved.
  if (playersleft < 2 && xstep == 0 && ystep == 0) {
    hasmoved = 0;
    return 0;
  }

  // A boost or brake running carries over into the new direction; pressed
  // against the direction of travel (where the turn is refused), it still
  // changes the speed on that axis.
  if (key == up) {
    if (ystep <= 0) {
      ystep = -2;
      xstep = 0;
    }
    if (turboleft > 0) ystep = static_cast<int16_t>(ystep - 1);
    else if (turboleft < 0) ystep = static_cast<int16_t>(ystep + 1);
    hasmoved = 1;
  }
  if (key == down) {
    if (ystep >= 0) {
      ystep = 2;
      xstep = 0;
    }
    if (turboleft > 0) ystep = static_cast<int16_t>(ystep + 1);
    else if (turboleft < 0) ystep = static_cast<int16_t>(ystep - 1);
    hasmoved = 1;
  }
  if (key == left) {
    if (xstep <= 0) {
      xstep = -2;
      ystep = 0;
    }
    if (turboleft > 0) xstep = static_cast<int16_t>(xstep - 1);
    else if (turboleft < 0) xstep = static_cast<int16_t>(xstep + 1);
    hasmoved = 1;
  }
  if (key == right) {
    if (xstep >= 0) {
      xstep = 2;
      ystep = 0;
    }
    if (turboleft > 0) xstep = static_cast<int16_t>(xstep + 1);
    else if (turboleft < 0) xstep = static_cast<int16_t>(xstep - 1);
    hasmoved = 1;
  }

  if (key == turbo) {
    if (turboleft < 0) {
      turboleft = -1;  // the brake ends at the next pixel step
    } else {
      if (xstep == 2) xstep = 3;
      else if (xstep == -2) xstep = -3;
      else if (ystep == 2) ystep = 3;
      else if (ystep == -2) ystep = -3;
      if (turboleft < 30000) turboleft = static_cast<int16_t>(turboleft + 150);
    }
  }
  if (key == slow) {
    if (turboleft > 0) {
      turboleft = 1;  // the boost ends at the next pixel step
    } else {
      if (xstep == 2) xstep = 1;
      else if (xstep == -2) xstep = -1;
      else if (ystep == 2) ystep = 1;
      else if (ystep == -2) ystep = -1;
      if (turboleft > -30000) turboleft = static_cast<int16_t>(turboleft - 150);
    }
  }
  return hasmoved;
}

// The pixel steps a frame takes along an axis moving by step: |step| +
// penalty in 16 bits, so a huge handicap can leave the point standing.
int16_t PlayerClass::framesteps(int16_t step) const { return static_cast<int16_t>(magnitude(step) + penalty); }

void PlayerClass::move() {
  // One axis moves; its pixel steps for the frame are worked out afresh
  // before every pixel step because a boost or brake that runs out changes
  // the step on the way.  A hit does not stop the point: it paints every
  // pixel it enters this frame.
  for (int axis = 0; axis < 2; ++axis) {
    int16_t& step = axis == 0 ? xstep : ystep;
    int16_t& coord = axis == 0 ? x : y;
    int16_t counter = 0;
    while (step != 0 && counter < framesteps(step)) {
      coord = static_cast<int16_t>(coord + (step > 0 ? 1 : -1));
      if (platform::getpixel(x, y) != 0) hitsomething = 1;
      platform::putpixel(x, y, color);
      if (turboleft > 0) {
        turboleft = static_cast<int16_t>(turboleft - 1);
        if (turboleft == 0) step = towardszero(step);
      } else if (turboleft < 0) {
        turboleft = static_cast<int16_t>(turboleft + 1);
        if (turboleft == 0) step = awayfromzero(step);
      }
      counter = static_cast<int16_t>(counter + 1);
    }
  }
}

int16_t PlayerClass::moving() const {
  return (xstep != 0 && framesteps(xstep) > 0) || (ystep != 0 && framesteps(ystep) > 0) ? 1 : 0;
}

int16_t anyonemoving(const int16_t dead[4], int16_t count) {
  for (int i = 0; i < count; ++i) {
    if (!dead[i] && player[i].moving()) return 1;
  }
  return 0;
}

int16_t PlayerClass::collision() const {
  return (x < 0 || x > 639 || y < 0 || y > 479 || hitsomething != 0) ? 1 : 0;
}

void PlayerClass::die() const {
  const int16_t size = -35;
  createexp(x, y, size, color);
  createexp(static_cast<int16_t>(x + 20), static_cast<int16_t>(y + 20), size, color);
  createexp(static_cast<int16_t>(x + 20), static_cast<int16_t>(y - 20), size, color);
  createexp(static_cast<int16_t>(x - 20), static_cast<int16_t>(y + 20), size, color);
  createexp(static_cast<int16_t>(x - 20), static_cast<int16_t>(y - 20), size, color);
}
