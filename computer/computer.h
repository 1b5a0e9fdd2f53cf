// Computer players at the keyboard.  They sit beside the game as people
// do: after each wait of a round they look at the screen and type their
// players' keys, which the game then reads, records and hands to every
// player like any typed key.  Between rounds and during a playback they
// type nothing, since a key there answers a prompt or stops the replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon.h"
#include "arena.h"
#include "bot.h"
#include "chance.h"
#include "planner.h"

namespace computer {

struct Seat {
  int player;  // 1..4
  Level level;
};

// Reads a list such as "2" or "3:hard,4:easy": player numbers 1..4, each at
// most once, each with an optional level (normal when none is given).  On a
// fault, false and `error` says why.
bool parseseats(const char* text, std::vector<Seat>& seats, std::string& error);

class ComputerPlayers : public platform::Addon {
 public:
  ComputerPlayers(const std::vector<Seat>& seats, uint64_t seed);

  void waited(uint16_t ms) override;
  void graphics(bool open) override;
  void console(const char* text, size_t length) override;
  void consolecleared() override;
  // In a round, while a player of theirs is still in it: a point that
  // stands now is set going by them, whatever the keyboard does.
  bool typing() override;

  // The last round as the computer players saw it.
  const Arena& arena() const { return view; }
  // Game time of the last round's frames so far, in milliseconds.
  uint64_t gametime() const { return elapsed; }
  // Time spent deciding, in the last frame (nanoseconds).
  uint64_t lastcost() const { return cost; }
  bool playing() const { return inround; }
  // Player 1..4's handicap, as the console last told it.
  int handicap(int player) const { return handicaps[player - 1]; }

 private:
  std::vector<Bot> bots;
  Arena view;
  Planner planner;
  Chance chance;
  std::vector<int16_t> keys;
  bool inround = false;
  bool playback = false;
  std::string said;  // the console since it was last cleared
  int handicaps[SLOTS] = {0, 0, 0, 0};  // as the console last told them
  uint64_t elapsed = 0;
  uint64_t cost = 0;
};

}  // namespace computer
