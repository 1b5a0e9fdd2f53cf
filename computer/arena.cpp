#include "arena.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace computer {

namespace {

// Each player's opening explosion waits this long between its steps; the
// round's frames wait the game delay, which may be the same.
constexpr uint16_t OPENINGPAUSE = 3;
// An opening explosion grows to radius 100 about the start.
constexpr int OPENINGREACH = 104;
// The farthest a point can get in one frame and still be followed.
constexpr int MAXRUN = 80;
// A burst is five explosions: one on the point and four 20 pixels off it
// on the diagonals.  Their first rings are looked for this far about
// those four centres, which allows for a head a little off.
constexpr int BURSTOFFSET = 20;
constexpr int BURSTREACH = 6;
constexpr int BURSTSTEPS = 35;
// An explosion's first step draws its rings of radius 1 and 2.
constexpr int FIRSTREACH = 2;
// The longest a random explosion can last.
constexpr int LONGESTBLAST = 200;
// At most two random explosions go off in a frame; more new yellow than a
// few can only be something else, and is not looked into further.
constexpr int NEWBLASTS = 4;

bool playercolour(uint8_t c) { return static_cast<uint8_t>(c - 9) < 4; }

}  // namespace

Arena::Arena()
    : before(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      grid(GRIDSIZE, 1),
      yellow(GRIDSIZE, 0),
      yellowbefore(GRIDSIZE, 0),
      copy(static_cast<size_t>(WIDTH) * HEIGHT, 0) {}

void Arena::begin() {
  for (Sighting& s : seen) s = Sighting{};
  framesrunning = false;
  restarted = false;
  opening = -1;
  checksleft = 0;
  frames = 0;
  now = nullptr;
  std::fill(before.begin(), before.end(), 0);  // the screen opens cleared
  std::fill(yellow.begin(), yellow.end(), 0);
  booms.clear();
}

int Arena::alive() const {
  int n = 0;
  for (const Sighting& s : seen) n += s.ingame && s.alive;
  return n;
}

bool Arena::look(const uint8_t* screen, uint16_t ms) {
  now = screen;
  restarted = false;
  copied = false;
  bool frame = false;
  if (!framesrunning) {
    // The opening explosions come one after another, each in its player's
    // colour about its start.  The wait after the last one has gone, with
    // none of the players' colours left on the screen, is the first frame.
    if (opening < 0 || !stillshowing(opening)) {
      bool found = false;
      bool showing = scancolours(found);
      if (!showing && opening >= 0) {
        framesrunning = true;
        frames = 1;
        // Should an opening explosion's first step show nothing, the pause
        // after it would look just like a first frame when the game delay
        // is that pause: the next waits look for an opening still to come.
        checksleft = ms == OPENINGPAUSE ? 2 : 0;
        frame = true;
        if (wantcells) buildgrid();
      }
    }
  } else {
    bool found = false;
    if (checksleft > 0) {
      --checksleft;
      scancolours(found);
    }
    if (found) {
      restarted = true;
      framesrunning = false;
      frames = 0;
      for (Sighting& s : seen) {
        s.started = false;
        s.dir = STANDING;
        s.speed = 0;
      }
    } else {
      ++frames;
      if (wantcells) buildgrid();
      for (int slot = 0; slot < SLOTS; ++slot) {
        if (seen[slot].ingame && seen[slot].alive) follow(slot);
      }
      frame = true;
    }
  }
  if (frame) {
    ++looks;
    if (frames > 1 && wantblasts) watchblasts();
  }
  // The screen as it is becomes the one before: copied on the way while
  // the cells were worked out, or else here.
  if (copied) {
    before.swap(copy);
  } else {
    std::memcpy(before.data(), now, before.size());
  }
  return frame;
}

// Whether the running opening explosion still shows about its start.
bool Arena::stillshowing(int slot) const {
  const Sighting& s = seen[slot];
  uint8_t c = COLOURS[slot];
  int x0 = std::max(0, s.x - OPENINGREACH), x1 = std::min(WIDTH - 1, s.x + OPENINGREACH);
  int y0 = std::max(0, s.y - OPENINGREACH), y1 = std::min(HEIGHT - 1, s.y + OPENINGREACH);
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = now + y * WIDTH;
    if (std::find(row + x0, row + x1 + 1, c) != row + x1 + 1) return true;
  }
  return false;
}

// Looks over the whole screen for the players' colours.  A colour not seen
// before this round is an opening explosion just begun (`newopening`), and
// its centre is that player's start.  True when any player's colour shows.
bool Arena::scancolours(bool& newopening) {
  std::vector<int> pixels[SLOTS];
  bool showing = false;
  for (int i = 0; i < WIDTH * HEIGHT; ++i) {
    uint8_t c = now[i];
    if (!playercolour(c)) continue;
    showing = true;
    int slot = slotofcolour(c);
    if (!seen[slot].ingame && pixels[slot].size() < 4096) pixels[slot].push_back(i);
  }
  newopening = false;
  for (int slot = 0; slot < SLOTS; ++slot) {
    if (pixels[slot].empty()) continue;
    findstart(slot, pixels[slot]);
    opening = slot;
    newopening = true;
  }
  return showing;
}

// The centre of the first rings of an explosion, from its pixels (offsets
// into the screen).  Every shape is the same after a quarter turn about its
// centre, so the centre is the point about which each pixel turns onto
// another of the colour, or off the screen where the edge cuts the shape.
// Returns how many pixels did not fit.
int Arena::centre(const std::vector<int>& pixels, uint8_t colour, int& bestx, int& besty) const {
  int minx = WIDTH, maxx = -1, miny = HEIGHT, maxy = -1;
  for (int i : pixels) {
    int x = i % WIDTH, y = i / WIDTH;
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  // Cut by an edge of the screen, the first rings reach out from the
  // centre as far as on the side that shows: two pixels, for every shape.
  // Elsewhere the centre is sought about the middle.
  const int reach = FIRSTREACH;
  auto middle = [reach](int low, int high, int size, int& slack) {
    slack = 0;
    if (low == 0 && high < size - 1) return std::max(0, high - reach);
    if (high == size - 1 && low > 0) return std::min(size - 1, low + reach);
    slack = 3;
    return (low + high) / 2;
  };
  int sx, sy;
  int mx = middle(minx, maxx, WIDTH, sx), my = middle(miny, maxy, HEIGHT, sy);
  bestx = mx;
  besty = my;
  long bestscore = LONG_MIN;
  int bestmisses = 0;
  for (int cy = my - sy; cy <= my + sy; ++cy) {
    for (int cx = mx - sx; cx <= mx + sx; ++cx) {
      if (cx < 0 || cx >= WIDTH || cy < 0 || cy >= HEIGHT) continue;
      long matches = 0, misses = 0;
      for (int i : pixels) {
        int x = i % WIDTH, y = i / WIDTH;
        int rx = cx - (y - cy), ry = cy + (x - cx);
        if (rx < 0 || rx >= WIDTH || ry < 0 || ry >= HEIGHT) continue;
        if (now[ry * WIDTH + rx] == colour) ++matches;
        else ++misses;
      }
      long score = (matches - 4 * misses) * 64 - (std::abs(cx - mx) + std::abs(cy - my));
      if (score > bestscore) {
        bestscore = score;
        bestx = cx;
        besty = cy;
        bestmisses = static_cast<int>(misses);
      }
    }
  }
  return bestmisses;
}

void Arena::findstart(int slot, const std::vector<int>& pixels) {
  Sighting& s = seen[slot];
  s = Sighting{};
  s.ingame = true;
  centre(pixels, COLOURS[slot], s.x, s.y);
}

// Finds where the point went in the last frame: the run of new pixels of
// its colour that starts next to its head.  A point that burst shows the
// first rings of the explosions 20 pixels off its head on the diagonals.
void Arena::follow(int slot) {
  Sighting& s = seen[slot];
  uint8_t c = COLOURS[slot];
  int oldx = s.x, oldy = s.y;
  int order[4] = {0, 1, 2, 3};
  if (s.dir != STANDING) {
    order[0] = s.dir;
    order[1] = sideways(s.dir, 0);
    order[2] = sideways(s.dir, 1);
    order[3] = reverse(s.dir);
  }
  int best = 0, bestdir = STANDING;
  for (int d : order) {
    int k = 0;
    while (k < MAXRUN && fresh(s.x + (k + 1) * DX[d], s.y + (k + 1) * DY[d], c)) ++k;
    if (k > best) {
      best = k;
      bestdir = d;
    }
  }
  if (best > 0) {
    s.x += best * DX[bestdir];
    s.y += best * DY[bestdir];
    s.dir = bestdir;
    s.speed = best;
    s.started = true;
    s.unseen = 0;
    s.movedat = frames - 1;
  } else if (!acquire(s, c) && s.started) {
    // Nothing to see: its new pixels were drawn over or wiped out in the
    // same frame.  It went on as it was going.
    s.x += s.speed * DX[s.dir];
    s.y += s.speed * DY[s.dir];
    ++s.unseen;
  }
  bool seen = s.unseen == 0;
  if (s.started && !seen && burst(c, oldx, oldy)) {
    s.x = oldx;  // it did not move on: it burst
    s.y = oldy;
  }
  if (s.started && (burst(c, s.x, s.y) || burst(c, oldx, oldy))) {
    // It burst in the frame before this wait.
    s.alive = false;
    s.diedat = frames - 1;
    for (int k = 0; k < 5; ++k) {
      static const int off[5][2] = {{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
      booms.push_back({s.x + off[k][0] * BURSTOFFSET, s.y + off[k][1] * BURSTOFFSET, s.diedat + 1, BURSTSTEPS, c});
    }
  }
}

// Looks for the point's new pixels about where it should be, when they do
// not start next to its head (its start or its last sighting was a little
// off, or some of them were wiped out).  They lie in one row or column; the
// head is the end farther from where the point was.
bool Arena::acquire(Sighting& s, uint8_t colour) {
  int reach = std::max(8, 2 * s.speed + 6) + std::min(s.unseen, 8) * std::max(s.speed, 1);
  int px = s.x, py = s.y;
  if (s.started) {
    px += s.speed * DX[s.dir];
    py += s.speed * DY[s.dir];
  }
  int minx = WIDTH, maxx = -1, miny = HEIGHT, maxy = -1, n = 0;
  for (int y = std::max(0, py - reach); y <= std::min(HEIGHT - 1, py + reach); ++y) {
    for (int x = std::max(0, px - reach); x <= std::min(WIDTH - 1, px + reach); ++x) {
      if (!fresh(x, y, colour)) continue;
      ++n;
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
  }
  if (n == 0 || (minx != maxx && miny != maxy)) return false;
  int ax = minx, ay = miny, bx = maxx, by = maxy;  // the two ends
  int da = std::abs(ax - s.x) + std::abs(ay - s.y), db = std::abs(bx - s.x) + std::abs(by - s.y);
  int hx = db >= da ? bx : ax, hy = db >= da ? by : ay;
  int tx = db >= da ? ax : bx, ty = db >= da ? ay : by;
  int dx = hx - tx, dy = hy - ty;
  if (dx == 0 && dy == 0) {  // one pixel: the way from the old head
    dx = hx - s.x;
    dy = hy - s.y;
  }
  if (std::abs(dx) >= std::abs(dy)) s.dir = dx < 0 ? LEFT : RIGHT;
  else s.dir = dy < 0 ? UP : DOWN;
  if (dx == 0 && dy == 0) s.dir = s.dir == STANDING ? RIGHT : s.dir;
  s.x = hx;
  s.y = hy;
  s.speed = std::max(1, std::abs(hx - tx) + std::abs(hy - ty) + 1);
  s.started = true;
  s.unseen = 0;
  s.movedat = frames - 1;
  return true;
}

bool Arena::burst(uint8_t colour, int hx, int hy) const {
  for (int cy : {hy - BURSTOFFSET, hy + BURSTOFFSET}) {
    for (int cx : {hx - BURSTOFFSET, hx + BURSTOFFSET}) {
      for (int y = cy - BURSTREACH; y <= cy + BURSTREACH; ++y) {
        for (int x = cx - BURSTREACH; x <= cx + BURSTREACH; ++x) {
          if (fresh(x, y, colour)) return true;
        }
      }
    }
  }
  return false;
}

// Lit cells and the cells with yellow in them, in one pass over the screen
// that also copies it: sixteen pixels of four rows at a time.
void Arena::buildgrid() {
  using Lanes = uint32_t __attribute__((vector_size(16)));
  constexpr size_t ROWBYTES = static_cast<size_t>(CELL) * WIDTH;
  constexpr int GROUPS = GRIDW / 4;
  yellow.swap(yellowbefore);
  const Lanes yellowbytes = {0x0e0e0e0eu, 0x0e0e0e0eu, 0x0e0e0e0eu, 0x0e0e0e0eu};
  const Lanes ones = {0x01010101u, 0x01010101u, 0x01010101u, 0x01010101u};
  const Lanes tops = {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u};
  uint8_t* cells = grid.data();
  uint8_t* golden = yellow.data();
  uint8_t* out = copy.data();
  for (int cy = 0; cy < GRIDH; ++cy) {
    const uint8_t* rows = now + cy * ROWBYTES;
    uint8_t* kept = out + cy * ROWBYTES;
    size_t at = static_cast<size_t>(cy + 1) * GRIDSTRIDE + 1;
    for (int k = 0; k < GROUPS; ++k) {
      Lanes lit = {}, gold = {};
      for (int r = 0; r < CELL; ++r) {
        Lanes a;
        std::memcpy(&a, rows + r * WIDTH + 16 * k, sizeof a);
        std::memcpy(kept + r * WIDTH + 16 * k, &a, sizeof a);
        lit |= a;
        if (wantblasts) {
          // A byte of 14 becomes 0 here, and a zero byte sets its top bit.
          Lanes v = a ^ yellowbytes;
          gold |= (v - ones) & ~v & tops;
        }
      }
      Lanes l = (lit != 0) & 1, g = (gold != 0) & 1;
      uint32_t four = l[0] | l[1] << 8 | l[2] << 16 | l[3] << 24;
      uint32_t fourgold = g[0] | g[1] << 8 | g[2] << 16 | g[3] << 24;
      std::memcpy(cells + at + 4 * k, &four, sizeof four);
      std::memcpy(golden + at + 4 * k, &fourgold, sizeof fourgold);
    }
  }
  copied = true;
}

// A yellow explosion goes off where yellow shows in a spot that had none
// about it a frame before; its first rings give its centre.  Once the
// pixels next to its centre have been wiped, its erasing ring has started,
// and that tells how long it lasts.
void Arena::watchblasts() {
  // Forget the explosions that have run out.
  booms.erase(std::remove_if(booms.begin(), booms.end(),
                             [&](const Blast& b) {
                               int n = static_cast<int>(frames - b.born) + 1;
                               return n > (b.steps ? b.steps : LONGESTBLAST);
                             }),
              booms.end());
  for (Blast& b : booms) {
    if (b.steps || b.colour != RANDOMCOLOUR) continue;
    int n = static_cast<int>(frames - b.born) + 1;
    if (n < 2) continue;
    bool wiped = true;
    for (int d = 0; d < 4; ++d) {
      int x = b.x + DX[d], y = b.y + DY[d];
      if (static_cast<unsigned>(x) < WIDTH && static_cast<unsigned>(y) < HEIGHT && pixel(x, y) == RANDOMCOLOUR)
        wiped = false;
    }
    if (wiped) b.steps = 3 * n - 1;
  }

  // A cell with no yellow next to it a frame before (the ring of cells
  // outside the screen never has any): a ring that grows moves two pixels
  // a frame, and so stays next to where it was.
  auto calm = [&](size_t at) {
    for (size_t row : {at - GRIDSTRIDE, at, at + GRIDSTRIDE}) {
      if (yellowbefore[row - 1] | yellowbefore[row] | yellowbefore[row + 1]) return false;
    }
    return true;
  };
  std::vector<int> pixels;
  int found = 0;
  // Cells yellow now and not a frame before, eight at a time (the ring
  // outside the screen is never yellow).
  for (size_t word = 0; word + 8 <= yellow.size() && found < NEWBLASTS; word += 8) {
    uint64_t nowbits, beforebits;
    std::memcpy(&nowbits, yellow.data() + word, 8);
    std::memcpy(&beforebits, yellowbefore.data() + word, 8);
    if ((nowbits & ~beforebits) == 0) continue;
    for (size_t at = word; at < word + 8 && found < NEWBLASTS; ++at) {
      if (!yellow[at] || yellowbefore[at] || !calm(at)) continue;
      int gx = static_cast<int>(at % GRIDSTRIDE), gy = static_cast<int>(at / GRIDSTRIDE);
      int px = (gx - 1) * CELL + CELL / 2, py = (gy - 1) * CELL + CELL / 2;
      bool known = false;
      for (const Blast& b : booms) {
        if (b.born == frames && std::abs(b.x - px) <= 12 && std::abs(b.y - py) <= 12) known = true;
      }
      if (known) continue;
      // Its first rings reach two pixels out: more new yellow than that
      // about the spot is a ring of an older explosion showing through a
      // gap.
      const int reach = FIRSTREACH;
      pixels.clear();
      int minx = WIDTH, maxx = -1, miny = HEIGHT, maxy = -1;
      for (int y = std::max(0, py - 8); y <= std::min(HEIGHT - 1, py + 8); ++y) {
        for (int x = std::max(0, px - 8); x <= std::min(WIDTH - 1, px + 8); ++x) {
          if (!fresh(x, y, RANDOMCOLOUR)) continue;
          pixels.push_back(y * WIDTH + x);
          minx = std::min(minx, x);
          maxx = std::max(maxx, x);
          miny = std::min(miny, y);
          maxy = std::max(maxy, y);
        }
      }
      if (pixels.empty() || maxx - minx > 2 * reach || maxy - miny > 2 * reach) continue;
      Blast b{0, 0, frames, 0, RANDOMCOLOUR};
      centre(pixels, RANDOMCOLOUR, b.x, b.y);
      booms.push_back(b);
      ++found;
    }
  }
}

}  // namespace computer
