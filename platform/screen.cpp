// The screen memory and the drawing primitives.
//
// The screen is a plain array of colour indices, row by row.  Every figure is
// a fixed set of pixels, a function of its arguments alone (and the colour),
// so drawing a figure again in colour 0 removes exactly what it drew.
//
// Figures are clipped analytically.  A figure whose bounding box lies on the
// screen is drawn straight through, with no test per pixel.  Otherwise each
// part of it (a segment, one eighth of a circle) is a sequence of pixels
// indexed by an integer, each screen edge keeps a contiguous run of that
// index, and the runs are found by direct arithmetic; only the pixels that
// land on the screen are visited.  So a line from one corner of the 16-bit
// plane to the other, or a circle of radius 30000 around the screen, costs a
// few dozen operations beyond its visible pixels.
//
// The stores go through offsets into the array, or pointers to the starts
// of rows on the screen; nothing ever points off the screen, not even one
// step past a figure's last pixel.
//
// Colours are stored as their low four bits: 0..15 as given, any other value
// (a negative one included) as color & 15.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform.h"

namespace platform {

namespace {

constexpr int WIDTH = SCREENWIDTH;
constexpr int HEIGHT = SCREENHEIGHT;

alignas(64) uint8_t pixels[WIDTH * HEIGHT];
uint8_t drawcolor = 15;

// The benchmarks' pixel counter (a build with QUARV_COUNT_PIXELS defined):
// every pixel stored, a pixel that one figure stores twice counted twice.
#ifdef QUARV_COUNT_PIXELS
uint64_t stored = 0;
#define STORED(n) (stored += static_cast<uint64_t>(n))
#else
#define STORED(n) static_cast<void>(0)
#endif

uint8_t colorindex(int16_t color) { return static_cast<uint8_t>(color & 15); }

bool onscreen(int x, int y) { return static_cast<unsigned>(x) < WIDTH && static_cast<unsigned>(y) < HEIGHT; }

// Offsets into the screen array are 64-bit, so that a store at a fixed step
// from one is a single instruction.
using Offset = std::ptrdiff_t;

Offset place(Offset x, Offset y) { return y * WIDTH + x; }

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

// ceil(a / b) for a >= 0, b > 0.
int64_t ceildiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// floor(sqrt(v)) and round(sqrt(v)) for 0 <= v < 2^40.  The double square
// root is correctly rounded and v is exact, so neither is ever a unit off in
// that range: sqrt(v) stays clear of every integer and half-integer it does
// not equal by far more than the rounding.
int64_t isqrt(int64_t v) { return static_cast<int64_t>(std::sqrt(static_cast<double>(v))); }
int rootround(int64_t v) { return static_cast<int>(std::sqrt(static_cast<double>(v)) + 0.5); }

// The colour in every byte of a word, for storing runs of pixels at once.
using Word = uint64_t;
Word repeated(uint8_t color) { return Word{color} * 0x0101010101010101u; }

template <int K>
void store(Offset at, Word w) {
  std::memcpy(pixels + at, &w, K);
}

// len >= 1 pixels of a row from `left` on: two overlapping words of the
// largest size that fits, or memset for long runs.
void fillrow(Offset left, int len, Word w) {
  if (len >= 16)
    std::memset(pixels + left, static_cast<uint8_t>(w), static_cast<size_t>(len));
  else if (len >= 8)
    store<8>(left, w), store<8>(left + len - 8, w);
  else if (len >= 4)
    store<4>(left, w), store<4>(left + len - 4, w);
  else if (len >= 2)
    store<2>(left, w), store<2>(left + len - 2, w);
  else
    pixels[left] = static_cast<uint8_t>(w);
}

// len >= 1 pixels down a column from `at`.
void fillcolumn(Offset at, int len, uint8_t c) {
  for (; len >= 8; len -= 8, at += 8 * WIDTH)
    for (int k = 0; k < 8; ++k) pixels[at + k * WIDTH] = c;
  for (; len > 0; --len, at += WIDTH) pixels[at] = c;
}

// ---------------------------------------------------------------- lines

// Pixel i (0..n) of a segment has major coordinate a0 + s * i and minor
// coordinate b0 + sb * floor((2 * i * m + n) / (2 * n)), where n and m are the
// lengths along the longer and the shorter axis: the exact line rounded to
// the nearest pixel, halves away from the first end point.  Mirroring or
// transposing both end points mirrors or transposes the pixels.
//
// Every segment is walked forwards along its major axis (left to right, or
// top to bottom), from the first end point or else from the second.  From
// the second, pixel j = n - i lies at minor offset floor((2jm + n - 1) / 2n)
// the other way: halves rounded towards the walk's start.  So the walk has
// minor offset g(j) = floor((2jm + n - d) / 2n), with d 0 or 1.
//
// The pixels come in runs of one minor offset: run k starts at step
// ceil(((2k - 1) n + d) / 2m), so every run between the first and the last
// is Q = n / m or Q + 1 pixels, the extra one decided by an error term.  A
// row run is stored as two overlapping words, a column run as Q stores at
// fixed offsets and perhaps one more.
//
// Most of a segment's cost is what it costs to start: the segments of the
// explosions are some dozens of pixels long.  So a segment with both end
// points on the screen goes from its end points to its stores in one
// function of its orientation and run length, without a test per pixel.

// The part of a segment to draw: a first run of `first` pixels from `at`,
// then (when `last` is not 0) `middle` full runs and a last run of `last`
// pixels, each run one minor step on from the one before.  A full run is q
// pixels, and one more when e - r2 falls below 0; e then grows by twom.
struct Runs {
  Offset at = 0;
  int first = 0, middle = 0, last = 0;
  int q = 0, r2 = 0, twom = 0;  // n / m, 2 * (n mod m), 2 * m
  int e = 0;
};

// The count runs between the first and the last: fulls(k) stores k full
// runs, longer() one run of q + 1, each stepping on to the next run.
//
// When at most one run in eight is longer (as on most arms of a star,
// where n mod m is a few pixels at most), the runs up to the next longer
// one are counted at once, e / r2 of them, and stored without an error
// term.  (One in four or one in sixteen costs more in the heavy scene.)
template <class Fulls, class Longer>
[[gnu::always_inline]] inline void middleruns(int count, int r2, int twom, int e, Fulls fulls, Longer longer) {
  if (8 * r2 <= twom) {
    for (;;) {
      const int shorts = r2 ? e / r2 : count;
      if (shorts >= count) return fulls(count);
      fulls(shorts);
      longer();
      count -= shorts + 1;
      e += twom - r2 * (shorts + 1);
    }
  }
  for (; count > 0; --count) {
    e -= r2;
    if (e < 0) {
      e += twom;
      longer();
    } else {
      fulls(1);
    }
  }
}

// count times run(at, tw) and a step from `at` and from `tw`, four runs at
// a time where it can; run(a, t) stores the run at a and its twin at t, if
// it has one (otherwise tstep is 0 and tw stays on a pixel of the walk).
template <class Run>
[[gnu::always_inline]] inline void repeatruns(int count, uint8_t*& at, Offset step, uint8_t*& tw, Offset tstep,
                                              Run run) {
  if (count & 1) {
    run(at, tw);
    at += step;
    tw += tstep;
  }
  if (count & 2) {
    run(at, tw);
    run(at + step, tw + tstep);
    at += 2 * step;
    tw += 2 * tstep;
  }
  if (count < 4) return;
  uint8_t* const end = at + (count & ~3) * step;
  do {
    run(at, tw);
    run(at + step, tw + tstep);
    run(at + 2 * step, tw + 2 * tstep);
    run(at + 3 * step, tw + 3 * tstep);
    at += 4 * step;
    tw += 4 * tstep;
  } while (at != end);
}

// The walks below step pointers into the screen array, which saves them
// the array's address in a register and an addition per store.
void fillrow(uint8_t* at, int len, Word w) { fillrow(at - pixels, len, w); }
void fillcolumn(uint8_t* at, int len, uint8_t c) { fillcolumn(at - pixels, len, c); }

// A run of K <= len <= 2K pixels of a row as two K-byte words (K 0: any
// length).
template <int K>
[[gnu::always_inline]] inline void rowrun(uint8_t* at, int len, Word w) {
  if constexpr (K == 0) {
    fillrow(at, len, w);
  } else {
    std::memcpy(at, &w, K);
    std::memcpy(at + len - K, &w, K);
  }
}

// The first or the last run of a whole segment, q / 2 or one more pixels:
// two words of K or K / 2 bytes.
template <int K>
[[gnu::always_inline]] inline void rowend(uint8_t* at, int len, Word w) {
  if constexpr (K <= 1) {
    rowrun<K>(at, len, w);
  } else {
    if (len >= K)
      rowrun<K>(at, len, w);
    else
      rowrun<K / 2>(at, len, w);
  }
}

// A run of Q pixels down a column at fixed offsets (Q 0: a loop of len).
template <int Q>
[[gnu::always_inline]] inline void columnrun(uint8_t* at, int len, uint8_t c) {
  if constexpr (Q == 0) {
    fillcolumn(at, len, c);
  } else {
    for (int k = 0; k < Q; ++k) at[k * WIDTH] = c;
  }
}

// The first or the last run of a whole segment: (Q + 1) / 2 pixels, or one
// more.
template <int Q>
[[gnu::always_inline]] inline void columnend(uint8_t* at, int len, uint8_t c) {
  if constexpr (Q == 0) {
    fillcolumn(at, len, c);
  } else {
    constexpr int H = (Q + 1) / 2;
    columnrun<H>(at, H, c);
    if (len > H) at[H * WIDTH] = c;
  }
}

// A whole segment of n = q * m + rem steps along its major axis and m >= 1
// along its minor one, walked forwards from `start`, with d as above.  Its
// first run has ceil((n + d) / 2m) pixels and its last floor((n - d) / 2m)
// + 1, so both are q / 2 or one more; e starts the error term of the runs
// between them.  Each x-major one is stored as row runs from left to right
// and the step to the next row, the full runs as two K-byte words each
// (K <= q < 2K; K 0 for runs of 16 and more).  Everything the loops use is
// in locals: a store to the screen may alias anything, so the compiler
// would reload a member after each one.
//
// With TWIN the same walk also stores the segment's mirror image in a row
// (SAME) or through a point (TURNED): its runs are the same, from `twin` on,
// the mirror image of the first pixel, each row run from left to right
// (SAME) or from right to left (TURNED) and a step of trowstep to the next
// row, each column run upwards from tw and a step of tcolstep to the next
// column.
enum Twin { NONE, SAME, TURNED };

template <int K, int Q, Twin TWIN>
[[gnu::always_inline]] inline void rowwalk(Offset start, int m, int q, int rem, int d, Offset rowstep, Offset twin,
                                           Offset trowstep) {
  if constexpr (Q != 0) q = Q;
  const Word w = repeated(drawcolor);
  // Without a twin, tw stays on the first pixel (trowstep is 0).
  uint8_t* at = pixels + start;
  uint8_t* tw = pixels + (TWIN == NONE ? start : twin);
  const int half = q >> 1, odd = q & 1;
  constexpr int along = TWIN == TURNED ? -1 : 1;  // the twin's step along its row
  const Offset step = q + rowstep, tstep = TWIN == NONE ? 0 : along * q + trowstep;
  // The first pixel of a twin run of len pixels from t.
  auto left = [&](uint8_t* t, int len) { return TWIN == TURNED ? t - (len - 1) : t; };
  auto fulls = [&](int count) __attribute__((always_inline)) {
    repeatruns(count, at, step, tw, tstep, [&](uint8_t* a, uint8_t* t) __attribute__((always_inline)) {
      rowrun<K>(a, q, w);
      if constexpr (TWIN != NONE) rowrun<K>(left(t, q), q, w);
    });
  };
  auto end = [&](int len) __attribute__((always_inline)) {
    rowend<K>(at, len, w);
    if constexpr (TWIN != NONE) rowend<K>(left(tw, len), len, w);
  };
  auto runs = [&](int first, int last, auto middle) {
    end(first);
    at += first + rowstep;
    if constexpr (TWIN != NONE) tw += along * first + trowstep;
    middle();
    end(last);
  };
  if (rem == 0) return runs(half + (odd | d), half + (odd | !d), [&] { fulls(m - 1); });
  runs(half + 1, half + 1, [&] {
    middleruns(m - 1, 2 * rem, 2 * m, (odd ? m : 2 * m) - rem - d, fulls, [&] {
      rowrun<K>(at, q + 1, w);
      if constexpr (TWIN != NONE) rowrun<K>(left(tw, q + 1), q + 1, w);
      at += step + 1;
      if constexpr (TWIN != NONE) tw += tstep + along;
    });
  });
}

template <int K, int Q>
[[gnu::noinline]] void rowsegment(Offset at, int m, int q, int rem, int d, Offset rowstep) {
  rowwalk<K, Q, NONE>(at, m, q, rem, d, rowstep, 0, 0);
}

template <int K, int Q, Twin TWIN>
[[gnu::noinline]] void twinrowsegment(Offset at, int m, int q, int rem, int d, Offset rowstep, Offset tw,
                                      Offset trowstep) {
  rowwalk<K, Q, TWIN>(at, m, q, rem, d, rowstep, tw, trowstep);
}

// The same for a y-major segment, each run down a column: Q stores at fixed
// offsets (Q 0: q of them in a loop), and the extra pixel of a long run.
template <int Q, Twin TWIN>
[[gnu::always_inline]] inline void columnwalk(Offset start, int m, int q, int rem, int d, Offset colstep,
                                              Offset twin, Offset tcolstep) {
  if constexpr (Q != 0) q = Q;  // so that every offset down a run is a constant
  const uint8_t c = drawcolor;
  uint8_t* at = pixels + start;
  uint8_t* tw = pixels + (TWIN == NONE ? start : twin);
  const int half = q >> 1, odd = q & 1;
  const Offset step = q * WIDTH + colstep, tstep = TWIN == NONE ? 0 : tcolstep - q * WIDTH;
  auto fulls = [&](int count) __attribute__((always_inline)) {
    repeatruns(count, at, step, tw, tstep, [&](uint8_t* a, uint8_t* t) __attribute__((always_inline)) {
      columnrun<Q>(a, q, c);
      if constexpr (TWIN != NONE) columnrun<Q>(t - (q - 1) * WIDTH, q, c);
    });
  };
  auto end = [&](int len) __attribute__((always_inline)) {
    columnend<Q>(at, len, c);
    if constexpr (TWIN != NONE) columnend<Q>(tw - (len - 1) * WIDTH, len, c);
  };
  auto runs = [&](int first, int last, auto middle) {
    end(first);
    at += first * WIDTH + colstep;
    if constexpr (TWIN != NONE) tw += tcolstep - first * WIDTH;
    middle();
    end(last);
  };
  if (rem == 0) return runs(half + (odd | d), half + (odd | !d), [&] { fulls(m - 1); });
  runs(half + 1, half + 1, [&] {
    middleruns(m - 1, 2 * rem, 2 * m, (odd ? m : 2 * m) - rem - d, fulls, [&] {
      columnrun<Q>(at, q, c);
      at[q * WIDTH] = c;
      if constexpr (TWIN != NONE) {
        columnrun<Q>(tw - q * WIDTH, q, c);
        *tw = c;
        tw += tstep - WIDTH;
      }
      at += step + WIDTH;
    });
  });
}

template <int Q>
[[gnu::noinline]] void columnsegment(Offset at, int m, int q, int rem, int d, Offset colstep) {
  columnwalk<Q, NONE>(at, m, q, rem, d, colstep, 0, 0);
}

template <int Q>
[[gnu::noinline]] void twincolumnsegment(Offset at, int m, int q, int rem, int d, Offset colstep, Offset tw,
                                         Offset tcolstep) {
  columnwalk<Q, SAME>(at, m, q, rem, d, colstep, tw, tcolstep);
}

using Segment = void (*)(Offset, int, int, int, int, Offset);
using TwinSegment = void (*)(Offset, int, int, int, int, Offset, Offset, Offset);

// By q (1..15, then 16 and more; 0 is no segment): the word size K and,
// for runs of up to 7 pixels, the run length Q, so that the second word of
// a run is at a constant offset.
template <class Fn, template <int, int> class Walk>
constexpr std::array<Fn, 17> rowsegments() {
  return {nullptr,         Walk<1, 1>::f, Walk<2, 2>::f, Walk<2, 3>::f, Walk<4, 4>::f, Walk<4, 5>::f,
          Walk<4, 6>::f,   Walk<4, 7>::f, Walk<8, 0>::f, Walk<8, 0>::f, Walk<8, 0>::f, Walk<8, 0>::f,
          Walk<8, 0>::f,   Walk<8, 0>::f, Walk<8, 0>::f, Walk<8, 0>::f, Walk<0, 0>::f};
}
// By q (1..8, then 9 and more).
template <class Fn, template <int> class Walk>
constexpr std::array<Fn, 10> columnsegments() {
  return {nullptr, Walk<1>::f, Walk<2>::f, Walk<3>::f, Walk<4>::f, Walk<5>::f, Walk<6>::f, Walk<7>::f, Walk<8>::f,
          Walk<0>::f};
}

template <int K, int Q>
struct Rows {
  static constexpr Segment f = rowsegment<K, Q>;
};
template <int K, int Q>
struct TwinRows {
  static constexpr TwinSegment f = twinrowsegment<K, Q, SAME>;
};
template <int K, int Q>
struct TurnedRows {
  static constexpr TwinSegment f = twinrowsegment<K, Q, TURNED>;
};
template <int Q>
struct Columns {
  static constexpr Segment f = columnsegment<Q>;
};
template <int Q>
struct TwinColumns {
  static constexpr TwinSegment f = twincolumnsegment<Q>;
};

constexpr auto ROWSEGMENTS = rowsegments<Segment, Rows>();
constexpr auto COLUMNSEGMENTS = columnsegments<Segment, Columns>();
constexpr auto TWINROWSEGMENTS = rowsegments<TwinSegment, TwinRows>();
constexpr auto TURNEDROWSEGMENTS = rowsegments<TwinSegment, TurnedRows>();
constexpr auto TWINCOLUMNSEGMENTS = columnsegments<TwinSegment, TwinColumns>();

// A part of a segment, its runs found by clippedline() below: the same,
// but with first and last runs of any length.
template <int K, int Q>
[[gnu::noinline]] void rowpart(const Runs& r, Offset rowstep) {
  const Word w = repeated(drawcolor);
  uint8_t* at = pixels + r.at;
  fillrow(at, r.first, w);
  if (r.last == 0) return;
  at += r.first + rowstep;
  const int q = Q ? Q : r.q;
  const Offset step = q + rowstep;
  middleruns(
      r.middle, r.r2, r.twom, r.e,
      [&](int count) {
        uint8_t* none = at;
        repeatruns(count, at, step, none, 0, [&](uint8_t* a, uint8_t*) { rowrun<K>(a, q, w); });
      },
      [&] {
        rowrun<K>(at, q + 1, w);
        at += step + 1;
      });
  fillrow(at, r.last, w);
}

template <int Q>
[[gnu::noinline]] void columnpart(const Runs& r, Offset colstep) {
  const uint8_t c = drawcolor;
  uint8_t* at = pixels + r.at;
  fillcolumn(at, r.first, c);
  if (r.last == 0) return;
  at += r.first * WIDTH + colstep;
  const int q = Q ? Q : r.q;
  const Offset step = q * WIDTH + colstep;
  middleruns(
      r.middle, r.r2, r.twom, r.e,
      [&](int count) {
        uint8_t* none = at;
        repeatruns(count, at, step, none, 0, [&](uint8_t* a, uint8_t*) { columnrun<Q>(a, q, c); });
      },
      [&] {
        columnrun<Q>(at, q, c);
        at[q * WIDTH] = c;
        at += step + WIDTH;
      });
  fillcolumn(at, r.last, c);
}

void drawpart(bool xmajor, const Runs& r, int sb) {
  if (xmajor) {
    const Offset rowstep = sb * WIDTH;
    switch (r.q) {
      case 1: return rowpart<1, 1>(r, rowstep);
      case 2: return rowpart<2, 2>(r, rowstep);
      case 3: return rowpart<2, 3>(r, rowstep);
      case 4: return rowpart<4, 4>(r, rowstep);
      case 5: return rowpart<4, 5>(r, rowstep);
      case 6: return rowpart<4, 6>(r, rowstep);
      case 7: return rowpart<4, 7>(r, rowstep);
      case 0: return rowpart<1, 0>(r, rowstep);  // a first run alone
      default: return r.q >= 16 ? rowpart<0, 0>(r, rowstep) : rowpart<8, 0>(r, rowstep);
    }
  }
  switch (r.q) {
    case 1: return columnpart<1>(r, sb);
    case 2: return columnpart<2>(r, sb);
    case 3: return columnpart<3>(r, sb);
    case 4: return columnpart<4>(r, sb);
    case 5: return columnpart<5>(r, sb);
    case 6: return columnpart<6>(r, sb);
    case 7: return columnpart<7>(r, sb);
    case 8: return columnpart<8>(r, sb);
    default: return columnpart<0>(r, sb);
  }
}

// A segment partly or wholly off the screen: the steps j on it are found
// directly.  The major coordinate is linear in j and the minor offset grows
// with j, so each edge cuts the steps at one point.  (a0, b0) is where the
// walk starts, along the major and the minor axis.
[[gnu::noinline]] void clippedline(bool xmajor, int a0, int b0, int n, int m, int sb, int d) {
  const int amajor = xmajor ? WIDTH : HEIGHT, aminor = xmajor ? HEIGHT : WIDTH;
  Range steps = Range{0, n} & onscreen(a0, 1, amajor);
  const Range band = onscreen(b0, sb, aminor);
  const int64_t nn = n, mm = m;
  if (band.lo > 0) {
    if (m == 0) return;
    steps.lo = std::max(steps.lo, ceildiv((2 * band.lo - 1) * nn + d, 2 * mm));
  }
  if (band.hi < m) {
    if (band.hi < 0) return;
    steps.hi = std::min(steps.hi, ceildiv((2 * band.hi + 1) * nn + d, 2 * mm) - 1);
  }
  if (steps.empty()) return;
  const int64_t j0 = steps.lo, j1 = steps.hi;
  STORED(j1 - j0 + 1);
  const int64_t k0 = (2 * j0 * mm + nn - d) / (2 * nn), k1 = (2 * j1 * mm + nn - d) / (2 * nn);
  const int64_t a = a0 + j0, b = b0 + sb * k0;
  Runs r;
  r.at = xmajor ? place(a, b) : place(b, a);
  if (k0 == k1) {
    r.first = static_cast<int>(j1 - j0 + 1);
  } else {
    const int64_t next = ceildiv((2 * k0 + 1) * nn + d, 2 * mm);   // where run k0 + 1 starts
    const int64_t final = ceildiv((2 * k1 - 1) * nn + d, 2 * mm);  // where run k1 starts
    r.first = static_cast<int>(next - j0);
    r.e = static_cast<int>(2 * mm * next - ((2 * k0 + 1) * nn + d));
    r.middle = static_cast<int>(k1 - k0 - 1);
    r.last = static_cast<int>(j1 - final + 1);
    r.q = n / m;
    r.r2 = 2 * (n % m);
    r.twom = 2 * m;
  }
  drawpart(xmajor, r, sb);
}

// A segment with both end points on the screen.
[[gnu::always_inline]] inline void wholeline(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  // Walk forwards from the first end point, or from the second with d 1.
  if (adx >= ady) {
    const bool back = dx < 0;
    const Offset at = back ? place(x2, y2) : place(x1, y1);
    STORED(adx + 1);
    if (ady == 0) return fillrow(at, adx + 1, repeated(drawcolor));  // a single pixel too
    const int q = adx / ady, rem = adx % ady;
    const Offset rowstep = (dy < 0) != back ? -WIDTH : WIDTH;
    ROWSEGMENTS[std::min(q, 16)](at, ady, q, rem, back, rowstep);
  } else {
    const bool back = dy < 0;
    const Offset at = back ? place(x2, y2) : place(x1, y1);
    STORED(ady + 1);
    if (adx == 0) return fillcolumn(at, ady + 1, drawcolor);
    const int q = ady / adx, rem = ady % adx;
    const int colstep = (dx < 0) != back ? -1 : 1;
    COLUMNSEGMENTS[std::min(q, 9)](at, adx, q, rem, back, colstep);
  }
}

// Any other segment: none at all when both end points lie beyond one edge.
[[gnu::noinline]] void partline(int x1, int y1, int x2, int y2) {
  if ((x1 < 0 && x2 < 0) || (x1 >= WIDTH && x2 >= WIDTH) || (y1 < 0 && y2 < 0) || (y1 >= HEIGHT && y2 >= HEIGHT))
    return;
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  if (adx >= ady) {
    const bool back = dx < 0;
    const int x = back ? x2 : x1, y = back ? y2 : y1, sy = back ? -dy : dy;
    clippedline(true, x, y, adx, ady, sy < 0 ? -1 : 1, back);
  } else {
    const bool back = dy < 0;
    const int x = back ? x2 : x1, y = back ? y2 : y1, sx = back ? -dx : dx;
    clippedline(false, y, x, ady, adx, sx < 0 ? -1 : 1, back);
  }
}

void drawline(int x1, int y1, int x2, int y2) {
  if (onscreen(x1, y1) && onscreen(x2, y2))
    wholeline(x1, y1, x2, y2);
  else
    partline(x1, y1, x2, y2);
}

// A segment with both end points on the screen and its mirror image, which
// is on the screen too: in the row sy / 2 (y -> sy - y), or through the
// point (sx / 2, sy / 2) when TURNED.  One walk stores both.  The mirror
// image of a segment is the segment between the mirror images of its end
// points, in the same order.
template <Twin TWIN>
void twinline(int x1, int y1, int x2, int y2, int sx, int sy) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const bool back = adx >= ady ? dx < 0 : dy < 0;
  const int x = back ? x2 : x1, y = back ? y2 : y1;
  const Offset at = place(x, y), tw = place(TWIN == TURNED ? sx - x : x, sy - y);
  if (adx >= ady) {
    STORED(2 * (adx + 1));
    if (ady == 0) {
      fillrow(at, adx + 1, repeated(drawcolor));
      fillrow(TWIN == TURNED ? tw - adx : tw, adx + 1, repeated(drawcolor));
      return;
    }
    const int q = adx / ady, rem = adx % ady;
    const Offset rowstep = (dy < 0) != back ? -WIDTH : WIDTH;
    const auto& walks = TWIN == TURNED ? TURNEDROWSEGMENTS : TWINROWSEGMENTS;
    walks[std::min(q, 16)](at, ady, q, rem, back, rowstep, tw, -rowstep);
  } else {
    STORED(2 * (ady + 1));
    if (adx == 0) {
      fillcolumn(at, ady + 1, drawcolor);
      fillcolumn(tw - ady * WIDTH, ady + 1, drawcolor);
      return;
    }
    const int q = ady / adx, rem = ady % adx;
    const int colstep = (dx < 0) != back ? -1 : 1;
    TWINCOLUMNSEGMENTS[std::min(q, 9)](at, adx, q, rem, back, colstep, tw, TWIN == TURNED ? -colstep : colstep);
  }
}

// Corners a[i] and b[i], i 0..count-1 (count a multiple of four), as
// lanes of 16 bits, four corners at a time: whether each b[i] is sign * a[i]
// + (sx, sy), sign +1 or -1 in each axis.  A sum that wraps round 16 bits
// can pass as equal; the callers draw no pixel differently for that, as
// long as sx and sy are not negative: a corner walked with its image lies
// on the screen, and there such sums are small and exact.  False when
// either is negative.
template <int SIGNX, int SIGNY>
[[gnu::always_inline]] inline bool images(const Point* a, const Point* b, int count, int sx, int sy) {
  using Lanes = uint16_t __attribute__((vector_size(16)));
  using Mask = int16_t __attribute__((vector_size(16)));
  static_assert(sizeof(Point) == 4 && sizeof(Lanes) == 4 * sizeof(Point));
  if (sx < 0 || sy < 0) return false;
  const uint16_t x = static_cast<uint16_t>(sx), y = static_cast<uint16_t>(sy);
  const Lanes sum = {x, y, x, y, x, y, x, y};
  constexpr uint16_t kx = static_cast<uint16_t>(SIGNX), ky = static_cast<uint16_t>(SIGNY);
  Mask differ = {};
  for (int i = 0; i < count; i += 4) {
    Lanes u, v;
    std::memcpy(&u, a + i, sizeof u);
    std::memcpy(&v, b + i, sizeof v);
    if constexpr (SIGNX != 1 || SIGNY != 1) u = u * Lanes{kx, ky, kx, ky, kx, ky, kx, ky};
    differ |= u + sum != v;
  }
  uint64_t halves[2];
  std::memcpy(halves, &differ, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// A chain of 2h segments that is its own mirror image through a point,
// corner i + h the image of corner i, as a four-point star and a square
// are: segment i + h is the image of segment i, and the two are walked once
// wherever both lie on the screen.
bool turnedpolyline(const Point* p, int count) {
  if (count < 3 || count % 2 == 0) return false;
  const int h = count / 2, sx = p[0].x + p[h].x, sy = p[0].y + p[h].y;
  if (h == 4) {
    if (!images<-1, -1>(p + 1, p + 5, 4, sx, sy)) return false;
  } else {
    for (int i = 1; i <= h; ++i)
      if (p[i].x + p[i + h].x != sx || p[i].y + p[i + h].y != sy) return false;
  }
  for (int i = 0; i < h; ++i) {
    const Point &a = p[i], &b = p[i + 1], &c = p[i + h], &d = p[i + h + 1];
    if (onscreen(a.x, a.y) && onscreen(b.x, b.y) && onscreen(c.x, c.y) && onscreen(d.x, d.y)) {
      twinline<TURNED>(a.x, a.y, b.x, b.y, sx, sy);
    } else {
      drawline(a.x, a.y, b.x, b.y);
      drawline(c.x, c.y, d.x, d.y);
    }
  }
  return true;
}

// The segments of a chain; each corner is tested once.
void drawpolyline(const Point* p, int count) {
  if (count < 2 || turnedpolyline(p, count)) return;
  bool was = onscreen(p[0].x, p[0].y);
  for (int i = 1; i < count; ++i) {
    const bool is = onscreen(p[i].x, p[i].y);
    if (was && is)
      wholeline(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    else
      partline(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    was = is;
  }
}

// Chains of `length` points each.  A pair of chains that are mirror images
// of each other in a row, point for point, as the two halves of an
// eight-point star are, is walked once for both wherever both segments lie
// on the screen.  The pixels are all of one colour, so the order in which
// they are stored does not show.
void drawpolylines(const Point* p, int chains, int length) {
  if (length < 2) return;
  if (chains == 2) {
    const Point* m = p + length;
    const int sy = p[0].y + m[0].y;
    // Corners 1 and on are mirror images in the rows of corner 0.
    auto mirrored = [&] {
      if ((length - 1) % 4 == 0) return images<1, -1>(p + 1, m + 1, length - 1, 0, sy);
      for (int i = 1; i < length; ++i)
        if (m[i].x != p[i].x || p[i].y + m[i].y != sy) return false;
      return true;
    };
    if (m[0].x == p[0].x && mirrored()) {
      bool was = onscreen(p[0].x, p[0].y) && onscreen(m[0].x, m[0].y);
      for (int i = 1; i < length; ++i) {
        const bool is = onscreen(p[i].x, p[i].y) && onscreen(m[i].x, m[i].y);
        if (was && is) {
          twinline<SAME>(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, 0, sy);
        } else {
          drawline(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
          drawline(m[i - 1].x, m[i - 1].y, m[i].x, m[i].y);
        }
        was = is;
      }
      return;
    }
  }
  for (int i = 0; i < chains; ++i) drawpolyline(p + i * length, length);
}

// ---------------------------------------------------------------- circles

// The circle of radius r is drawn by eight-fold symmetry from the offsets
// a = 0, 1, ..., last with b(a) = round(sqrt(r * r - a * a)), as long as
// a <= b(a): each a gives (±a, ±b) and (±b, ±a) about the centre.  Radius 1 is
// the four axis neighbours, radius 2 twelve pixels, radius 3 sixteen.
//
// b(a) follows an error term: b = round(sqrt(v)) for v = r^2 - a^2 exactly
// when b^2 - b < v <= b^2 + b, so e = v - (b^2 - b) must stay above 0 as v
// shrinks by 2a + 1 a step; when it does not, b goes down by one and e grows
// by 2b - 2.  Within one eighth b never goes down by two in one step.

struct Circle {
  int cx, cy, r;
  int64_t rr;
  int last;  // the largest a with a <= b(a)
  int b(int64_t a) const { return rootround(rr - a * a); }
};

// The largest a with a <= b(a): a <= b(a) exactly when a * (2a - 1) < r^2,
// so it is the root of 2a^2 - a = r^2 rounded down, and the truncation in
// double is at most one too many.
int lastoffset(int64_t rr) {
  int64_t a = static_cast<int64_t>((1 + std::sqrt(1.0 + 8.0 * static_cast<double>(rr))) / 4);
  if (a * (2 * a - 1) >= rr) --a;
  return static_cast<int>(a);
}

Circle makecircle(int cx, int cy, int r) {
  const int64_t rr = int64_t{r} * r;
  return {cx, cy, r, rr, lastoffset(rr)};
}

// One eighth of the circle: pixel a is (cx + sx * u, cy + sy * v) with
// (u, v) = (a, b(a)), or (b(a), a) when swapped.  In the game's angles
// (counter-clockwise from 3 o'clock, y up) it covers the sector from
// 45 * k to 45 * k + 45 degrees, a counting counter-clockwise in the even
// eighths and clockwise in the odd ones.
struct Octant {
  bool swapped;
  int sx, sy;
};

constexpr Octant OCTANTS[8] = {
    {true, 1, -1},  {false, 1, -1}, {false, -1, -1}, {true, -1, -1},
    {true, -1, 1},  {false, -1, 1}, {false, 1, 1},   {true, 1, 1},
};

// The offset of pixel a (with b = b(a)) of an eighth in the screen array.
Offset pixelat(const Circle& c, const Octant& o, int a, int b) {
  const int u = o.swapped ? b : a, v = o.swapped ? a : b;
  return place(c.cx + o.sx * u, c.cy + o.sy * v);
}

// Whether pixel a (with b = b(a)) of an eighth of a circle about (cx, cy)
// is on the screen.
bool pixelonscreen(int cx, int cy, const Octant& o, int a, int b) {
  const int u = o.swapped ? b : a, v = o.swapped ? a : b;
  return onscreen(cx + o.sx * u, cy + o.sy * v);
}

// The offsets a at which b(a), which never grows with a, lies in `band`:
// b(a) >= lo for a^2 < r^2 - lo^2 + lo, and b(a) <= hi for a^2 >= r^2 - hi^2
// - hi.
Range across(const Circle& c, Range band) {
  if (band.hi < 0 || band.lo > c.r) return {1, 0};
  Range a = {0, c.r};
  if (band.lo > 0) {
    const int64_t limit = c.rr - band.lo * band.lo + band.lo - 1;
    if (limit < 0) return {1, 0};
    a.hi = isqrt(limit);
  }
  if (band.hi < c.r) {
    const int64_t limit = c.rr - band.hi * band.hi - band.hi;
    if (limit > 0) a.lo = isqrt(limit - 1) + 1;
  }
  return a;
}

// The offsets of `a` (within 0..last) of one eighth whose pixels are on
// the screen: the coordinate that is a itself is linear in a, the other is
// b(a).
Range visible(const Circle& c, const Octant& o, Range a) {
  a = a & (o.swapped ? onscreen(c.cy, o.sy, HEIGHT) : onscreen(c.cx, o.sx, WIDTH));
  if (a.empty()) return a;
  return a & across(c, o.swapped ? onscreen(c.cx, o.sx, WIDTH) : onscreen(c.cy, o.sy, HEIGHT));
}

Range visible(const Circle& c, const Octant& o) { return visible(c, o, {0, c.last}); }

// The steps in the screen array from pixel a of eighth k to pixel a + 1
// at the same b, and to pixel a at b + 1.
struct Steps {
  Offset a, b;
};

struct EighthSteps {
  Steps k[8];
  constexpr EighthSteps() : k() {
    for (int i = 0; i < 8; ++i) {
      const Octant& o = OCTANTS[i];
      k[i] = o.swapped ? Steps{o.sy * WIDTH, o.sx} : Steps{o.sx, o.sy * WIDTH};
    }
  }
};
constexpr EighthSteps STEPS;

// Pixels lo..hi of the M eighths k[0..M-1] of the circle of r^2 = rr about
// (cx, cy), all on the screen, walked once from lo, where b = b(lo).
template <int M>
[[gnu::always_inline]] inline void eighthspixels(int cx, int cy, int64_t rr, const int* k, int lo, int hi, int b) {
  Steps step[M];
  Offset at[M];
  for (int i = 0; i < M; ++i) {
    step[i] = STEPS.k[k[i]];
    at[i] = place(cx, cy) + lo * step[i].a + b * step[i].b;
  }
  const uint8_t color = drawcolor;
  int e = static_cast<int>(rr - int64_t{lo} * lo - (int64_t{b} * b - b)) - 1;  // b falls below 0
  int t = 2 * lo + 1;
  STORED(M * (hi - lo + 1));
  for (int a = lo;; ++a) {
    for (int i = 0; i < M; ++i) pixels[at[i]] = color;
    if (a == hi) break;
    for (int i = 0; i < M; ++i) at[i] += step[i].a;
    e -= t;
    t += 2;
    if (e < 0) {
      e += 2 * b - 2;
      --b;
      for (int i = 0; i < M; ++i) at[i] -= step[i].b;
    }
  }
}

[[gnu::always_inline]] inline void eighthpixels(int cx, int cy, int64_t rr, int k, int lo, int hi, int b) {
  eighthspixels<1>(cx, cy, rr, &k, lo, hi, b);
}

// The eight mirror images of an offset a are stored through four row
// pointers, at columns cx +- a or cx +- b: eighth k is at column COLUMN[k]
// of row ROW[k].  MIRRORX[k] is its mirror image in the vertical
// axis (the same row), MIRRORY[k] the one in the horizontal axis.
enum Row { BELOW, ABOVE, DOWN, UP };  // rows cy + b, cy - b, cy + a, cy - a
enum Column { PLUSA, MINUSA, PLUSB, MINUSB };
constexpr Row ROW[8] = {UP, ABOVE, ABOVE, UP, DOWN, BELOW, BELOW, DOWN};
constexpr Column COLUMN[8] = {PLUSB, PLUSA, MINUSA, MINUSB, MINUSB, MINUSA, PLUSA, PLUSB};
constexpr int MIRRORX[8] = {3, 2, 1, 0, 7, 6, 5, 4};
constexpr int MIRRORY[8] = {7, 6, 5, 4, 3, 2, 1, 0};

// The eighth whose pixel eighth k's store writes when the eighths of
// MISSING are off the screen: its mirror image in one axis or the other if
// that is on the screen, else the first that is, so that the store repeats
// one made anyway (and the compiler drops it).
constexpr int target(unsigned missing, int k) {
  if (!(missing >> k & 1)) return k;
  if (!(missing >> MIRRORX[k] & 1)) return MIRRORX[k];
  if (!(missing >> MIRRORY[k] & 1)) return MIRRORY[k];
  int other = 0;
  while (missing >> other & 1) ++other;
  return other;
}

// Whether a walk of the eighths but those of MISSING stores into `row`.
constexpr bool usesrow(unsigned missing, Row row) {
  for (int k = 0; k < 8; ++k)
    if (ROW[target(missing, k)] == row) return true;
  return false;
}

// The start of a walk from offset lo of the eighths but those of MISSING:
// b(lo), pointers to the starts of the rows stored into, which are on the
// screen, and the columns; the centre itself may lie off the screen.
template <unsigned MISSING>
[[gnu::always_inline]] inline int bandstart(const Circle& c, int lo, uint8_t*& below, uint8_t*& above,
                                            uint8_t*& down, uint8_t*& up, Offset (&col)[4]) {
  const int b = c.b(lo);
  auto row = [&](int y) { return pixels + place(0, y); };
  below = usesrow(MISSING, BELOW) ? row(c.cy + b) : nullptr;
  above = usesrow(MISSING, ABOVE) ? row(c.cy - b) : nullptr;
  down = usesrow(MISSING, DOWN) ? row(c.cy + lo) : nullptr;
  up = usesrow(MISSING, UP) ? row(c.cy - lo) : nullptr;
  col[PLUSA] = c.cx + lo;
  col[MINUSA] = c.cx - lo;
  col[PLUSB] = c.cx + b;
  col[MINUSB] = c.cx - b;
  return b;
}

// b goes down by one: the error grows by 2b - 2, and the columns cx +- b
// and the rows cy +- b move towards the centre.
template <unsigned MISSING>
[[gnu::always_inline]] inline void bfalls(int& e, int& b, Offset (&col)[4], uint8_t*& below, uint8_t*& above) {
  e += 2 * b - 2;
  --b;
  --col[PLUSB];
  ++col[MINUSB];
  if constexpr (usesrow(MISSING, BELOW)) below -= WIDTH;
  if constexpr (usesrow(MISSING, ABOVE)) above += WIDTH;
}

// Offsets lo..hi of every eighth but those of MISSING (not all eight), all
// on the screen: one walk, one store a step for each eighth.
template <unsigned MISSING>
void band(const Circle& c, int lo, int hi) {
  const uint8_t color = drawcolor;
  constexpr auto used = [](Row row) { return usesrow(MISSING, row); };
  uint8_t *below, *above, *down, *up;
  Offset col[4];
  int b = bandstart<MISSING>(c, lo, below, above, down, up, col);
  int e = static_cast<int>(c.rr - int64_t{lo} * lo - (int64_t{b} * b - b));
  int t = 2 * lo + 1;
  STORED((8 - std::popcount(MISSING)) * (hi - lo + 1));
  auto put = [&](auto k) {
    constexpr int to = target(MISSING, decltype(k)::value);
    uint8_t* const rows[4] = {below, above, down, up};
    rows[ROW[to]][col[COLUMN[to]]] = color;
  };
  for (int a = lo;; ++a) {
    put(std::integral_constant<int, 0>{});
    put(std::integral_constant<int, 1>{});
    put(std::integral_constant<int, 2>{});
    put(std::integral_constant<int, 3>{});
    put(std::integral_constant<int, 4>{});
    put(std::integral_constant<int, 5>{});
    put(std::integral_constant<int, 6>{});
    put(std::integral_constant<int, 7>{});
    if (a == hi) break;
    ++col[PLUSA];
    --col[MINUSA];
    if constexpr (used(DOWN)) down += WIDTH;
    if constexpr (used(UP)) up -= WIDTH;
    e -= t;
    t += 2;
    if (e <= 0) bfalls<MISSING>(e, b, col, below, above);
  }
}

// The same four offsets at a time, for the stretches that make up most of
// the circles drawn (the whole circle, and a circle across one edge of the
// screen): within a block the rows cy +- a and the columns cx +- a are a
// fixed step from the block's first, so only b's fall is tested at each
// offset.  (Only for those: each such walk is a good deal of code, and 255
// of them would take the compiler minutes.)
//
// GCC would sink each offset's stores below the test of b's fall after
// them and work their addresses out ahead, in more registers than there
// are; kept in place, each store is one instruction.
#if defined(__GNUC__) && !defined(__clang__)
#define STORESINPLACE [[gnu::optimize("no-tree-sink")]]
#else
#define STORESINPLACE
#endif
template <unsigned MISSING>
STORESINPLACE void blockband(const Circle& c, int lo, int hi) {
  const uint8_t color = drawcolor;
  constexpr auto used = [](Row row) { return usesrow(MISSING, row); };
  uint8_t *below, *above, *down, *up;
  Offset col[4];
  int b = bandstart<MISSING>(c, lo, below, above, down, up, col);
  // e - 1, so that b falls when it goes below 0: a sign test, which the
  // subtraction's own flags answer.
  int e = static_cast<int>(c.rr - int64_t{lo} * lo - (int64_t{b} * b - b)) - 1;
  int t = 2 * lo + 1;  // 2a + 1 for the block's first offset a
  STORED((8 - std::popcount(MISSING)) * (hi - lo + 1));
  // The pixels of offset a + J, a being the block's first.
  auto pixel = [&]<int J>(std::integral_constant<int, J>) {
    auto put = [&]<int K>(std::integral_constant<int, K>) {
      constexpr int to = target(MISSING, K);
      constexpr Offset dy = ROW[to] == DOWN ? J * WIDTH : ROW[to] == UP ? -J * WIDTH : 0;
      constexpr Offset dx = COLUMN[to] == PLUSA ? J : COLUMN[to] == MINUSA ? -J : 0;
      uint8_t* const rows[4] = {below, above, down, up};
      rows[ROW[to]][col[COLUMN[to]] + dy + dx] = color;
    };
    [&]<int... K>(std::integer_sequence<int, K...>) {
      (put(std::integral_constant<int, K>{}), ...);
    }(std::make_integer_sequence<int, 8>());
  };
  // From offset a + J to a + J + 1, where b may go down by one.
  auto fall = [&]<int J>(std::integral_constant<int, J>) {
    e -= t + 2 * J;
    if (e < 0) bfalls<MISSING>(e, b, col, below, above);
  };
  // Offsets a .. a + N - 1, then on to a + N if `more`.
  auto block = [&]<int N>(std::integral_constant<int, N>, bool more) {
    [&]<int... J>(std::integer_sequence<int, J...>) {
      ((pixel(std::integral_constant<int, J>{}), J + 1 < N ? fall(std::integral_constant<int, J>{}) : void()), ...);
    }(std::make_integer_sequence<int, N>());
    if (!more) return false;
    fall(std::integral_constant<int, N - 1>{});
    col[PLUSA] += N;
    col[MINUSA] -= N;
    if constexpr (used(DOWN)) down += N * WIDTH;
    if constexpr (used(UP)) up -= N * WIDTH;
    t += 2 * N;
    return true;
  };
  const int count = hi - lo + 1;
  int blocks = count / 4;
  if (count & 1 && !block(std::integral_constant<int, 1>{}, count > 1)) return;
  if (count & 2 && !block(std::integral_constant<int, 2>{}, blocks > 0)) return;
  while (block(std::integral_constant<int, 4>{}, --blocks > 0)) {
  }
}

// The whole circle on the screen.
void wholecircle(const Circle& c) { blockband<0>(c, 0, c.last); }

using Band = void (*)(const Circle&, int, int);

// Whether the eighths of MISSING are those a circle across one edge of the
// screen leaves out over a stretch: two or four eighths side by side about
// one axis (eighths 3 and 4 about the left, 7 and 0 about the right).
constexpr bool oneedge(unsigned missing) {
  for (int k = 1; k < 8; k += 2)
    for (unsigned width : {2u, 4u}) {
      const unsigned first = (k + 8 - (width / 2 - 1)) % 8;
      const unsigned run = ((1u << width) - 1) << first;
      if (missing == ((run | run >> 8) & 255)) return true;
    }
  return false;
}

template <size_t... MISSING>
constexpr std::array<Band, sizeof...(MISSING)> bands(std::index_sequence<MISSING...>) {
  return {(MISSING == 0 || oneedge(MISSING) ? blockband<MISSING> : band<MISSING>)...};
}

// band<missing> for every set of eighths but all eight.
constexpr std::array<Band, 255> BANDS = bands(std::make_index_sequence<255>());

// A circle partly on the screen: each eighth's visible offsets are a range,
// and where the same eighths are visible over a stretch of offsets, the
// stretch is walked once for all of them.  The ranges come from four
// columns (cx + a, cx - a, cx + b, cx - b) and four rows, each found once;
// the stretches are swept from the lowest visible offset, each one ending
// where some eighth's range begins or ends.
void clippedcircle(const Circle& c) {
  const Range along[2][2] = {{onscreen(c.cx, 1, WIDTH), onscreen(c.cx, -1, WIDTH)},
                             {onscreen(c.cy, 1, HEIGHT), onscreen(c.cy, -1, HEIGHT)}};
  const Range beside[2][2] = {{across(c, along[0][0]), across(c, along[0][1])},
                              {across(c, along[1][0]), across(c, along[1][1])}};
  // Each eighth's range, an empty one as last + 1..last so that it cuts no
  // stretch; `from` starts at the lowest offset seen.
  const Range none = {c.last + 1, c.last};
  Range seen[8];
  int64_t from = none.lo;
  auto see = [&](Range& v, Range a, Range b) {
    v = Range{0, c.last} & a & b;
    if (v.empty()) v = none;
    from = std::min(from, v.lo);
  };
  [&]<size_t... K>(std::index_sequence<K...>) {
    // along[0] and beside[0] are columns, [1] rows; [.][1] the minus side.
    (see(seen[K], OCTANTS[K].swapped ? along[1][OCTANTS[K].sy < 0] : along[0][OCTANTS[K].sx < 0],
         OCTANTS[K].swapped ? beside[0][OCTANTS[K].sx < 0] : beside[1][OCTANTS[K].sy < 0]),
     ...);
  }(std::make_index_sequence<8>());
  while (from <= c.last) {
    // The eighths that miss offset `from`, and the next offset at which
    // one of them begins or ends.
    unsigned missing = 0;
    int64_t next = c.last + 1;
    for (int k = 0; k < 8; ++k) {
      const Range& v = seen[k];
      const bool in = v.lo <= from && from <= v.hi;
      missing |= static_cast<unsigned>(!in) << k;
      next = std::min(next, in ? v.hi + 1 : v.lo > from ? v.lo : next);
    }
    if (missing != 255) BANDS[missing](c, static_cast<int>(from), static_cast<int>(next - 1));
    from = next;
  }
}

bool boxonscreen(int cx, int cy, int r) {
  return cx - r >= 0 && cx + r < WIDTH && cy - r >= 0 && cy + r < HEIGHT;
}

bool boxoffscreen(int cx, int cy, int r) {
  return cx + r < 0 || cx - r >= WIDTH || cy + r < 0 || cy - r >= HEIGHT;
}

// The visible part of offsets lo..hi of eighth k (all of it when the whole
// circle is on the screen).
void drawpiece(const Circle& c, int k, Range a, bool whole) {
  if (!whole) a = a & visible(c, OCTANTS[k]);
  if (a.empty()) return;
  eighthpixels(c.cx, c.cy, c.rr, k, static_cast<int>(a.lo), static_cast<int>(a.hi), c.b(a.lo));
}

void drawcircle(int cx, int cy, int r) {
  if (r < 0 || boxoffscreen(cx, cy, r)) return;
  if (r == 0) {
    STORED(1);
    pixels[place(cx, cy)] = drawcolor;  // on the screen, as its box is
    return;
  }
  const Circle c = makecircle(cx, cy, r);
  if (boxonscreen(cx, cy, r))
    wholecircle(c);
  else
    clippedcircle(c);
}

// ---------------------------------------------------------------- arcs

// An arc is a run of the circle's own pixels (those circle() draws), taken
// counter-clockwise from the pixel nearest its start direction to the pixel
// nearest its end direction, both included.  So an arc of any radius lights
// at least one pixel, and arcs that meet at a direction leave no pixel of
// the circle out between them.
//
// "Nearest" compares the exact direction of a pixel's offset from the centre
// (y up) with the whole-degree direction, by the angle between them.  A
// pixel lies exactly in a whole-degree direction only on the axes and the
// diagonals, and two pixels are equally near only on a diagonal that has no
// pixel of its own: they are mirror images in it, and the counter-clockwise
// one is taken.  (With y down on the screen, at radius 1 the arc from -87 to
// -84 degrees is the pixel below the centre.)
//
// When both ends pick the same pixel the arc is that pixel, unless it spans
// half a turn or more: then it has come round to where it began and is the
// whole circle.  A span of 0 with end != start (0..360, 10..370) is the
// whole circle too; start == end is the one pixel nearest that direction.
// Radius 0 is the centre, which lies in every direction.
//
// The directions are sines in fixed point, exact to about 2^-62: no
// direction of the 16-bit plane that is not on a whole degree comes that
// close to one, nor does the bisector of two neighbouring pixels.

// sin(d degrees) * 2^62, rounded, for d = 0..90; cos(d) is SINE[90 - d].
constexpr int64_t SINE[91] = {
    0, 80485018754732517, 160945520993076459,
    241356997666611639, 321694954660579832, 401934920255029411,
    482052452579138307, 562023147056444631, 641822643838717085,
    721426635226200704, 800810873071977681, 879951176168187813,
    958823437611858663, 1037403632148101735, 1115667823488437853,
    1193592171602022505, 1271152939977550183, 1348326502853625666,
    1425089352415399811, 1501418105955277680, 1577289512995517789,
    1652680462370552856, 1727567989266874719, 1801929282218338997,
    1875741690054758654, 1948982728801669864, 2021630088529168447,
    2093661640147730628, 2165055442148948086, 2235789747289123960,
    2305843009213693952, 2375193889020454652, 2443821261759599862,
    2511704222868584951, 2578822094539859112, 2645154432019525852,
    2710681029835013083, 2775381927949855802, 2839237417843716553,
    2902228048515791645, 2964334632409774423, 3025538251258570793,
    3085820261846986643, 3145162301690631790, 3203546294629310614,
    3260954456333195553, 3317369299720106254, 3372773640282244204,
    3427150601320760278, 3480483619086560694, 3532756447825785444,
    3583953164728422299, 3634058174778548983, 3683056215504726095,
    3730932361629093763, 3777672029613755863, 3823260982103066937,
    3867685332260468641, 3910931547998554687, 3952986456101075755,
    3993837246235628775, 4033471474855808273, 4071877068991631146,
    4109042329927080280, 4144955936763646769, 4179606949868785275,
    4212984814208232069, 4245079362561170726, 4275880818617266068,
    4305379799954623004, 4333567320897763126, 4360434795254748507,
    4385974038932618941, 4410177272430345939, 4433037123208544107,
    4454546627935218059, 4474699234606860797, 4493488804544257456,
    4510909614262386453, 4526956357213848474, 4541624145405292212,
    4554908510886344500, 4566805407110591272, 4577311210168194799,
    4586422719889771737, 4594137160821195716, 4600452183069027558,
    4605365863016315579, 4608876703908547948, 4610983636309578612,
    4611686018427387904,
};

using Wide = __int128;

// sin(d degrees) * 2^32, rounded, for d = 0..45: r sin(d) to within 2^-18
// for every radius up to 32767; and sin(45) * 2^32 rounded down.
struct Sines32 {
  uint64_t d[46];
  constexpr Sines32() : d() {
    for (int i = 0; i <= 45; ++i) d[i] = static_cast<uint64_t>((SINE[i] + (int64_t{1} << 29)) >> 30);
  }
};
constexpr Sines32 SINES32;
constexpr uint64_t DIAGONAL32 = static_cast<uint64_t>(SINE[45] >> 30);

// The first eighth seen from its own frame: pixel a is (b(a), a), y up, and
// its angle grows with a from 0 up to at most 45 degrees.
//
// Whether the angles of pixels (u1, v1) and (u2, v2) add up to more than
// 2 phi: whether their product as complex numbers turns further than 2 phi,
// py cos(2 phi) - px sin(2 phi) > 0, from the sines in fixed point.
bool beyondtwice(int u1, int v1, int u2, int v2, int phi) {
  const int64_t px = int64_t{u1} * u2 - int64_t{v1} * v2, py = int64_t{u1} * v2 + int64_t{v1} * u2;
  return Wide{py} * SINE[90 - 2 * phi] > Wide{px} * SINE[2 * phi];
}

// Which of offsets k and k + 1 of the first eighth is nearer to phi
// degrees: k when their bisector lies beyond phi.
[[gnu::noinline]] int between(int64_t rr, int k, int phi) {
  return beyondtwice(rootround(rr - int64_t{k} * k), k, rootround(rr - int64_t{k + 1} * (k + 1)), k + 1, phi)
             ? k
             : k + 1;
}

// floor(r sin(45)) or less: every offset up to it is an offset of the first
// eighth.
int belowdiagonal(int r) { return static_cast<int>((static_cast<uint64_t>(r) * DIAGONAL32) >> 32); }

// The offset a of the first eighth nearest to phi degrees (0..45).  At 45
// the diagonal is a tie when it has no pixel; a = last is the pixel beyond
// it, the counter-clockwise one for the odd eighths (an even eighth asks for
// 45 only with the odd one's pixel added; see SecondEnds).  `last` is the eighth's last offset, or -1 until it is wanted,
// which is only near the diagonal, beyond `diagonal` = belowdiagonal(r).
//
// As phi turns, the nearest pixel changes from a to a + 1 where phi passes
// the bisector of their directions, and r sin(bisector) lies between
// a + 0.25004 and a + 0.74995 for every radius up to 32767 (the directions of
// the pixels are off those of the exact circle by less than a quarter
// step).  So r sin(phi), here in 32.32 fixed point, names the nearest pixel
// outright, except in the middle half between two offsets, where the
// bisector decides.
// The offset nearest phi when r sin(phi) names it outright: away from the
// diagonal and from the middle half between two offsets; otherwise -1.
[[gnu::always_inline]] inline int plainly(int r, int diagonal, int phi) {
  const uint64_t t = static_cast<uint64_t>(r) * SINES32.d[phi];
  const int k = static_cast<int>(t >> 32);
  const uint32_t f = static_cast<uint32_t>(t);
  if (k >= diagonal) return -1;  // so also at 45, where r sin(45) rounds to diagonal or above
  if (f < (uint32_t{1} << 30) - (1 << 16)) return k;
  if (f > (uint32_t{3} << 30) + (1 << 16)) return k + 1;
  return -1;
}

// The same where plainly() gives -1: near the diagonal `last`, the last
// offset of the eighth, is wanted (it is -1 until then), and in the
// middle half the bisector decides.
int nearby(int r, int64_t rr, int diagonal, int& last, int phi) {
  const int k = static_cast<int>((static_cast<uint64_t>(r) * SINES32.d[phi]) >> 32);
  if (k >= diagonal) {
    if (last < 0) last = lastoffset(rr);
    if (phi == 45 || k >= last) return last;  // the bisector beyond it is the diagonal
  }
  return between(rr, k, phi);
}

[[gnu::always_inline]] inline int nearest(int r, int64_t rr, int diagonal, int& last, int phi) {
  const int plain = plainly(r, diagonal, phi);
  return plain >= 0 ? plain : nearby(r, rr, diagonal, last, phi);
}

// An arc's end: the pixel nearest theta (0..719) degrees, as offset a of
// the eighth of theta's sector (0..15, counted on over one turn).
struct End {
  int sector, a;
};

// For theta = 0..719 degrees: its sector, and theta in the sector's own
// frame (for the odd sectors mirrored, counted from the sector's far edge).
struct Direction {
  uint8_t sector, phi;
};

struct Directions {
  Direction d[720];
  constexpr Directions() : d() {
    for (int theta = 0; theta < 720; ++theta) {
      const int sector = theta / 45;
      d[theta].sector = static_cast<uint8_t>(sector);
      d[theta].phi = static_cast<uint8_t>(sector & 1 ? 45 * (sector + 1) - theta : theta - 45 * sector);
    }
  }
};
constexpr Directions DIRECTIONS;

// The same for an arc's second end, except at a sector's first edge
// (45 * s degrees, s >= 1), which is also the far edge of sector s - 1: an
// arc that starts in sector s - 1 then lies in that sector alone, plus, at
// an odd s, the pixel of sector s nearest its edge (`extra`).  At an even s
// the nearest pixel, offset 0, is the same pixel in both sectors (phi 0 from
// the odd sector's far edge).  At an odd s the nearest is offset `last` of
// sector s, the counter-clockwise one of a tie, and phi 45 in sector s - 1
// is offset `last` there, its mirror image in the diagonal (the same pixel
// when the diagonal has one).
struct SecondEnd {
  uint8_t sector, phi;
  bool extra;
};

struct SecondEnds {
  SecondEnd d[720];
  constexpr SecondEnds() : d() {
    for (int theta = 0; theta < 720; ++theta) {
      const Direction plain = DIRECTIONS.d[theta];
      const int s = plain.sector;
      const bool edge = theta == 45 * s && s >= 1;
      d[theta] = edge ? SecondEnd{static_cast<uint8_t>(s - 1), static_cast<uint8_t>(s & 1 ? 45 : 0), (s & 1) != 0}
                      : SecondEnd{plain.sector, plain.phi, false};
    }
  }
};
constexpr SecondEnds SECONDENDS;

End findend(const Circle& c, int theta) {
  const Direction d = DIRECTIONS.d[theta];
  int last = c.last;
  return {d.sector, nearest(c.r, c.rr, belowdiagonal(c.r), last, d.phi)};
}

// degrees modulo 360, for the 17-bit range that int16_t angles and their
// differences span.
int mod360(int degrees) { return static_cast<int>(static_cast<unsigned>(degrees + 360 * 200) % 360); }

// The circle that one or more arcs are drawn on, with the ends of the last
// short arc: the arcs of a spiral are a quarter turn apart, and so have the
// same offsets at their ends, each in its own eighth.
struct Arcs {
  int cx, cy, r;
  int64_t rr;
  int diagonal;
  bool whole, off;  // the circle's box wholly on the screen, wholly off it
  int phi1 = -1, phi2 = -1, lo = 0, hi = 0, b = 0;

  Arcs(int x, int y, int radius)
      : cx(x), cy(y), r(radius), rr(int64_t{radius} * radius), diagonal(belowdiagonal(radius)),
        whole(boxonscreen(x, y, radius)), off(!whole && boxoffscreen(x, y, radius)) {}
};

// The offsets of a short arc's ends in their eighth, the lower one first.
struct Ends {
  int lo, hi;
};

[[gnu::always_inline]] inline Ends shortends(int r, int64_t rr, int diagonal, int phi1, int phi2) {
  int last = -1;
  const int a1 = nearest(r, rr, diagonal, last, phi1), a2 = nearest(r, rr, diagonal, last, phi2);
  return {std::min(a1, a2), std::max(a1, a2)};
}

// An arc with both ends in one sector, the spiral's case, found and drawn
// without the rest of the circle.  Within one eighth the pixels run
// monotonically in both coordinates, so they are all on the screen when
// both ends are; otherwise the offsets on the screen are found as a
// circle's are.
[[gnu::always_inline]] inline void shortarc(Arcs& c, int sector, int phi1, int phi2) {
  const int r = c.r;
  const int64_t rr = c.rr;
  if (phi1 != c.phi1 || phi2 != c.phi2) {
    const Ends ends = shortends(r, rr, c.diagonal, phi1, phi2);
    c.phi1 = phi1;
    c.phi2 = phi2;
    c.lo = ends.lo;
    c.hi = ends.hi;
    c.b = rootround(rr - int64_t{c.lo} * c.lo);
  }
  int lo = c.lo, hi = c.hi, b = c.b;
  const int k = sector & 7;
  const Octant& o = OCTANTS[k];
  auto inside = [&](int a, int b) { return pixelonscreen(c.cx, c.cy, o, a, b); };
  if (!c.whole && (!inside(lo, b) || (hi > lo && !inside(hi, rootround(rr - int64_t{hi} * hi))))) {
    const Range seen = visible({c.cx, c.cy, r, rr, -1}, o, {lo, hi});
    if (seen.empty()) return;
    if (seen.lo > lo) b = rootround(rr - seen.lo * seen.lo);
    lo = static_cast<int>(seen.lo);
    hi = static_cast<int>(seen.hi);
  }
  eighthpixels(c.cx, c.cy, rr, k, lo, hi, b);
}

// The same for one arc on a circle wholly on the screen, whose ends a1 and
// a2 are found at once when r sin(phi) names them outright, as it does for
// about half of them; otherwise (-1) here.
[[gnu::noinline]] void nearbyshortarc(int cx, int cy, int r, int sector, int phi1, int phi2, int a1, int a2) {
  const int64_t rr = int64_t{r} * r;
  const int diagonal = belowdiagonal(r);
  int last = -1;
  if (a1 < 0) a1 = nearby(r, rr, diagonal, last, phi1);
  if (a2 < 0) a2 = nearby(r, rr, diagonal, last, phi2);
  const int lo = std::min(a1, a2);
  eighthpixels(cx, cy, rr, sector & 7, lo, std::max(a1, a2), rootround(rr - int64_t{lo} * lo));
}

[[gnu::always_inline]] inline void wholeshortarc(int cx, int cy, int r, int sector, int phi1, int phi2) {
  const int diagonal = belowdiagonal(r);
  const int a1 = plainly(r, diagonal, phi1), a2 = plainly(r, diagonal, phi2);
  if ((a1 | a2) < 0) return nearbyshortarc(cx, cy, r, sector, phi1, phi2, a1, a2);
  const int64_t rr = int64_t{r} * r;
  const int lo = std::min(a1, a2);
  eighthpixels(cx, cy, rr, sector & 7, lo, std::max(a1, a2), rootround(rr - int64_t{lo} * lo));
}

// Any other arc, from the whole circle's eighths.
[[gnu::noinline]] void longarc(int cx, int cy, int from, int span, int r, bool whole) {
  const Circle c = makecircle(cx, cy, r);
  const End first = findend(c, from), second = findend(c, from + span);
  if (span >= 180 && pixelat(c, OCTANTS[first.sector & 7], first.a, c.b(first.a)) ==
                         pixelat(c, OCTANTS[second.sector & 7], second.a, c.b(second.a))) {
    if (whole)
      wholecircle(c);
    else
      clippedcircle(c);
    return;
  }
  // Each eighth from the first end's to the second's: from where the arc
  // enters it to where it leaves, counter-clockwise.
  for (int sector = first.sector; sector <= second.sector; ++sector) {
    const bool odd = sector & 1;
    const int enter = sector == first.sector ? first.a : odd ? c.last : 0;
    const int leave = sector == second.sector ? second.a : odd ? 0 : c.last;
    drawpiece(c, sector & 7, {std::min(enter, leave), std::max(enter, leave)}, whole);
  }
}

// From an angle in 0..359 (the spiral's are mostly), or any other.
int direction(int degrees) { return static_cast<unsigned>(degrees) < 360 ? degrees : mod360(degrees); }

[[gnu::always_inline]] inline void drawarc(Arcs& c, int start, int end) {
  const int from = direction(start), span = direction(end - start);
  if (span == 0 && start != end) [[unlikely]] {
    drawcircle(c.cx, c.cy, c.r);
    return;
  }
  if (c.r <= 0) [[unlikely]] {
    if (c.r == 0 && onscreen(c.cx, c.cy)) {
      STORED(1);
      pixels[place(c.cx, c.cy)] = drawcolor;
    }
    return;
  }
  if (c.off) return;
  const Direction first = DIRECTIONS.d[from];
  const SecondEnd second = SECONDENDS.d[from + span];
  if (first.sector != second.sector) return longarc(c.cx, c.cy, from, span, c.r, c.whole);
  shortarc(c, first.sector, first.phi, second.phi);
  if (second.extra) {
    const Circle circle = makecircle(c.cx, c.cy, c.r);
    const Octant& o = OCTANTS[(second.sector + 1) & 7];
    const int a = circle.last, b = circle.b(a);
    if (pixelonscreen(c.cx, c.cy, o, a, b)) {
      STORED(1);
      pixels[pixelat(circle, o, a, b)] = drawcolor;
    }
  }
}

// Four short arcs whose ends lie at the same angles within their eighths,
// as a spiral's four arms do: they are the same offsets lo..hi of four
// eighths, walked once for all four of them that are on the screen (a
// piece within one eighth is when both its ends are); the others are
// clipped each on its own.  False, with nothing drawn, for any other four.
bool fourshortarcs(const Arcs& c, const Span* spans) {
  int k[4];
  int phi1 = 0, phi2 = 0, turn = 0;
  bool extra = false;
  for (int i = 0; i < 4; ++i) {
    const int start = spans[i].start, end = spans[i].end;
    // An arc a whole number of quarter turns on from the first has its ends
    // in its own eighth where the first has them in the first's, unless
    // the first ends on 0 degrees, which is no eighth's far edge.
    if (i > 0 && turn != 0) {
      const int d = start - spans[0].start;
      if (end - spans[0].end == d && d % 90 == 0) {
        k[i] = (k[0] + d / 45) & 7;
        continue;
      }
    }
    const int from = direction(start), span = direction(end - start);
    if (span == 0 && start != end) return false;
    const Direction first = DIRECTIONS.d[from];
    const SecondEnd second = SECONDENDS.d[from + span];
    if (first.sector != second.sector) return false;
    if (i == 0) {
      phi1 = first.phi;
      phi2 = second.phi;
      extra = second.extra;
      turn = from + span;
    } else if (first.phi != phi1 || second.phi != phi2 || second.extra != extra) {
      return false;
    }
    k[i] = first.sector & 7;
  }
  const Ends ends = shortends(c.r, c.rr, c.diagonal, phi1, phi2);
  const int lo = ends.lo, hi = ends.hi;
  const int b = rootround(c.rr - int64_t{lo} * lo);
  int inside[4];
  int count = 4;
  if (!c.whole) {
    const Circle circle = {c.cx, c.cy, c.r, c.rr, -1};
    const int bhi = hi > lo ? rootround(c.rr - int64_t{hi} * hi) : b;
    count = 0;
    for (int i = 0; i < 4; ++i) {
      const Octant& o = OCTANTS[k[i]];
      if (pixelonscreen(c.cx, c.cy, o, lo, b) && pixelonscreen(c.cx, c.cy, o, hi, bhi)) {
        inside[count++] = k[i];
        continue;
      }
      const Range seen = visible(circle, o, {lo, hi});
      if (seen.empty()) continue;
      const int from = static_cast<int>(seen.lo);
      eighthpixels(c.cx, c.cy, c.rr, k[i], from, static_cast<int>(seen.hi),
                   from > lo ? rootround(c.rr - int64_t{from} * from) : b);
    }
  } else {
    std::copy(k, k + 4, inside);
  }
  switch (count) {
    case 4: eighthspixels<4>(c.cx, c.cy, c.rr, inside, lo, hi, b); break;
    case 3: eighthspixels<3>(c.cx, c.cy, c.rr, inside, lo, hi, b); break;
    case 2: eighthspixels<2>(c.cx, c.cy, c.rr, inside, lo, hi, b); break;
    case 1: eighthspixels<1>(c.cx, c.cy, c.rr, inside, lo, hi, b); break;
    default: break;
  }
  if (extra) {
    // Offset last of each next eighth.
    const Circle circle = makecircle(c.cx, c.cy, c.r);
    const int a = circle.last, bl = circle.b(a);
    for (int i = 0; i < 4; ++i) {
      const Octant& o = OCTANTS[(k[i] + 1) & 7];
      if (c.whole || pixelonscreen(c.cx, c.cy, o, a, bl)) {
        STORED(1);
        pixels[pixelat(circle, o, a, bl)] = drawcolor;
      }
    }
  }
  return true;
}

[[gnu::noinline]] void anyarc(int x, int y, int start, int end, int radius) {
  Arcs c(x, y, radius);
  drawarc(c, start, end);
}

}  // namespace

void setcolor(int16_t color) { drawcolor = colorindex(color); }

void putpixel(int16_t x, int16_t y, int16_t color) {
  if (!onscreen(x, y)) return;
  STORED(1);
  pixels[place(x, y)] = colorindex(color);
}

int16_t getpixel(int16_t x, int16_t y) {
  if (onscreen(x, y)) return pixels[place(x, y)];
  return 0;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { drawline(x1, y1, x2, y2); }

void polyline(const Point* points, int count) { drawpolyline(points, count); }

void polylines(const Point* points, int chains, int length) { drawpolylines(points, chains, length); }

void putpixels(const Point* points, int count, int16_t color) {
  const uint8_t c = colorindex(color);
  for (int i = 0; i < count; ++i) {
    if (!onscreen(points[i].x, points[i].y)) continue;
    STORED(1);
    pixels[place(points[i].x, points[i].y)] = c;
  }
}

void rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  drawline(left, top, right, top);
  drawline(right, top, right, bottom);
  drawline(right, bottom, left, bottom);
  drawline(left, bottom, left, top);
}

void arc(int16_t x, int16_t y, int16_t start, int16_t end, int16_t radius) {
  // The spiral's case first: a few degrees on from 0..359, within one
  // eighth, the circle on the screen.
  const int span = end - start;
  if (static_cast<unsigned>(start) < 360 && static_cast<unsigned>(span) < 45 && radius > 0 &&
      boxonscreen(x, y, radius)) {
    const Direction first = DIRECTIONS.d[start], second = DIRECTIONS.d[start + span];
    if (first.sector == second.sector) return wholeshortarc(x, y, radius, first.sector, first.phi, second.phi);
  }
  anyarc(x, y, start, end, radius);
}

void arcs(int16_t x, int16_t y, const Span* spans, int count, int16_t radius) {
  Arcs c(x, y, radius);
  if (c.off) return;  // every arc of it too, whatever its angles
  if (count == 4 && c.r > 0 && fourshortarcs(c, spans)) return;
  for (int i = 0; i < count; ++i) drawarc(c, spans[i].start, spans[i].end);
}

void circle(int16_t x, int16_t y, int16_t radius) { drawcircle(x, y, radius); }


const uint8_t* screenpixels() { return pixels; }

void clearpixels() { std::memset(pixels, 0, sizeof pixels); }

#ifdef QUARV_COUNT_PIXELS
uint64_t pixelsstored() { return stored; }
#endif

}  // namespace platform
