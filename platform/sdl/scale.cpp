#include "scale.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sdl {

Area picturearea(int width, int height, bool whole) {
  Area a;
  if (width <= 0 || height <= 0) return a;
  if (const int k = std::min(width / 640, height / 480); whole && k >= 1) {
    a.w = 640 * k;
    a.h = 480 * k;
    a.x = (width - a.w) / 2;
    a.y = (height - a.h) / 2;
    return a;
  }
  if (static_cast<long>(width) * 3 >= static_cast<long>(height) * 4) {
    a.h = height;
    a.w = static_cast<int>(static_cast<long>(height) * 4 / 3);
  } else {
    a.w = width;
    a.h = static_cast<int>(static_cast<long>(width) * 3 / 4);
  }
  a.x = (width - a.w) / 2;
  a.y = (height - a.h) / 2;
  return a;
}

void AxisMap::build(int sourcesize, int outputsize) {
  source.assign(static_cast<size_t>(std::max(outputsize, 0)), 0);
  share.assign(source.size(), 256);
  const long s = sourcesize, o = outputsize;
  for (long x = 0; x < o; ++x) {
    long i;
    unsigned part = 256;
    if (o >= s) {
      // Output pixel x spans [x*s, (x+1)*s) and source pixel i spans
      // [i*o, (i+1)*o), both in units of 1/(s*o) of the picture.
      i = x * s / o;
      long boundary = (i + 1) * o;
      if ((x + 1) * s > boundary) {
        part = static_cast<unsigned>(((boundary - x * s) * 256 + s / 2) / s);
        if (part == 0) {
          ++i;
          part = 256;
        }
      }
    } else {
      i = (2 * x + 1) * s / (2 * o);  // smaller than the picture: the nearest pixel
    }
    source[static_cast<size_t>(x)] = static_cast<int>(i);
    share[static_cast<size_t>(x)] = static_cast<uint16_t>(part);
  }
}

void Scaler::setup(int sourcewidth, int sourceheight, Area area) {
  width = sourcewidth;
  height = sourceheight;
  out = area;
  columns.build(width, out.w);
  rows.build(height, out.h);
  whole = 0;
  if (width > 0 && height > 0 && out.w % width == 0 && out.h % height == 0 && out.w / width == out.h / height) {
    whole = out.w / width;
  }
  // The few shares that split a column, each with its table of mixes.
  shares.clear();
  columnmix.assign(columns.share.size(), NOMIX);
  for (size_t x = 0; x < columns.share.size(); ++x) {
    const uint16_t share = columns.share[x];
    if (share == 256) continue;
    auto found = std::find(shares.begin(), shares.end(), share);
    if (found == shares.end() && shares.size() < NOMIX) found = shares.insert(shares.end(), share);
    if (found != shares.end()) columnmix[x] = static_cast<uint8_t>(found - shares.begin());
  }
  mixedfor.fill(0);
  mixed.clear();  // made for the palette at the next drawing
}

// The mixes of every two palette colours at each of the columns' shares,
// made again when the palette is not the one they were made for.
void Scaler::preparemixes(const uint32_t* palette) const {
  if (!mixed.empty() && std::equal(palette, palette + 16, mixedfor.begin())) return;
  std::copy(palette, palette + 16, mixedfor.begin());
  mixed.assign(shares.size() * 256, 0);
  for (size_t i = 0; i < shares.size(); ++i) {
    for (int a = 0; a < 16; ++a) {
      for (int b = 0; b < 16; ++b) mixed[i * 256 + a * 16 + b] = mix(palette[a], palette[b], shares[i]);
    }
  }
}

namespace {

// Output pixels [first, last) of one axis that show anything of source
// pixels [low, high).
void span(const AxisMap& map, int low, int high, int& first, int& last) {
  const int n = static_cast<int>(map.source.size());
  int a = 0, b = n;
  while (a < b) {  // first pixel whose last source pixel is at or after low
    int m = (a + b) / 2;
    int end = map.source[static_cast<size_t>(m)] + (map.share[static_cast<size_t>(m)] < 256 ? 1 : 0);
    if (end >= low) b = m; else a = m + 1;
  }
  first = a;
  b = n;
  while (a < b) {  // first pixel that starts at or after high
    int m = (a + b) / 2;
    if (map.source[static_cast<size_t>(m)] >= high) b = m; else a = m + 1;
  }
  last = a;
}

}  // namespace

Area Scaler::cover(int x0, int y0, int x1, int y1) const {
  Area a;
  if (whole) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
    if (x1 <= x0 || y1 <= y0) return a;
    return Area{out.x + x0 * whole, out.y + y0 * whole, (x1 - x0) * whole, (y1 - y0) * whole};
  }
  int c0, c1, r0, r1;
  span(columns, x0, x1, c0, c1);
  span(rows, y0, y1, r0, r1);
  if (c1 <= c0 || r1 <= r0) return a;
  a.x = out.x + c0;
  a.y = out.y + r0;
  a.w = c1 - c0;
  a.h = r1 - r0;
  return a;
}

namespace {

// A row of mixes of two rows: mix() of each pair, four pairs at a time
// where the processor has SSE2 (every channel's sum fits in 16 bits).
void mixrows(uint32_t* out, const uint32_t* a, const uint32_t* b, size_t n, unsigned share) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mine = _mm_set1_epi16(static_cast<short>(share));
  const __m128i theirs = _mm_set1_epi16(static_cast<short>(256 - share));
  auto half = [&](__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, mine), _mm_mullo_epi16(y, theirs)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i low = half(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
    const __m128i high = half(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) out[i] = mix(a[i], b[i], share);
}

// The blocks of source pixels [sx0, sx1) x [sy0, sy1), each K x K window
// pixels, the block of (sx0, sy0) at `corner`: every source pixel looked up
// once and stored straight into all the rows of its block.
template <int K>
void drawblocks(const uint8_t* source, int width, const uint32_t* palette, uint8_t* corner, int pitch, int sx0,
                int sy0, int sx1, int sy1) {
  for (int sy = sy0; sy < sy1; ++sy, corner += static_cast<size_t>(pitch) * K) {
    const uint8_t* from = source + static_cast<size_t>(sy) * width;
    uint32_t* rows[K];
    for (int r = 0; r < K; ++r) rows[r] = reinterpret_cast<uint32_t*>(corner + static_cast<size_t>(r) * pitch);
    for (int sx = sx0, x = 0; sx < sx1; ++sx, x += K) {
      const uint32_t c = palette[from[sx] & 15];
      for (int r = 0; r < K; ++r) {
        for (int i = 0; i < K; ++i) rows[r][x + i] = c;
      }
    }
  }
}

}  // namespace

// A whole multiple: each source pixel looked up once and written `k` times
// across, each source row drawn once and copied to the block's other rows.
void Scaler::drawwhole(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch, int x0,
                       int y0, int x1, int y1) const {
  const int k = whole;
  const int sx0 = (x0 - out.x) / k, sx1 = (x1 - 1 - out.x) / k + 1;
  const bool blocks = (x0 - out.x) % k == 0 && (x1 - out.x) % k == 0 && (y0 - out.y) % k == 0 &&
                      (y1 - out.y) % k == 0;
  if (blocks && k <= 4) {  // the usual case: whole blocks, as cover() gives them
    const int sy0 = (y0 - out.y) / k, sy1 = (y1 - out.y) / k;
    uint8_t* corner = window + static_cast<size_t>(y0) * pitch + static_cast<size_t>(x0) * 4;
    switch (k) {
      case 1: drawblocks<1>(source, width, palette, corner, pitch, sx0, sy0, sx1, sy1); return;
      case 2: drawblocks<2>(source, width, palette, corner, pitch, sx0, sy0, sx1, sy1); return;
      case 3: drawblocks<3>(source, width, palette, corner, pitch, sx0, sy0, sx1, sy1); return;
      default: drawblocks<4>(source, width, palette, corner, pitch, sx0, sy0, sx1, sy1); return;
    }
  }
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  const uint32_t* drawn = nullptr;  // the row already drawn of the current source row
  int drawnsource = -1;
  for (int y = y0; y < y1; ++y) {
    const int sy = (y - out.y) / k;
    auto* row = reinterpret_cast<uint32_t*>(window + static_cast<size_t>(y) * pitch);
    if (sy == drawnsource) {
      std::memcpy(row + x0, drawn + x0, bytes);
      continue;
    }
    const uint8_t* from = source + static_cast<size_t>(sy) * width;
    for (int sx = sx0; sx < sx1; ++sx) {
      const uint32_t c = palette[from[sx] & 15];
      const int block = out.x + sx * k;  // the first and last blocks may be cut by the part's edges
      const int a = std::max(block, x0), b = std::min(block + k, x1);
      for (int x = a; x < b; ++x) row[x] = c;
    }
    drawn = row;
    drawnsource = sy;
  }
}

void Scaler::draw(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch, Area part) const {
  int x0 = std::max(part.x, out.x), x1 = std::min(part.x + part.w, out.x + out.w);
  int y0 = std::max(part.y, out.y), y1 = std::min(part.y + part.h, out.y + out.h);
  if (x1 <= x0 || y1 <= y0) return;
  if (whole) {
    drawwhole(source, palette, window, pitch, x0, y0, x1, y1);
  } else {
    drawmapped(source, palette, window, pitch, part);
  }
}

void Scaler::drawmapped(const uint8_t* source, const uint32_t* palette, uint8_t* window, int pitch,
                        Area part) const {
  int x0 = std::max(part.x, out.x), x1 = std::min(part.x + part.w, out.x + out.w);
  int y0 = std::max(part.y, out.y), y1 = std::min(part.y + part.h, out.y + out.h);
  if (x1 <= x0 || y1 <= y0) return;
  const size_t n = static_cast<size_t>(x1 - x0);
  // Each source row is scaled across once, into one of two rows kept here;
  // an output row is then one of them, or the mix of two neighbours.
  across.resize(2 * n);
  int held[2] = {-1, -1};  // the source row in each
  auto scaled = [&](int sy) -> const uint32_t* {
    const int slot = sy & 1;
    uint32_t* row = across.data() + slot * n;
    if (held[slot] == sy) return row;
    held[slot] = sy;
    const uint8_t* from = source + static_cast<size_t>(sy) * width;
    const size_t first = static_cast<size_t>(x0 - out.x);
    const int* sources = columns.source.data() + first;
    const uint16_t* split = columns.share.data() + first;
    const uint8_t* table = columnmix.data() + first;
    const uint32_t* mixes = mixed.data();
    for (size_t i = 0; i < n; ++i) {
      const int sx = sources[i];
      const unsigned c = from[sx] & 15;
      if (split[i] == 256) {
        row[i] = palette[c];
      } else if (table[i] != NOMIX) {
        row[i] = mixes[table[i] * 256u + c * 16 + (from[sx + 1] & 15)];
      } else {  // a share beyond the tables
        row[i] = mix(palette[c], palette[from[sx + 1] & 15], split[i]);
      }
    }
    return row;
  };
  preparemixes(palette);
  for (int y = y0; y < y1; ++y) {
    const size_t ly = static_cast<size_t>(y - out.y);
    const int sy = rows.source[ly];
    const unsigned wy = rows.share[ly];
    auto* pixel = reinterpret_cast<uint32_t*>(window + static_cast<size_t>(y) * pitch) + x0;
    const uint32_t* top = scaled(sy);
    if (wy == 256) {
      std::memcpy(pixel, top, n * 4);
      continue;
    }
    mixrows(pixel, top, scaled(sy + 1), n, wy);
  }
}

std::vector<Area> takechanges(const uint8_t* now, uint8_t* shown, int width, int height, int band, int gap) {
  std::vector<Area> changes;
  // Per band, every column's bits that changed in any of its rows.
  std::vector<uint8_t> changed(static_cast<size_t>(width) + 8, 0);
  const int words = width / 8;
  for (int top = 0; top < height; top += band) {
    const int end = std::min(height, top + band);
    bool any = false;
    for (int y = top; y < end; ++y) {
      const uint8_t* a = now + static_cast<size_t>(y) * width;
      uint8_t* b = shown + static_cast<size_t>(y) * width;
      if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
      if (!any) std::fill(changed.begin(), changed.end(), 0);
      any = true;
      for (int i = 0; i < words; ++i) {
        uint64_t u, v, c;
        std::memcpy(&u, a + i * 8, 8);
        std::memcpy(&v, b + i * 8, 8);
        std::memcpy(&c, changed.data() + i * 8, 8);
        c |= u ^ v;
        std::memcpy(changed.data() + i * 8, &c, 8);
      }
      for (int x = words * 8; x < width; ++x) changed[static_cast<size_t>(x)] |= a[x] ^ b[x];
      std::memcpy(b, a, static_cast<size_t>(width));
    }
    if (!any) continue;
    // Runs of changed columns, those fewer than `gap` columns apart taken as one.
    int x = 0, first = -1, last = -1;
    for (;;) {
      while (x < width && !changed[static_cast<size_t>(x)]) {
        if ((x & 7) == 0 && x + 8 <= width) {
          uint64_t c;
          std::memcpy(&c, changed.data() + x, 8);
          if (!c) {
            x += 8;
            continue;
          }
        }
        ++x;
      }
      if (x >= width || (first >= 0 && x - last > gap)) {
        if (first >= 0) changes.push_back(Area{first, top, last + 1 - first, end - top});
        if (x >= width) break;
        first = -1;
      }
      if (first < 0) first = x;
      while (x < width && changed[static_cast<size_t>(x)]) ++x;
      last = x - 1;
    }
  }
  return changes;
}

std::vector<Area> gather(std::vector<Area> parts, int rows, int gap) {
  std::sort(parts.begin(), parts.end(), [rows](const Area& a, const Area& b) {
    return a.y / rows != b.y / rows ? a.y / rows < b.y / rows : a.x < b.x;
  });
  std::vector<Area> out;
  Area run;
  int right = 0, bottom = 0;  // of the run
  for (size_t i = 0; i <= parts.size(); ++i) {
    const bool end = i == parts.size();
    if (!end && !run.empty() && parts[i].y / rows == run.y / rows && parts[i].x - right < gap) {
      right = std::max(right, parts[i].x + parts[i].w);
      bottom = std::max(bottom, parts[i].y + parts[i].h);
      run.y = std::min(run.y, parts[i].y);
      continue;
    }
    if (!run.empty()) out.push_back(Area{run.x, run.y, right - run.x, bottom - run.y});
    if (end) break;
    run = parts[i];
    right = run.x + run.w;
    bottom = run.y + run.h;
  }
  return out;
}

namespace {

// Changes are looked for in bands of this many rows, and drawn as runs of
// columns that are this many columns apart or more.
constexpr int CHANGEBAND = 8;
constexpr int CHANGEGAP = 16;
// They are sent to the display taken together over this many window rows,
// and joined across gaps narrower than this many window columns.
constexpr int SENDROWS = 64;
constexpr int SENDGAP = 64;

}  // namespace

void findparts(const Scaler& scaler, const uint8_t* now, uint8_t* shown, int width, int height,
               ChangedParts& parts) {
  parts.drawn.clear();
  for (const Area& c : takechanges(now, shown, width, height, CHANGEBAND, CHANGEGAP)) {
    Area a = scaler.cover(c.x, c.y, c.x + c.w, c.y + c.h);
    if (!a.empty()) parts.drawn.push_back(a);
  }
  parts.sent = gather(parts.drawn, SENDROWS, SENDGAP);
}

}  // namespace platform::sdl
