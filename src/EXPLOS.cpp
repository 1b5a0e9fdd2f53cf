// Explosions: the explosion object and its step, the explosion list, the
// random explosions of a frame and the six outlines an explosion can take.
//
// All arithmetic on centres, radii and angles is done as the 16-bit machine
// did it: every sum is taken back to int16_t, so a centre far off the screen
// or a radius read from a damaged record file wraps instead of overflowing.
#include "EXPLOS.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <type_traits>

#include "QUARV2SW.h"
#include "platform.h"

ExplosionClass* top = nullptr;
int16_t explosions = 0;

namespace {

// The last explosion of the list, behind which the next one is linked;
// meaningful while explosions > 0, as top is.
ExplosionClass* youngest = nullptr;

// The sum or difference of two game quantities, wrapped to 16 bits.
int16_t add(int a, int b) { return static_cast<int16_t>(a + b); }
int16_t sub(int a, int b) { return static_cast<int16_t>(a - b); }

// One random explosion: its chance, then size, row and column, in that order.
void randomexplosion(int16_t chance, int16_t maxsize) {
  if (randomdraw(chance) != 5) return;
  int16_t size = sub(-randomdraw(maxsize), 1);
  int16_t row = randomdraw(480);
  int16_t col = randomdraw(640);
  createexp(col, row, size, 14);
}

// The corners of an outline of lines, or its single pixels, placed about its
// centre.  The corners come in chains of `chain`, each corner joined to the
// next of its chain by a segment, in this order; a chain of one corner is a
// single pixel.
struct Corners {
  int count;
  int chain;
  platform::Point at[18];
};

// The point at offset (dx, dy) from (x, y).
platform::Point place(int16_t x, int16_t y, int dx, int dy) { return {add(x, dx), add(y, dy)}; }

Corners fourstarcorners(int16_t x, int16_t y, int r) {
  const int q = r / 4;
  return {9, 9, {place(x, y, -r, 0), place(x, y, -q, q), place(x, y, 0, r), place(x, y, q, q), place(x, y, r, 0),
                 place(x, y, q, -q), place(x, y, 0, -r), place(x, y, -q, -q), place(x, y, -r, 0)}};
}

// The lower chain from the left tip to the right tip, then the upper one,
// its mirror image in y.
Corners eightstarcorners(int16_t x, int16_t y, int r) {
  const int e = r / 8;
  const int q = r / 4;
  const int dx[9] = {-r, -q, -q - e, -e, 0, e, q + e, q, r};
  const int dy[9] = {0, e, q + e, q, r, q, q + e, e, 0};
  Corners c;
  c.count = 18;
  c.chain = 9;
  for (int i = 0; i < 9; ++i) {
    c.at[i] = place(x, y, dx[i], dy[i]);
    c.at[9 + i] = {c.at[i].x, sub(y, dy[i])};
  }
  return c;
}

Corners squarecorners(int16_t x, int16_t y, int r) {
  return {5, 5, {place(x, y, -r, r), place(x, y, r, r), place(x, y, r, -r), place(x, y, -r, -r), place(x, y, -r, r)}};
}

Corners sixteenptcorners(int16_t x, int16_t y, int r) {
  const int h = r / 2;
  const int q = r / 4;
  const int hq = h + q;  // not 3 * r / 4: each quotient is truncated on its own
  return {16, 1, {place(x, y, -r, 0), place(x, y, r, 0), place(x, y, 0, -r), place(x, y, 0, r),
                  place(x, y, -h, -h), place(x, y, h, h), place(x, y, -h, h), place(x, y, h, -h),
                  place(x, y, -hq, -q), place(x, y, hq, q), place(x, y, -hq, q), place(x, y, hq, -q),
                  place(x, y, -q, -hq), place(x, y, q, hq), place(x, y, q, -hq), place(x, y, -q, hq)}};
}

Corners cornersof(int16_t type, int16_t x, int16_t y, int r) {
  switch (type) {
    case 1:
      return eightstarcorners(x, y, r);
    case 3:
      return squarecorners(x, y, r);
    case 4:
      return sixteenptcorners(x, y, r);
    default:
      return fourstarcorners(x, y, r);
  }
}

// Each chain in turn, or the single pixels in their order.
void drawcorners(const Corners& c, int16_t color) {
  if (c.chain == 1) {
    platform::putpixels(c.at, c.count, color);
    return;
  }
  platform::polylines(c.at, c.count / c.chain, c.chain);
}

// Whether the box of any segment, or any pixel, of the outline meets the
// screen.
bool boxesmeetscreen(const Corners& c) {
  auto meets = [&](platform::Point a, platform::Point b) {
    return std::max(a.x, b.x) >= 0 && std::min(a.x, b.x) < platform::SCREENWIDTH && std::max(a.y, b.y) >= 0 &&
           std::min(a.y, b.y) < platform::SCREENHEIGHT;
  };
  for (int i = 0; i < c.count; ++i) {
    if (c.chain == 1 ? meets(c.at[i], c.at[i]) : (i + 1) % c.chain != 0 && meets(c.at[i], c.at[i + 1])) return true;
  }
  return false;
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

// Which outlines can touch the screen.  Drawing one that cannot changes no
// pixel, so skipping it is invisible; what it saves is the whole cost of a
// huge explosion from a record, whose thousands of outer radii all pass
// round the screen.
//
// The stars, the square and the sixteen-point pattern are bounded in the
// larger of the two axis distances from the centre (|dx| or |dy|).  Every
// such outline of radius r lies within r: its corners and its pixels are
// offsets of at most r, and a line's pixels lie in the box of its end
// points.  Each also keeps away from its centre by at least
//   - r for the square (its sides are the lines |dx| = r and |dy| = r);
//   - r / 2 for the sixteen-point pattern (its pixels lie at r, h and h + q
//     with h = r / 2 and q = r / 4);
//   - q = r / 4 for both stars and for every code drawn as the four-point
//     star: on every segment one of the two coordinates runs between two
//     values of at least q (the corners are the tips, at r or q + e, and
//     the inner corners (q, q), (q, e) and (e, q), with e = r / 8 <= q); a
//     pixel of a slanted line is its exact point rounded by at most half a
//     pixel in one axis, and that still leaves a whole number of at least q.
//     Below radius 4 the quarter is 0: the star is a plus through the centre.
// So such an outline can touch the screen only if r reaches the nearest
// screen pixel and the outline's inner bound does not pass the farthest one.
//
// The circle and the spiral (whose arcs are pieces of the circle) are
// bounded in straight distance: a pixel (a, b) is the exact point
// (a, sqrt(r * r - a * a)) of the circle moved by at most half a pixel, so
// it lies between r - 1/2 and r + 1/2 from the centre.  It can touch the
// screen only if that ring meets the distances of the screen's pixels, from
// the nearest one to the farthest corner.
//
// The lines and the pixels of the star, square and sixteen-point shapes are
// placed with 16-bit sums, so a corner beyond the edge of the 16-bit plane
// wraps round to its other side, and a segment to it may then cross the
// whole plane, the screen included.  For an outline with such a corner,
// each of its segments is tested by its box and each pixel by itself.
// Circles and arcs are placed by the screen in the true plane and never wrap.
namespace {

// The largest radius whose inner bound above (r, r / 2 or r / 4) does not
// pass `farthest`.
int outerlimit(int16_t type, int farthest) {
  switch (type) {
    case 3:
      return farthest;
    case 4:
      return 2 * farthest + 1;
    default:
      return 4 * farthest + 3;
  }
}

int64_t square64(int64_t v) { return v * v; }

// The radii whose outlines about one centre can touch the screen, worked
// out once for all the radii of a step: lo..hi, and beyond `plain` (where
// a corner may wrap round the plane) each outline tested by its boxes.
struct Sight {
  int16_t type, x, y;
  int lo, hi;
  int plain;  // the largest radius at which no corner wraps round the plane

  Sight(int16_t shape, int16_t cx, int16_t cy) : type(shape), x(cx), y(cy) {
    const int right = platform::SCREENWIDTH - 1, bottom = platform::SCREENHEIGHT - 1;
    const int dx = x < 0 ? -x : (x > right ? x - right : 0);
    const int dy = y < 0 ? -y : (y > bottom ? y - bottom : 0);
    if (shape == 2 || shape == 5) {
      // The ring r - 1/2 .. r + 1/2 meets the screen's distances, from the
      // nearest pixel (squared n2) to the farthest corner (squared f2), for
      // (2r + 1)^2 >= 4 * n2 and (2r - 1)^2 <= 4 * f2.  The square roots
      // are within a unit; the exact tests settle the rest.
      const int64_t n2 = square64(dx) + square64(dy);
      const int64_t f2 = std::max(square64(x), square64(right - x)) + std::max(square64(y), square64(bottom - y));
      lo = static_cast<int>(std::sqrt(static_cast<double>(n2)));
      while (lo > 1 && square64(2 * lo - 1) >= 4 * n2) --lo;
      while (square64(2 * lo + 1) < 4 * n2) ++lo;
      hi = static_cast<int>(std::sqrt(static_cast<double>(f2))) + 1;
      while (square64(2 * hi - 1) > 4 * f2) --hi;
      lo = std::max(lo, 1);
      plain = INT16_MAX;  // circles and arcs never wrap
      return;
    }
    lo = std::max({dx, dy, 1});
    hi = outerlimit(shape, std::max({int{x}, right - x, int{y}, bottom - y}));
    plain = std::min({INT16_MAX - x, x - INT16_MIN, INT16_MAX - y, y - INT16_MIN});
  }

  bool reaches(int rad) const {
    if (rad > plain) return boxesmeetscreen(cornersof(type, x, y, rad));
    return lo <= rad && rad <= hi;
  }
};

}  // namespace

int16_t mayreach(int16_t type, int16_t x, int16_t y, int16_t rad) {
  // go() draws radii from 1 up only; a smaller one is not looked at.
  return rad < 1 || Sight(type, x, y).reaches(rad) ? 1 : 0;
}

namespace {

void circleoutline(int16_t x, int16_t y, int16_t rad, int16_t color) {
  platform::setcolor(color);
  platform::circle(x, y, rad);
}

// The routine that draws the outlines of shape code `type`, handed to
// `then` as a constant, so that a caller that draws many outlines of one
// shape chooses it once and calls it directly.
using Outline = void (*)(int16_t, int16_t, int16_t, int16_t);

template <class Then>
decltype(auto) byshape(int16_t type, Then then) {
  switch (type) {
    case 1:
      return then(std::integral_constant<Outline, eightstar>{});
    case 2:
      return then(std::integral_constant<Outline, circleoutline>{});
    case 3:
      return then(std::integral_constant<Outline, square>{});
    case 4:
      return then(std::integral_constant<Outline, sixteenpt>{});
    case 5:
      return then(std::integral_constant<Outline, spiral>{});
    default:  // 0, and any code a record may carry that is no shape
      return then(std::integral_constant<Outline, fourstar>{});
  }
}

}  // namespace

// The coloured outline grows by two radii a step and the erasing one by
// three, so the gap between them closes by one each step.  Once the coloured
// radius passes 32767 it wraps below the erasing one and the explosion ends
// there, so even the largest size a record can hold runs out.  Outlines that
// cannot touch the screen are stepped over without drawing.
//
// The step works on copies of the explosion's numbers (drawing an outline
// changes none of them) and draws through its shape's routine, chosen once:
// each outline is what fastcircle() draws.
int ExplosionClass::go() {
  if (outerrad <= innerrad) return 0;
  return byshape(type, [this](auto draw) {
    const Sight sight(type, x, y);
    const int16_t cx = x, cy = y, col = color;
    int16_t outer = outerrad, inner = innerrad;
    for (int i = 0; i < 2; ++i) {
      outer = add(outer, 1);
      if (sight.reaches(outer)) draw(cx, cy, outer, col);
    }
    outerrad = outer;
    for (int i = 0; i < 3; ++i) {
      inner = add(inner, 1);
      if (sight.reaches(inner)) draw(cx, cy, inner, 0);
      if (inner >= outer) {  // the outermost ring has just been wiped
        innerrad = inner;
        return 0;
      }
    }
    innerrad = inner;
    return 1;
  });
}

void ExplosionClass::fastcircle(int16_t cx, int16_t cy, int16_t rad, int16_t col) {
  byshape(type, [&](auto draw) { draw(cx, cy, rad, col); });
}

// ---------------------------------------------------------------- the list

// A new explosion goes to the end of the list.  When the list is full (its
// count would wrap) or memory runs out, the explosion is not made at all:
// the count stays the length of the chain and nothing is recorded.
void createexp(int16_t x, int16_t y, int16_t size, int16_t col) {
  if (explosions == INT16_MAX) return;
  explosions = add(explosions, 1);
  ExplosionClass* made = new (std::nothrow) ExplosionClass(x, y, size, col);
  if (!made) {
    explosions = sub(explosions, 1);
    return;
  }
  if (explosions == 1) {
    top = made;
  } else {
    youngest->p = made;
  }
  youngest = made;
  made->p = nullptr;
}

// Steps every explosion once, oldest first, and takes out the finished ones
// as it goes.  Returns 0, leaving the count as it was, if the chain turns out
// shorter than the count says.
int moveexplosions() {
  const int16_t count = explosions;
  int16_t removed = 0;
  ExplosionClass* before = nullptr;  // the last one stepped that stays in the list
  ExplosionClass* here = top;
  for (int16_t i = 0; i < count; ++i) {
    if (!here) return 0;
    if (here->go()) {
      before = here;
      here = here->p;
      continue;
    }
    removed = add(removed, 1);
    ExplosionClass* next = here->p;
    if (here == top) {
      top = count == 1 ? nullptr : next;  // a list of one is empty now
      next = top;
    } else if (before) {
      before->p = next;
    } else {
      return 0;  // not reached from top: the chain is not what the count says
    }
    if (here == youngest) youngest = before;
    delete here;
    here = next;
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
  platform::setcolor(color);
  drawcorners(fourstarcorners(x, y, rad), color);
}

void eightstar(int16_t x, int16_t y, int16_t rad, int16_t color) {
  platform::setcolor(color);
  drawcorners(eightstarcorners(x, y, rad), color);
}

void square(int16_t x, int16_t y, int16_t rad, int16_t color) {
  platform::setcolor(color);
  drawcorners(squarecorners(x, y, rad), color);
}

// Single pixels, each put in its colour: the current colour is left alone.
void sixteenpt(int16_t x, int16_t y, int16_t rad, int16_t color) {
  drawcorners(sixteenptcorners(x, y, rad), color);
}

// Four 3-degree arcs a quarter turn apart; each radius turns them 3 degrees
// further, so successive radii trace four spiral arms.
void spiral(int16_t x, int16_t y, int16_t rad, int16_t color) {
  const int rate = 3;
  const int start = rate * rad;
  const int end = rate * (rad + 1);
  const platform::Span spans[4] = {
      {add(start, 0), add(end, 0)}, {add(start, 90), add(end, 90)}, {add(start, 180), add(end, 180)},
      {add(start, -90), add(end, -90)}};
  platform::setcolor(color);
  platform::arcs(x, y, spans, 4, rad);
}
