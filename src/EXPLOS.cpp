// Explosions: the explosion object and its step, the explosion list, the
// random explosions of a frame and the six outlines an explosion can take.
//
// All arithmetic on centres, radii and angles is done as the 16-bit machine
// did it: every sum is taken back to int16_t, so a centre far off the screen
// or a radius read from a damaged record file wraps instead of overflowing.
#include "EXPLOS.h"

#include <new>

#include "QUARV2SW.h"
#include "platform.h"

ExplosionClass* top = nullptr;
int16_t explosions = 0;

namespace {

// The sum or difference of two game quantities, wrapped to 16 bits.
int16_t add(int a, int b) { return static_cast<int16_t>(a + b); }
int16_t sub(int a, int b) { return static_cast<int16_t>(a - b); }

// One segment between two points given as offsets from the centre.
void segment(int16_t x, int16_t y, int dx1, int dy1, int dx2, int dy2) {
  platform::line(add(x, dx1), add(y, dy1), add(x, dx2), add(y, dy2));
}

// One random explosion: its chance, then size, row and column, in that order.
void randomexplosion(int16_t chance, int16_t maxsize) {
  if (randomdraw(chance) != 5) return;
  int16_t size = sub(-randomdraw(maxsize), 1);
  int16_t row = randomdraw(480);
  int16_t col = randomdraw(640);
  createexp(col, row, size, 14);
}

}  // namespace

// ---------------------------------------------------------------- the object

ExplosionClass::ExplosionClass(int16_t posx, int16_t posy, int16_t size, int16_t col)
    : x(posx), y(posy), innerrad(size), outerrad(0), color(col), type(explosiontype), p(nullptr) {
  if (type == 6) type = randomdraw(6);
  if (recording && recordfile)
    std::fprintf(recordfile, "%lu 300 %d %d %d %d %d ", static_cast<unsigned long>(track), x, y,
                 innerrad, color, type);
}

// The coloured outline grows by two radii a step and the erasing one by
// three, so the gap between them closes by one each step.  Once the coloured
// radius passes 32767 it wraps below the erasing one and the explosion ends
// there, so even the largest size a record can hold runs out.
int ExplosionClass::go() {
  if (outerrad <= innerrad) return 0;
  for (int i = 0; i < 2; ++i) {
    outerrad = add(outerrad, 1);
    if (outerrad > 0) fastcircle(x, y, outerrad, color);
  }
  for (int i = 0; i < 3; ++i) {
    innerrad = add(innerrad, 1);
    if (innerrad > 0) fastcircle(x, y, innerrad, 0);
    if (innerrad >= outerrad) return 0;  // the outermost ring has just been wiped
  }
  return 1;
}

void ExplosionClass::fastcircle(int16_t cx, int16_t cy, int16_t rad, int16_t col) {
  switch (type) {
    case 1:
      eightstar(cx, cy, rad, col);
      break;
    case 2:
      platform::setcolor(col);
      platform::circle(cx, cy, rad);
      break;
    case 3:
      square(cx, cy, rad, col);
      break;
    case 4:
      sixteenpt(cx, cy, rad, col);
      break;
    case 5:
      spiral(cx, cy, rad, col);
      break;
    default:  // 0, and any code a record may carry that is no shape
      fourstar(cx, cy, rad, col);
      break;
  }
}

// ---------------------------------------------------------------- the list

// A new explosion goes to the end of the list.  When the list is full (its
// count would wrap) or memory runs out, the explosion is not made at all:
// the count stays the length of the chain and nothing is recorded.
void createexp(int16_t x, int16_t y, int16_t size, int16_t col) {
  if (explosions == INT16_MAX) return;
  explosions = add(explosions, 1);
  ExplosionClass* made;
  if (explosions == 1) {
    made = new (std::nothrow) ExplosionClass(x, y, size, col);
    if (!made) {
      explosions = sub(explosions, 1);
      return;
    }
    top = made;
  } else {
    ExplosionClass* last = top;
    while (last->p) last = last->p;
    made = new (std::nothrow) ExplosionClass(x, y, size, col);
    if (!made) {
      explosions = sub(explosions, 1);
      return;
    }
    last->p = made;
  }
  made->p = nullptr;
}

// Steps every explosion once, oldest first, and takes out the finished ones
// as it goes.  Returns 0, leaving the count as it was, if the chain turns out
// shorter than the count says.
int moveexplosions() {
  const int16_t count = explosions;
  int16_t removed = 0;
  ExplosionClass* here = top;
  for (int16_t i = 0; i < count; ++i) {
    if (!here) return 0;
    if (here->go()) {
      here = here->p;
      continue;
    }
    removed = add(removed, 1);
    if (here == top) {
      if (count == 1) {
        delete here;
        top = nullptr;
        here = nullptr;
      } else {
        top = here->p;
        delete here;
        here = top;
      }
    } else {
      ExplosionClass* before = top;
      while (before && before->p != here) before = before->p;
      if (!before) return 0;
      before->p = here->p;
      delete here;
      here = before->p;
    }
  }
  explosions = sub(explosions, removed);
  return 1;
}

// While two or more players are alive, a small and then a large explosion
// may go off anywhere on the screen, border included.
int explosionroutine(int16_t left) {
  if (left <= 1) return 1;
  randomexplosion(explochance, 30);
  randomexplosion(bigexplochance, 200);
  return 1;
}

// ---------------------------------------------------------------- the shapes

void fourstar(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int q = rad / 4;
  const int r = rad;
  platform::setcolor(color);
  segment(x, y, -r, 0, -q, q);
  segment(x, y, -q, q, 0, r);
  segment(x, y, 0, r, q, q);
  segment(x, y, q, q, r, 0);
  segment(x, y, r, 0, q, -q);
  segment(x, y, q, -q, 0, -r);
  segment(x, y, 0, -r, -q, -q);
  segment(x, y, -q, -q, -r, 0);
}

void eightstar(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int e = rad / 8;
  const int q = rad / 4;
  const int r = rad;
  // Points of the lower chain from the left tip to the right tip; the upper
  // chain is its mirror image in y.
  const int chain[9][2] = {{-r, 0}, {-q, e},         {-q - e, q + e}, {-e, q}, {0, r},
                           {e, q},  {q + e, q + e},  {q, e},          {r, 0}};
  platform::setcolor(color);
  for (int side : {1, -1})
    for (int i = 0; i < 8; ++i)
      segment(x, y, chain[i][0], side * chain[i][1], chain[i + 1][0], side * chain[i + 1][1]);
}

void square(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int r = rad;
  platform::setcolor(color);
  segment(x, y, -r, r, r, r);
  segment(x, y, r, r, r, -r);
  segment(x, y, r, -r, -r, -r);
  segment(x, y, -r, -r, -r, r);
}

void sixteenpt(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int h = rad / 2;
  const int q = rad / 4;
  const int r = rad;
  const int hq = h + q;  // not 3 * rad / 4: each quotient is truncated on its own
  const int pixels[16][2] = {{-r, 0},   {r, 0},   {0, -r},   {0, r},   {-h, -h},  {h, h},
                             {-h, h},   {h, -h},  {-hq, -q}, {hq, q},  {-hq, q},  {hq, -q},
                             {-q, -hq}, {q, hq},  {q, -hq},  {-q, hq}};
  for (const auto& px : pixels) platform::putpixel(add(x, px[0]), add(y, px[1]), color);
}

// Four 3-degree arcs a quarter turn apart; each radius turns them 3 degrees
// further, so successive radii trace four spiral arms.
void spiral(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int rate = 3;
  const int start = rate * rad;
  const int end = rate * (rad + 1);
  platform::setcolor(color);
  for (int turn : {0, 90, 180, -90}) platform::arc(x, y, add(start, turn), add(end, turn), rad);
}
