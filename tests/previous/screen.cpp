// The screen memory and the drawing primitives.
//
// The screen is a plain array of colour indices, row by row.  Every figure is
// clipped analytically: a figure is a sequence of pixels indexed by an integer
// (the step along a line, the offset a in one eighth of a circle), each screen
// edge keeps a contiguous run of that index, and the runs are found by direct
// arithmetic or by binary search.  Only the pixels that land on the screen are
// visited, so a line from one corner of the 16-bit plane to the other, or a
// circle of radius 30000 around the screen, costs a few hundred operations
// beyond its visible pixels.
//
// Colours are stored as their low four bits: 0..15 as given, any other value
// (a negative one included) as color & 15.
//
// The pixel sets are fixed functions of the arguments (no state but the
// colour), so drawing a figure again in colour 0 removes exactly what it drew.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform.h"

namespace platform {

namespace {

constexpr int WIDTH = SCREENWIDTH;
constexpr int HEIGHT = SCREENHEIGHT;

uint8_t pixels[WIDTH * HEIGHT];
uint8_t drawcolor = 15;

uint8_t colorindex(int16_t color) { return static_cast<uint8_t>(color & 15); }

// The loops keep their figure's numbers and colour in locals: a store to the
// screen may alias anything, so the compiler would reload them otherwise.
void plot(int64_t x, int64_t y, uint8_t color) {
  // Every caller has clipped already; the test keeps a slip from ever
  // writing outside the array.
  if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) pixels[y * WIDTH + x] = color;
}

// A closed range of integers, empty when lo > hi.
struct Range {
  int64_t lo, hi;
  bool empty() const { return lo > hi; }
  Range operator&(Range other) const { return {std::max(lo, other.lo), std::min(hi, other.hi)}; }
};

// The t for which c + sign * t lies in 0..size-1 (sign is +1 or -1).
Range onscreen(int64_t c, int sign, int size) {
  if (sign > 0) return {-c, size - 1 - c};
  return {c - (size - 1), c};
}

// The smallest t in r where f holds, or r.hi + 1; f must be false up to some
// point of r and true from there on.
template <class F>
int64_t firsttrue(Range r, F f) {
  int64_t lo = r.lo, hi = r.hi + 1;
  while (lo < hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (f(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The part of r where f holds, for an f that holds on a prefix or on a suffix
// of r (a monotonic condition of either direction): two evaluations when it
// holds at both ends or at neither, a binary search otherwise.
template <class F>
Range holds(Range r, F f) {
  if (r.empty()) return r;
  bool first = f(r.lo), last = f(r.hi);
  if (first && last) return r;
  if (!first && !last) return {1, 0};
  if (first) return {r.lo, firsttrue(r, [&](int64_t t) { return !f(t); }) - 1};
  return {firsttrue(r, f), r.hi};
}

// ---------------------------------------------------------------- lines

// Pixel i (0..n) of a segment has major coordinate a0 + s * i and minor
// coordinate b0 + sb * floor((2 * i * m + n) / (2 * n)), where n and m are the
// lengths along the longer and the shorter axis: the exact line rounded to
// the nearest pixel, halves away from the first end point.  Mirroring or
// transposing both end points mirrors or transposes the pixels.
void drawline(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  bool xmajor = std::llabs(dx) >= std::llabs(dy);
  int64_t a0 = xmajor ? x1 : y1, b0 = xmajor ? y1 : x1;
  int64_t da = xmajor ? dx : dy, db = xmajor ? dy : dx;
  int amajor = xmajor ? WIDTH : HEIGHT, aminor = xmajor ? HEIGHT : WIDTH;
  int s = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  int64_t n = std::llabs(da), m = std::llabs(db);
  const uint8_t color = drawcolor;
  if (n == 0) {
    plot(x1, y1, color);
    return;
  }
  auto minor = [&](int64_t i) { return (2 * i * m + n) / (2 * n); };
  Range steps = Range{0, n} & onscreen(a0, s, amajor);
  if (steps.empty()) return;
  // The minor offset grows with i, so each edge of the minor axis cuts the
  // steps at one point.
  Range band = onscreen(b0, sb, aminor);
  steps = holds(steps, [&](int64_t i) { return minor(i) >= band.lo; });
  steps = holds(steps, [&](int64_t i) { return minor(i) <= band.hi; });
  if (steps.empty()) return;

  // The minor offset is q with remainder rem over 2n; each step adds 2m.
  const int64_t grow = 2 * m, period = 2 * n, last = steps.hi;
  int64_t num = 2 * steps.lo * m + n;
  int64_t q = num / period, rem = num % period;
  for (int64_t i = steps.lo; i <= last; ++i) {
    int64_t a = a0 + s * i, b = b0 + sb * q;
    if (xmajor)
      plot(a, b, color);
    else
      plot(b, a, color);
    rem += grow;
    if (rem >= period) {
      rem -= period;
      ++q;
    }
  }
}

// ---------------------------------------------------------------- circles

// The circle of radius r is drawn by eight-fold symmetry from the offsets
// a = 0, 1, ..., last with b(a) = round(sqrt(r * r - a * a)), as long as
// a <= b(a): each a gives (±a, ±b) and (±b, ±a) about the centre.  Radius 1 is
// the four axis neighbours, radius 2 twelve pixels, radius 3 sixteen.

int64_t isqrt(int64_t v) {
  int64_t s = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// round(sqrt(v)) exactly: sqrt(v) is never a half, and it rounds up from
// s = isqrt(v) when v > (s + 1/2)^2, that is when v > s * s + s.
int64_t roundsqrt(int64_t v) {
  int64_t s = isqrt(v);
  return v > s * s + s ? s + 1 : s;
}

struct Circle {
  int64_t cx, cy, r, last;  // last: the largest a with a <= b(a)
  int64_t b(int64_t a) const { return roundsqrt(r * r - a * a); }
};

Circle makecircle(int64_t cx, int64_t cy, int64_t r) {
  Circle c{cx, cy, r, 0};
  // a - b(a) grows with a; start from r / sqrt(2) and step to the last a.
  int64_t a = isqrt(r * r / 2);
  while (a + 1 <= r && a + 1 <= c.b(a + 1)) ++a;
  while (a > 0 && a > c.b(a)) --a;
  c.last = a;
  return c;
}

// One eighth of the circle: pixel a is (cx + sx * u, cy + sy * v) with
// (u, v) = (a, b(a)), or (b(a), a) when swapped.  In the game's angles
// (counter-clockwise from 3 o'clock, y up) it covers the sector from
// 45 * sector to 45 * sector + 45 degrees, and its angle moves monotonically
// with a.
struct Octant {
  bool swapped;
  int sx, sy;
  int sector;
};

constexpr Octant OCTANTS[8] = {
    {true, 1, -1, 0},  {false, 1, -1, 1}, {false, -1, -1, 2}, {true, -1, -1, 3},
    {true, -1, 1, 4},  {false, -1, 1, 5}, {false, 1, 1, 6},   {true, 1, 1, 7},
};

// The offsets a of one octant whose pixels are on the screen.
Range visible(const Circle& c, const Octant& o) {
  Range a{0, c.last};
  // The coordinate that is a itself is linear in a.
  int linsign = o.swapped ? o.sy : o.sx;
  a = a & onscreen(o.swapped ? c.cy : c.cx, linsign, o.swapped ? HEIGHT : WIDTH);
  if (a.empty()) return a;
  // The other one is b(a), which never grows with a.
  Range band = o.swapped ? onscreen(c.cx, o.sx, WIDTH) : onscreen(c.cy, o.sy, HEIGHT);
  if (band.hi < 0 || band.lo > c.r) return {1, 0};
  a = holds(a, [&](int64_t t) { return c.b(t) >= band.lo; });
  return holds(a, [&](int64_t t) { return c.b(t) <= band.hi; });
}

void drawoctant(const Circle& c, const Octant& o, Range a) {
  if (a.empty()) return;
  // b(a) steps down as a grows: b is round(sqrt(v)) while v > b * b - b.
  const uint8_t color = drawcolor;
  const int64_t cx = c.cx, cy = c.cy, rr = c.r * c.r, sx = o.sx, sy = o.sy;
  int64_t b = c.b(a.lo);
  for (int64_t t = a.lo; t <= a.hi; ++t) {
    int64_t v = rr - t * t;
    while (b > 0 && v <= b * b - b) --b;
    if (o.swapped)
      plot(cx + sx * b, cy + sy * t, color);
    else
      plot(cx + sx * t, cy + sy * b, color);
  }
}

void drawcircle(int64_t cx, int64_t cy, int64_t r) {
  if (r < 0) return;
  if (cx + r < 0 || cx - r >= WIDTH || cy + r < 0 || cy - r >= HEIGHT) return;
  Circle c = makecircle(cx, cy, r);
  for (const Octant& o : OCTANTS) drawoctant(c, o, visible(c, o));
}

// ---------------------------------------------------------------- arcs

// Directions of the whole degrees in fixed point, cos and sin times 2^40,
// with y up.  Built from the first 45 degrees by symmetry, so the axes and
// diagonals are exact and an arc's test agrees with the octants' borders.
constexpr int64_t ONE = int64_t{1} << 40;

struct Vector {
  int64_t x, y;
};

struct DirectionTable {
  Vector d[360];
  DirectionTable() {
    for (int deg = 0; deg <= 45; ++deg) {
      double rad = deg * (3.14159265358979323846 / 180.0);
      d[deg] = {std::llround(std::cos(rad) * ONE), std::llround(std::sin(rad) * ONE)};
    }
    d[0] = {ONE, 0};
    d[45].y = d[45].x;
    for (int deg = 46; deg <= 90; ++deg) d[deg] = {d[90 - deg].y, d[90 - deg].x};
    for (int deg = 91; deg < 180; ++deg) d[deg] = {-d[180 - deg].x, d[180 - deg].y};
    for (int deg = 180; deg < 360; ++deg) d[deg] = {-d[deg - 180].x, -d[deg - 180].y};
  }
};

int64_t mod360(int64_t degrees) { return ((degrees % 360) + 360) % 360; }

const Vector& direction(int64_t degrees) {
  static const DirectionTable table;
  return table.d[mod360(degrees)];
}

// Cross product of a direction with a pixel's offset p: positive when p lies
// counter-clockwise of it.  |p.x|, |p.y| < 2^15, so it fits in 57 bits.
int64_t cross(const Vector& d, const Vector& p) { return d.x * p.y - d.y * p.x; }

// Pixel a of an octant as an offset from the centre, with y up.
Vector offset(const Circle& c, const Octant& o, int64_t a) {
  int64_t u = a, v = c.b(a);
  if (o.swapped) std::swap(u, v);
  return {o.sx * u, -o.sy * v};
}

// Draws the pixels of one octant whose direction lies between the degrees
// from and to, both within the octant's sector.  (Radius 0 is the centre,
// which every arc passes through.)  Inside a sector the
// direction turns monotonically with a, so each bound cuts one run.
void drawarcpiece(const Circle& c, const Octant& o, int64_t from, int64_t to) {
  const Vector& first = direction(from);
  const Vector& second = direction(to);
  Range a = visible(c, o);
  a = holds(a, [&](int64_t t) { return cross(first, offset(c, o, t)) >= 0; });
  a = holds(a, [&](int64_t t) { return cross(second, offset(c, o, t)) <= 0; });
  drawoctant(c, o, a);
}

void drawarc(int64_t cx, int64_t cy, int64_t start, int64_t end, int64_t r) {
  int64_t from = mod360(start);
  int64_t span = mod360(end - start);
  if (span == 0 && start != end) {
    drawcircle(cx, cy, r);
    return;
  }
  if (r < 0) return;
  if (cx + r < 0 || cx - r >= WIDTH || cy + r < 0 || cy - r >= HEIGHT) return;
  Circle c = makecircle(cx, cy, r);
  // The arc covers the degrees from..from + span (up to 718); a sector
  // 45k..45k + 45 meets it as itself or as its copy one turn on.
  for (const Octant& o : OCTANTS) {
    for (int64_t turn : {0, 360}) {
      int64_t lo = std::max(from, int64_t{45} * o.sector + turn);
      int64_t hi = std::min(from + span, int64_t{45} * o.sector + 45 + turn);
      if (lo <= hi) drawarcpiece(c, o, lo, hi);
    }
  }
}

}  // namespace

void setcolor(int16_t color) { drawcolor = colorindex(color); }

void putpixel(int16_t x, int16_t y, int16_t color) {
  if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) pixels[y * WIDTH + x] = colorindex(color);
}

int16_t getpixel(int16_t x, int16_t y) {
  if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) return pixels[y * WIDTH + x];
  return 0;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { drawline(x1, y1, x2, y2); }

void rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  drawline(left, top, right, top);
  drawline(right, top, right, bottom);
  drawline(right, bottom, left, bottom);
  drawline(left, bottom, left, top);
}

void arc(int16_t x, int16_t y, int16_t start, int16_t end, int16_t radius) {
  drawarc(x, y, start, end, radius);
}

void circle(int16_t x, int16_t y, int16_t radius) { drawcircle(x, y, radius); }

const uint8_t* screenpixels() { return pixels; }

void clearpixels() { std::memset(pixels, 0, sizeof pixels); }

}  // namespace platform
