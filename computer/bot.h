// One computer player: it looks at the arena once per frame and says which
// of its player's keys to press.  It knows what it pressed and what the
// screen shows, and nothing else.
//
//   random  presses one of its direction keys at random, about once per
//           second of game time;
//   easy    looks a short way ahead of its point and turns away from what
//           it sees there, a few frames late;
//   normal  tries every turn a few frames ahead, pixel by pixel, and takes
//           the one that leaves it the most room;
//   hard    also weighs the room it can reach before anybody else, keeps
//           clear of growing explosions and of the other points' next
//           moves, boosts to get ahead of them and brakes when it is on
//           its own or squeezed, to last longer.
#pragma once

#include <cstdint>
#include <vector>

#include "arena.h"
#include "chance.h"

namespace computer {

enum class Level { easy, normal, hard, random };

const char* levelname(Level level);
// "easy", "normal", "hard" or "random".
bool parselevel(const char* text, Level& level);

class Planner;

class Bot {
 public:
  Bot(int slot, Level level) : slot(slot), level(level) {}
  int player() const { return slot; }
  Level skill() const { return level; }

  // A round begins: nothing pressed yet; its player makes `handicap` extra
  // pixel steps a frame.
  void newround(int handicap);
  // This frame's keys, from the arena as it is now; `ms` is the game time
  // the frame takes.
  void decide(const Arena& arena, Planner& planner, Chance& chance, uint16_t ms, std::vector<int16_t>& keys);

 private:
  int slot;
  Level level;

  // What this player's point does, from the keys played and the screen:
  // its step (2, 3 boosted, 1 braked; 0 standing), the boost or brake still
  // to run in pixel steps (> 0 boost, < 0 brake), and its handicap; and
  // the way it will go once the keys on their way are played.
  int step = 0;
  int timer = 0;
  int handicap = 0;
  int heading = STANDING;
  uint32_t lastframe = 0;
  int predicted = 0;  // pixel steps expected of the frame just played
  int mismatch = 0;   // how far the last frame's pace was off
  int pendingturn = STANDING;  // easy: a turn decided, pressed when its delay is up
  int pendingdelay = 0;

  // Keys are played this many frames after they are typed: none at this
  // keyboard alone, a few when they go across machines first.  The first
  // move of each round shows how many.
  int latency = 0;
  uint32_t now = 0;         // the frame being decided
  uint32_t firstpress = 0;  // the frame the round's first direction key was typed in
  bool measured = false;
  struct Inflight {
    uint32_t pressed;
    int key;  // UP..RIGHT, BOOSTKEY, BRAKEKEY
  };
  std::vector<Inflight> inflight;  // keys typed that the screen has not shown played yet
  // Where the point will be, and which way it will go, when the keys typed
  // now are played; the pixels it paints until then.
  struct Ahead {
    int x, y, dir;
    std::vector<int> pixels;
  };
  void lookahead(const Sighting& me, const int* speeds, Ahead& ahead) const;

  void observe(const Sighting& me);
  int stepsthisframe(int& step, int& timer) const;
  void speedsahead(int* speeds, int frames, int extra) const;
  void committed(int& step, int& timer) const;
  void advance();
  static void apply(int key, int& step, int& timer);
  static void boost(int& step, int& timer);
  static void brake(int& step, int& timer);
  void press(int key, std::vector<int16_t>& keys);
  void turn(int dir, std::vector<int16_t>& keys);

  void playrandom(Chance& chance, uint16_t ms, std::vector<int16_t>& keys);
  void playeasy(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys);
  void playnormal(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys, bool careful);
  // The way to go: the frames it lives through (of the look-ahead) and its room.
  struct Choice {
    int dir, lived, room;
  };
  Choice choose(const Arena& arena, Planner& planner, Chance& chance, const Ahead& from, const int* speeds,
                const int* ground, int* rooms);
};

}  // namespace computer
