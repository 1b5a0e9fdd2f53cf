// What every player at this keyboard knows from the help and the screen:
// the six keys of each player, the colours, and the four directions.
#pragma once

#include <cstdint>

namespace computer {

constexpr int SLOTS = 4;  // players 1..4 are slots 0..3

// Up, down, left, right, boost, brake of players 1..4.
constexpr int16_t KEYS[SLOTS][6] = {
    {'w', 's', 'a', 'd', 'q', 'e'},
    {'8', '5', '4', '6', '7', '9'},
    {'p', ';', 'l', '\'', 'o', '['},
    {'y', 'h', 'g', 'j', 't', 'u'},
};
constexpr int BOOSTKEY = 4;
constexpr int BRAKEKEY = 5;

// Trail colours of players 1..4; random explosions are yellow, the border white.
constexpr uint8_t COLOURS[SLOTS] = {12, 9, 11, 10};
constexpr uint8_t RANDOMCOLOUR = 14;
constexpr uint8_t BORDERCOLOUR = 15;

// The slot whose colour this is, or -1.
constexpr int slotofcolour(uint8_t colour) {
  for (int i = 0; i < SLOTS; ++i) {
    if (COLOURS[i] == colour) return i;
  }
  return -1;
}

// Directions in the order of the keys.
enum Dir : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, STANDING = -1 };
constexpr int DX[4] = {0, 0, -1, 1};
constexpr int DY[4] = {-1, 1, 0, 0};
constexpr int reverse(int d) { return d ^ 1; }
// The two directions at right angles to d.
constexpr int sideways(int d, int which) { return (d < 2 ? 2 : 0) + which; }

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

}  // namespace computer
