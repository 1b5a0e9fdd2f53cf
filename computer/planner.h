// How the computer players look ahead, on the screen as the arena shows it.
// Collisions are per pixel: a point's moves are tried pixel step by pixel
// step, as the game makes them.  Room is counted on the coarse cells, and
// pixel by pixel where the cells are too coarse to see a way through.
#pragma once

#include <cstdint>
#include <vector>

#include "arena.h"

namespace computer {

class Planner {
 public:
  Planner();

  // Before a player's look-ahead, which starts `lag` frames from now (the
  // frames its keys take to be played): the pixels the other points are
  // about to paint are as good as lit, and so, for `careful` players, are
  // the rings of the explosions as they will have grown.
  void prepare(const Arena& arena, int me, bool careful, int lag = 0);
  // Pixels the point paints before the look-ahead starts: as good as lit.
  void commit(const std::vector<int>& pixels);

  // Pixel steps the point makes in each coming frame.
  static constexpr int HORIZON = 6;
  // From (x, y), the point goes `dir` in the first frame and then may turn
  // at the start of every frame.  The number of frames (up to `depth`) it
  // lives through at best; the end of the first frame in (ex, ey).
  int survive(int x, int y, int dir, const int* speeds, int depth, int& ex, int& ey);

  // Free pixels straight ahead of (x, y), up to limit.
  int ray(const Arena& arena, int x, int y, int dir, int limit) const;

  // Room to live in from (x, y): counted in pixels, up to `cap`.  The
  // pixels of the path just made (straight from `fromx`, `fromy`) count as
  // lit.
  int room(int fromx, int fromy, int x, int y, int cap);
  // Whether the last room counted took in this pixel.
  bool inroom(int x, int y) const;

  // The ground of the free screen that the point reaches first (Voronoi
  // cells of the free ground, on cells of 8 x 8 pixels).
  struct Ground {
    int cells[4];    // setting off each way: cells it reaches first, minus those another reaches first
    int boosted[4];  // the same, going half as fast again as the others
    int reached;     // cells it can reach at all
    int nearest;     // cells to the nearest other point, or -1 when none can get here
  };
  Ground territory();

  // Whether the pixel will be lit (or about to be) in frame `j` from now.
  bool danger(int x, int y, int j) const;

 private:
  const Arena* arena = nullptr;
  int me = 0;
  bool careful = false;
  int lag = 0;
  // The explosions that matter to this look-ahead: centre, steps made so
  // far, and how many it lasts (0 unknown).
  struct Near {
    int x, y, steps, lasts;
  };
  std::vector<Near> near;
  std::vector<uint32_t> taken;      // stamp per pixel: the others' next pixels
  std::vector<uint32_t> crossed;    // stamp per pixel: farther on the others' ways
  std::vector<uint8_t> crossedat;   // the frame (from now) another gets there
  std::vector<uint32_t> regionseen;  // stamp per pixel, for the others' reach
  uint32_t regionstamp = 0;
  std::vector<int> regiondistance;
  uint32_t takenstamp = 0;
  std::vector<uint32_t> visited;   // stamp per pixel, for the pixel flood
  uint32_t visitstamp = 0;
  std::vector<uint32_t> cellseen;  // stamp per cell, for the cell flood
  uint32_t cellstamp = 0;
  std::vector<int> queue;
  std::vector<int> cellqueue;
  static constexpr int PIXELSTEPS = 1200;
  // Big cells of 8 x 8 pixels and, for every point, how far each is from it
  // and by which first steps it is reached soonest (a bit per direction).
  static constexpr int BIG = 8;
  static constexpr int BIGW = WIDTH / BIG, BIGH = HEIGHT / BIG, BIGSTRIDE = BIGW + 2;
  static constexpr int BIGSIZE = BIGSTRIDE * (BIGH + 2);
  std::vector<uint8_t> big;
  std::vector<uint16_t> far[SLOTS];
  std::vector<uint8_t> firststeps[SLOTS];
  std::vector<int> reached[SLOTS];
  std::vector<uint16_t> nearest1, nearest2;  // of every point, the nearest and the next
  std::vector<uint8_t> nearestwho;           // whose the nearest is
  uint64_t nearestserial = 0;
  uint64_t bigserial = 0;
  uint64_t computedat[SLOTS] = {0, 0, 0, 0};
  void buildbig();
  void bigdistances(int slot);
  void refresh(int slot);
  std::vector<int> path;           // pixels painted on the way being tried

  bool blocked(int x, int y, int j) const;
  int dfs(int x, int y, int dir, const int* speeds, int j, int depth);
};

}  // namespace computer
