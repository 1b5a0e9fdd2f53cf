// The arena as a person watching the screen sees it, frame by frame.  It
// reads nothing but the screen's pixels: where each player started (the
// centre of its opening explosion), where its point is now (the end of the
// run of new pixels of its colour), which way and how fast it goes (that
// run's direction and length), and whether it has burst (new pixels of its
// colour well away from its head).  Explosions and trails are simply lit
// pixels, obstacles while lit and free ground once erased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys.h"

namespace computer {

// One player as the screen shows it.
struct Sighting {
  bool ingame = false;   // its opening explosion was seen this round
  bool started = false;  // its point has moved
  bool alive = true;
  int x = 0, y = 0;      // its head; its start while it stands
  int dir = STANDING;
  int speed = 0;         // pixels it moved in the last frame it was seen
  int unseen = 0;        // frames in a row its head was not found
  uint32_t movedat = 0;  // the last frame it was seen moving in
  uint32_t diedat = 0;   // the frame it burst in
};

// An explosion as the screen shows it: where it went off, when, and in
// which colour.  Its rings grow two pixels a frame.
struct Blast {
  int x, y;
  uint32_t born;  // the frame whose wait first showed it
  int steps;      // how many steps it lasts, 0 while that cannot be told
  uint8_t colour;
};

// Coarse cells: 4 x 4 pixels, lit when any of their pixels is lit.
constexpr int CELL = 4;
constexpr int GRIDW = WIDTH / CELL;
constexpr int GRIDH = HEIGHT / CELL;
constexpr int GRIDSTRIDE = GRIDW + 2;  // a ring of lit cells around the screen
constexpr int GRIDSIZE = GRIDSTRIDE * (GRIDH + 2);
inline int cellof(int x, int y) { return (y / CELL + 1) * GRIDSTRIDE + x / CELL + 1; }

class Arena {
 public:
  Arena();

  // What the players watching need beyond the points: the coarse cells
  // (for room), and the explosions going off.
  void setneeds(bool cells, bool blasts) {
    wantcells = cells || blasts;
    wantblasts = blasts;
  }

  // The graphics screen opened: a round (or a playback) begins.
  void begin();
  // After a wait while the graphics screen is open, with the screen as it
  // is (WIDTH x HEIGHT colour indices).  True when this wait starts a frame
  // of the round, whose keys are read next.
  bool look(const uint8_t* screen, uint16_t ms);

  // Set by look() when what looked like the round's first frame was in fact
  // a pause between two opening explosions: everything decided since then
  // was typed while the game was throwing keys away.
  bool falsestart() const { return restarted; }

  bool inframes() const { return framesrunning; }
  // Counts every frame seen, across rounds: what was worked out from the
  // screen of one frame is good for that frame only.
  uint64_t serial() const { return looks; }
  // The current frame, 1 in the round's first.
  uint32_t frame() const { return frames; }
  const Sighting& player(int slot) const { return seen[slot]; }
  int alive() const;  // players in the game not yet burst

  const uint8_t* screen() const { return now; }
  uint8_t pixel(int x, int y) const { return now[y * WIDTH + x]; }
  // Lit or off the screen: a point that steps there crashes.
  bool lit(int x, int y) const {
    return static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT || now[y * WIDTH + x] != 0;
  }
  // A pixel that took this colour in the last frame.
  bool fresh(int x, int y, uint8_t colour) const {
    if (static_cast<unsigned>(x) >= WIDTH || static_cast<unsigned>(y) >= HEIGHT) return false;
    size_t i = static_cast<size_t>(y) * WIDTH + x;
    return now[i] == colour && before[i] != colour;
  }

  // Coarse cells, GRIDSIZE of them, non-zero when lit (the outer ring too).
  const uint8_t* cells() const { return grid.data(); }

  // The explosions going off now: each player's burst, and the yellow ones
  // from the moment their first rings show.
  const std::vector<Blast>& blasts() const { return booms; }
  // The shape the explosions take, as the options menu says (0..5, 6 any
  // shape): how soon a growing ring reaches a point depends on it.
  void setshape(int s) { explosionshape = s; }
  int shape() const { return explosionshape; }

 private:
  const uint8_t* now = nullptr;  // the screen as it is
  std::vector<uint8_t> before;   // the screen at the previous wait
  std::vector<uint8_t> grid;
  std::vector<uint8_t> yellow, yellowbefore;  // cells with yellow pixels
  std::vector<uint8_t> copy;  // the screen as it is, copied while the cells are worked out
  bool copied = false;
  std::vector<Blast> booms;
  int explosionshape = 0;
  bool wantcells = true, wantblasts = true;
  Sighting seen[SLOTS];
  bool framesrunning = false;
  bool restarted = false;
  int opening = -1;          // slot whose opening explosion is running
  int checksleft = 0;        // frames to look for an opening explosion still to come
  uint32_t frames = 0;
  uint64_t looks = 0;

  bool scancolours(bool& newopening);
  bool stillshowing(int slot) const;
  void findstart(int slot, const std::vector<int>& pixels);
  void follow(int slot);
  bool acquire(Sighting& s, uint8_t colour);
  bool burst(uint8_t colour, int hx, int hy) const;
  void buildgrid();
  void watchblasts();
  int centre(const std::vector<int>& pixels, uint8_t colour, int& cx, int& cy) const;
};

}  // namespace computer
