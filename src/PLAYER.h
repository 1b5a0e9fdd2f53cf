// One player's point: position, colour, six keys, direction and speed, the
// boost and brake timer, the handicap and two flags.  Steps, the timer and
// the handicap are counted in pixel steps, not frames.
#pragma once

#include <cstdint>

class PlayerClass {
 public:
  int16_t x, y;                       // position; 0..639 x 0..479 while on the screen
  int16_t color;                      // colour of the trail and of the burst
  int16_t up, down, left, right;      // direction keys
  int16_t turbo, slow;                // boost and brake keys
  int16_t xstep, ystep;               // signed pixel steps per frame; at most one non-zero
  int16_t hitsomething;               // 1 once the point stepped into a lit pixel
  int16_t turboleft;                  // > 0 boost, < 0 brake, for this many pixel steps
  int16_t hasmoved;                   // 1 once a direction key reached the player this round
  int16_t penalty;                    // handicap: extra pixel steps in every frame it moves

  void set(int16_t c, int16_t u, int16_t d, int16_t l, int16_t r, int16_t t, int16_t s);
  void startpos(int16_t px, int16_t py) { x = px; y = py; }
  int16_t getx() const { return x; }
  int16_t gety() const { return y; }
  int16_t getcolor() const { return color; }
  void speedup(int16_t n) { penalty = n; }
  int16_t action(int16_t key, int16_t playersleft);
  void move();
  // 1 when move() takes the point at least one pixel on.  Without keys, a
  // point that does not move never will again, and one that moves goes on
  // in its direction until it crashes or a boost or brake running out
  // stops it.
  int16_t moving() const;
  int16_t collision() const;
  void die() const;

 private:
  int16_t framesteps(int16_t step) const;
};

// Slot i is player i + 1.
extern PlayerClass player[4];

// 1 when any player of slots 0..count-1 whose dead flag is 0 is moving.
int16_t anyonemoving(const int16_t dead[4], int16_t count);
