#include "planner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace computer {

namespace {

constexpr uint16_t FAR = 0xffff;
constexpr int NEIGHBOURS[4] = {-GRIDSTRIDE, GRIDSTRIDE, -1, 1};

// How far out an explosion of this shape has to grow to reach a point
// (dx, dy) off its centre.  The four-point star reaches the diagonals at a
// quarter of its radius, the eight-point star at three eighths; the square
// reaches its corners at once.  Patterns of single pixels are counted as
// circles, which reach everything a little early.
int reach(int shape, int dx, int dy) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  switch (shape) {
    case 0:
      return std::min(dx + 3 * dy, 3 * dx + dy);
    case 1:
      return std::min({dx + 3 * dy, 3 * dx + dy, 8 * std::max(dx, dy) / 3});
    case 3:
      return std::max(dx, dy);
    default:
      return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
  }
}

}  // namespace

Planner::Planner()
    : taken(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      crossed(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      crossedat(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      regionseen(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      visited(static_cast<size_t>(WIDTH) * HEIGHT, 0),
      cellseen(GRIDSIZE, 0),
      big(BIGSIZE, 1),
      nearest1(BIGSIZE, FAR),
      nearest2(BIGSIZE, FAR),
      nearestwho(BIGSIZE, SLOTS) {
  queue.reserve(static_cast<size_t>(WIDTH) * HEIGHT);
}

void Planner::prepare(const Arena& a, int player, bool watchful, int frames) {
  arena = &a;
  me = player;
  careful = watchful;
  lag = frames;
  if (++takenstamp == 0) {
    std::fill(taken.begin(), taken.end(), 0);
    std::fill(crossed.begin(), crossed.end(), 0);
    takenstamp = 1;
  }
  // Where the other points go in this frame and the next, if they go on.
  for (int slot = 0; slot < SLOTS; ++slot) {
    const Sighting& s = a.player(slot);
    if (slot == me || !s.ingame || !s.alive || !s.started) continue;
    int pace = std::max(s.speed, 2);
    int n = (2 + lag) * pace + 2;
    for (int k = 1; k <= n; ++k) {
      int x = s.x + k * DX[s.dir], y = s.y + k * DY[s.dir];
      if (static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT) break;
      taken[static_cast<size_t>(y) * WIDTH + x] = takenstamp;
    }
    // Farther on, a pixel of its way is lit from the frame it gets there:
    // a crossing is free only for a point that gets there well before.
    for (int k = n + 1; k <= (HORIZON + lag + 2) * pace; ++k) {
      int x = s.x + k * DX[s.dir], y = s.y + k * DY[s.dir];
      if (static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT || a.lit(x, y)) break;
      size_t i = static_cast<size_t>(y) * WIDTH + x;
      if (crossed[i] == takenstamp && crossedat[i] <= (k - 1) / pace) continue;
      crossed[i] = takenstamp;
      crossedat[i] = static_cast<uint8_t>((k - 1) / pace);
    }
    if (lag == 0) continue;
    // While this player's keys are on their way, the other may have turned
    // already, unseen: all it can reach by the free ground, each pixel
    // from the frame it could get there.
    if (++regionstamp == 0) {
      std::fill(regionseen.begin(), regionseen.end(), 0);
      regionstamp = 1;
    }
    int reach = (HORIZON + lag + 1) * pace;
    queue.clear();
    regiondistance.clear();
    if (static_cast<unsigned>(s.x) < WIDTH && static_cast<unsigned>(s.y) < HEIGHT) {
      queue.push_back(s.y * WIDTH + s.x);
      regiondistance.push_back(0);
      regionseen[static_cast<size_t>(s.y) * WIDTH + s.x] = regionstamp;
    }
    for (size_t head = 0; head < queue.size(); ++head) {
      int p = queue[head], d = regiondistance[head];
      if (d >= reach) continue;
      int px = p % WIDTH, py = p / WIDTH;
      const int nx[4] = {px, px, px - 1, px + 1}, ny[4] = {py - 1, py + 1, py, py};
      for (int k = 0; k < 4; ++k) {
        if (a.lit(nx[k], ny[k])) continue;
        size_t i = static_cast<size_t>(ny[k]) * WIDTH + nx[k];
        if (regionseen[i] == regionstamp) continue;
        regionseen[i] = regionstamp;
        queue.push_back(static_cast<int>(i));
        regiondistance.push_back(d + 1);
        int when = d / pace;
        if (when <= lag) {
          taken[i] = takenstamp;
        } else if (crossed[i] != takenstamp || crossedat[i] > when) {
          crossed[i] = takenstamp;
          crossedat[i] = static_cast<uint8_t>(when);
        }
      }
    }
  }
  near.clear();
  if (careful) {
    // The explosions whose growing ring can meet the ground the look-ahead
    // covers.  Every shape reaches a point between one and four times its
    // farther distance along x or y (the square soonest, the four-point
    // star's inner corners last).
    const Sighting& self = a.player(me);
    int cover = (HORIZON + lag) * std::max(self.speed, 3) + 2;
    for (const Blast& b : a.blasts()) {
      Near n{b.x, b.y, static_cast<int>(a.frame() - b.born) + 1, b.steps};
      int dx = std::abs(b.x - self.x), dy = std::abs(b.y - self.y);
      int nearest = std::max({0, dx - cover, dy - cover}), farthest = std::max(dx, dy) + cover;
      if (nearest > 2 * (n.steps + HORIZON + lag) + 1 || 4 * farthest < 2 * n.steps - 2) continue;
      near.push_back(n);
    }
  }
}

void Planner::commit(const std::vector<int>& pixels) {
  for (int i : pixels) taken[static_cast<size_t>(i)] = takenstamp;
}

bool Planner::danger(int x, int y, int j) const {
  j += lag;
  for (const Near& b : near) {
    if (b.lasts && b.steps + j >= b.lasts) continue;  // gone by then
    // Its outer ring at the time of that frame's move, one pixel to spare;
    // what lies inside it now is lit already or wiped clean.
    int outer = 2 * (b.steps + j) + 1, inner = 2 * b.steps - 2;
    int chebyshev = std::max(std::abs(x - b.x), std::abs(y - b.y));
    if (chebyshev > outer || 4 * chebyshev < inner) continue;
    int r = reach(arena->shape(), x - b.x, y - b.y);
    if (r <= outer && r >= inner) return true;
  }
  return false;
}

bool Planner::blocked(int x, int y, int j) const {
  if (arena->lit(x, y)) return true;
  size_t i = static_cast<size_t>(y) * WIDTH + x;
  if (taken[i] == takenstamp) return true;
  // Another point's way: lit once it gets there, a frame to spare.
  if (crossed[i] == takenstamp && lag + j + 1 >= crossedat[i]) return true;
  if (std::find(path.begin(), path.end(), static_cast<int>(i)) != path.end()) return true;
  return careful && !near.empty() && danger(x, y, j);
}

int Planner::survive(int x, int y, int dir, const int* speeds, int depth, int& ex, int& ey) {
  path.clear();
  // A point that goes far in a frame is looked after for fewer frames, and
  // living through those counts as living through them all.
  int asked = depth;
  if (speeds[0] > 16) depth = std::min(depth, 2);
  ex = x;
  ey = y;
  for (int k = 0; k < speeds[0]; ++k) {
    ex += DX[dir];
    ey += DY[dir];
    if (blocked(ex, ey, 0)) return 0;
    path.push_back(ey * WIDTH + ex);
  }
  int lived = 1 + dfs(ex, ey, dir, speeds, 1, depth);
  return lived >= depth ? asked : lived;
}

int Planner::dfs(int x, int y, int dir, const int* speeds, int j, int depth) {
  if (j >= depth) return 0;
  int best = 0;
  const int tries[3] = {dir, sideways(dir, 0), sideways(dir, 1)};
  for (int d : tries) {
    size_t mark = path.size();
    int cx = x, cy = y;
    bool ok = true;
    for (int k = 0; k < speeds[j]; ++k) {
      cx += DX[d];
      cy += DY[d];
      if (blocked(cx, cy, j)) {
        ok = false;
        break;
      }
      path.push_back(cy * WIDTH + cx);
    }
    if (ok) {
      int r = 1 + dfs(cx, cy, d, speeds, j + 1, depth);
      best = std::max(best, r);
    }
    path.resize(mark);
    if (j + best >= depth) break;
  }
  return best;
}

int Planner::ray(const Arena& a, int x, int y, int dir, int limit) const {
  int n = 0;
  while (n < limit && !a.lit(x + (n + 1) * DX[dir], y + (n + 1) * DY[dir])) ++n;
  return n;
}

// Room is counted in whole cells where no pixel of a cell is lit, and pixel
// by pixel through the cells that are partly lit, so that a gap of one
// pixel between two trails still leads on.  At most `PIXELSTEPS` pixels
// are looked at one by one.
int Planner::room(int fromx, int fromy, int x, int y, int cap) {
  if (++visitstamp == 0) {
    std::fill(visited.begin(), visited.end(), 0);
    visitstamp = 1;
  }
  if (++cellstamp == 0) {
    std::fill(cellseen.begin(), cellseen.end(), 0);
    cellstamp = 1;
  }
  // The path just made is lit by then.
  int dx = x > fromx ? 1 : (x < fromx ? -1 : 0), dy = y > fromy ? 1 : (y < fromy ? -1 : 0);
  for (int px = fromx, py = fromy; px != x || py != y;) {
    px += dx;
    py += dy;
    if (static_cast<unsigned>(px) < WIDTH && static_cast<unsigned>(py) < HEIGHT)
      visited[static_cast<size_t>(py) * WIDTH + px] = visitstamp;
  }
  if (static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT) return 0;
  const uint8_t* screen = arena->screen();
  const uint8_t* cells = arena->cells();
  uint32_t* seen = visited.data();
  uint32_t* cellsseen = cellseen.data();
  const uint32_t* others = taken.data();
  const uint32_t stamp = visitstamp, cellmark = cellstamp, othermark = takenstamp;
  queue.clear();      // pixels of lit cells, as y << 10 | x
  cellqueue.clear();  // clear cells
  int count = 0;
  // A free pixel reached: a whole clear cell, or one pixel of a lit one.
  auto reach = [&](int px, int py) {
    size_t i = static_cast<size_t>(py) * WIDTH + px;
    if (screen[i] || seen[i] == stamp || others[i] == othermark) return;
    seen[i] = stamp;
    int c = ((py >> 2) + 1) * GRIDSTRIDE + (px >> 2) + 1;
    if (!cells[c]) {
      if (cellsseen[c] == cellmark) return;
      cellsseen[c] = cellmark;
      cellqueue.push_back(c);
      count += CELL * CELL;
    } else {
      queue.push_back(py << 10 | px);
      ++count;
    }
  };
  queue.push_back(y << 10 | x);
  size_t ph = 0, ch = 0;
  int pixelsteps = 0;
  while (count < cap && (ph < queue.size() || ch < cellqueue.size())) {
    if (ch < cellqueue.size()) {
      int c = cellqueue[ch++];
      for (int k = 0; k < 4; ++k) {
        int n = c + NEIGHBOURS[k];
        if (!cells[n]) {
          if (cellsseen[n] == cellmark) continue;
          cellsseen[n] = cellmark;
          cellqueue.push_back(n);
          count += CELL * CELL;
          continue;
        }
        // A partly lit cell: go on through the pixels along the shared edge.
        int gx = n % GRIDSTRIDE - 1, gy = n / GRIDSTRIDE - 1;
        if (gx < 0 || gx >= GRIDW || gy < 0 || gy >= GRIDH) continue;  // off the screen
        int px = gx * CELL, py = gy * CELL;
        for (int e = 0; e < CELL; ++e) {
          switch (k) {
            case 0: reach(px + e, py + CELL - 1); break;
            case 1: reach(px + e, py); break;
            case 2: reach(px + CELL - 1, py + e); break;
            default: reach(px, py + e); break;
          }
        }
      }
      continue;
    }
    // So many ways between the trails: room enough, most likely.
    if (++pixelsteps > PIXELSTEPS) return std::min(std::max(count, 4 * PIXELSTEPS), cap);
    int p = queue[ph++];
    int px = p & 1023, py = p >> 10;
    if (py > 0) reach(px, py - 1);
    if (py < HEIGHT - 1) reach(px, py + 1);
    if (px > 0) reach(px - 1, py);
    if (px < WIDTH - 1) reach(px + 1, py);
  }
  return std::min(count, cap);
}

bool Planner::inroom(int x, int y) const {
  if (static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT) return false;
  return visited[static_cast<size_t>(y) * WIDTH + x] == visitstamp || cellseen[cellof(x, y)] == cellstamp;
}

void Planner::buildbig() {
  const uint8_t* cells = arena->cells();
  for (int by = 0; by < BIGH + 2; ++by) {
    for (int bx = 0; bx < BIGSTRIDE; ++bx) {
      uint8_t lit = 1;
      if (by >= 1 && by <= BIGH && bx >= 1 && bx <= BIGW) {
        int c = (2 * (by - 1) + 1) * GRIDSTRIDE + 2 * (bx - 1) + 1;
        lit = cells[c] | cells[c + 1] | cells[c + GRIDSTRIDE] | cells[c + GRIDSTRIDE + 1];
      }
      big[static_cast<size_t>(by) * BIGSTRIDE + bx] = lit;
    }
  }
}

// Each point's distances are worked out afresh every other frame, half of
// the points in one frame and half in the next: the ground changes little
// from one frame to the next.
void Planner::refresh(int slot) {
  uint64_t now = arena->serial();
  if (!far[slot].empty() && computedat[slot] == now) return;
  bool fresh = !far[slot].empty() && arena->frame() > 2 && computedat[slot] + 2 > now;
  if (!fresh || (computedat[slot] != now && (now + slot) % 2 == 0)) {
    bigdistances(slot);
    computedat[slot] = now;
  }
}

// Breadth first from the point's big cell.  A cell reached at the same
// distance through several first steps keeps them all.
void Planner::bigdistances(int slot) {
  std::vector<uint16_t>& dist = far[slot];
  std::vector<uint8_t>& first = firststeps[slot];
  dist.assign(BIGSIZE, FAR);
  first.assign(BIGSIZE, 0);
  const Sighting& s = arena->player(slot);
  int x = std::clamp(s.x, 0, WIDTH - 1), y = std::clamp(s.y, 0, HEIGHT - 1);
  int start = (y / BIG + 1) * BIGSTRIDE + x / BIG + 1;
  const int step[4] = {-BIGSTRIDE, BIGSTRIDE, -1, 1};
  queue.clear();
  dist[start] = 0;
  for (int d = 0; d < 4; ++d) {
    int n = start + step[d];
    if (big[n]) continue;
    dist[n] = 1;
    first[n] = static_cast<uint8_t>(1 << d);
    queue.push_back(n);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    int c = queue[head];
    uint16_t dn = static_cast<uint16_t>(dist[c] + 1);
    // (the queue ends up holding every cell reached)
    for (int off : step) {
      int n = c + off;
      if (big[n]) continue;
      if (dist[n] == FAR) {
        dist[n] = dn;
        first[n] = first[c];
        queue.push_back(n);
      } else if (dist[n] == dn) {
        first[n] |= first[c];
      }
    }
  }
  reached[slot].assign(queue.begin(), queue.end());
}

Planner::Ground Planner::territory() {
  Ground g{{0, 0, 0, 0}, {0, 0, 0, 0}, 0, -1};
  if (bigserial != arena->serial()) {
    buildbig();
    bigserial = arena->serial();
  }
  std::vector<int> others;
  for (int slot = 0; slot < SLOTS; ++slot) {
    const Sighting& s = arena->player(slot);
    if (slot != me && s.ingame && s.alive) others.push_back(slot);
  }
  if (others.empty()) return g;  // the ground is all its own
  if (nearestserial != arena->serial()) {
    // For every cell, the nearest point and how near, and how near the
    // next nearest is: what every player's "nearest other" comes from.
    for (int slot = 0; slot < SLOTS; ++slot) {
      const Sighting& s = arena->player(slot);
      if (s.ingame && s.alive) refresh(slot);
    }
    std::fill(nearest1.begin(), nearest1.end(), FAR);
    std::fill(nearest2.begin(), nearest2.end(), FAR);
    std::fill(nearestwho.begin(), nearestwho.end(), static_cast<uint8_t>(SLOTS));
    for (int slot = 0; slot < SLOTS; ++slot) {
      const Sighting& s = arena->player(slot);
      if (!s.ingame || !s.alive) continue;
      const uint16_t* d = far[slot].data();
      for (int i = 0; i < BIGSIZE; ++i) {
        if (d[i] < nearest1[i]) {
          nearest2[i] = nearest1[i];
          nearest1[i] = d[i];
          nearestwho[i] = static_cast<uint8_t>(slot);
        } else if (d[i] < nearest2[i]) {
          nearest2[i] = d[i];
        }
      }
    }
    nearestserial = arena->serial();
  }
  // Setting off one way brings the cells reached soonest that way a step
  // nearer, and every other cell a step farther: a cell changes hands only
  // where the two distances are within a step of each other.
  const uint16_t* mine = far[me].data();
  const uint8_t* first = firststeps[me].data();
  int base = 0, extra[4] = {0, 0, 0, 0}, fast = 0, fastextra[4] = {0, 0, 0, 0};
  auto sign = [](int a, int b) { return (a < b) - (a > b); };
  for (int i : reached[me]) {
    int m = mine[i], t = nearestwho[i] == me ? nearest2[i] : nearest1[i];
    ++g.reached;
    if (t == FAR) {
      ++base;
      ++fast;
      continue;
    }
    int farther = sign(m + 1, t), nearer = sign(m - 1, t);
    base += farther;
    if (nearer != farther) {
      for (int d = 0; d < 4; ++d) extra[d] += (first[i] >> d & 1) * (nearer - farther);
    }
    // Three pixels a frame to their two.
    int fastfarther = sign(2 * (m + 1), 3 * t), fastnearer = sign(2 * (m - 1), 3 * t);
    fast += fastfarther;
    if (fastnearer != fastfarther) {
      for (int d = 0; d < 4; ++d) fastextra[d] += (first[i] >> d & 1) * (fastnearer - fastfarther);
    }
  }
  for (int d = 0; d < 4; ++d) {
    g.cells[d] = base + extra[d];
    g.boosted[d] = fast + fastextra[d];
  }
  for (int o : others) {
    const Sighting& s = arena->player(o);
    int c = (std::clamp(s.y, 0, HEIGHT - 1) / BIG + 1) * BIGSTRIDE + std::clamp(s.x, 0, WIDTH - 1) / BIG + 1;
    // Its own cell is lit by its trail: the nearest free cell next to it.
    int d = FAR;
    for (int off : {0, -BIGSTRIDE, BIGSTRIDE, -1, 1}) d = std::min<int>(d, mine[c + off]);
    if (d != FAR && (g.nearest < 0 || d < g.nearest)) g.nearest = d;
  }
  return g;
}

}  // namespace computer
