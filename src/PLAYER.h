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
  int16_t collision() const;
  void die() const;
};

// Slot i is player i + 1.
extern PlayerClass player[4];
