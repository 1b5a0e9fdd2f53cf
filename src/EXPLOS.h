// Explosions: an outline that grows from its centre in one colour while the
// same outline in colour 0 follows faster and wipes out whatever lay under
// it.  Live explosions form a list, oldest first, stepped once per frame.
#pragma once

#include <cstdint>

constexpr int16_t TOTALEXPLOTYPES = 7;  // shape codes 0..5, and 6 for a random shape each

class ExplosionClass {
 public:
  int16_t x, y;      // centre; may lie off the screen
  int16_t innerrad;  // radius of the erasing outline; starts at the (negative) size
  int16_t outerrad;  // radius of the coloured outline; starts at 0
  int16_t color;
  int16_t type;      // shape code 0..5 (anything else draws the four-point star)
  ExplosionClass* p; // next in the explosion list

  ExplosionClass(int16_t posx, int16_t posy, int16_t size, int16_t col);
  // One step: 1 while it runs on, 0 once finished.
  int go();
  void fastcircle(int16_t cx, int16_t cy, int16_t rad, int16_t col);
};

extern ExplosionClass* top;  // oldest live explosion; meaningful while explosions > 0
extern int16_t explosions;   // length of the explosion list

// 0 when the outline of shape code `type` and radius rad about (x, y) sets
// no pixel of the screen for certain; go() draws only the others.
int16_t mayreach(int16_t type, int16_t x, int16_t y, int16_t rad);

void createexp(int16_t x, int16_t y, int16_t size, int16_t col);
int moveexplosions();
int explosionroutine(int16_t left);

void fourstar(int16_t x, int16_t y, int16_t rad, int16_t color);
void eightstar(int16_t x, int16_t y, int16_t rad, int16_t color);
void square(int16_t x, int16_t y, int16_t rad, int16_t color);
void sixteenpt(int16_t x, int16_t y, int16_t rad, int16_t color);
void spiral(int16_t x, int16_t y, int16_t rad, int16_t color);
