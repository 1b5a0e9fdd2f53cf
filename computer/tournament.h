// A tournament: rounds between computer players with no window, no wait
// and no keyboard.  Each round is a fresh match played through the game's
// own entry: a scripted console answers the options menu, the computer
// players play the round, and the console's verdict ("Player 2 won!") is
// the round's result.  No score or handicap carries over between rounds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "computer.h"

namespace computer {

struct TournamentSettings {
  unsigned long rounds = 0;
  std::vector<Seat> seats;  // one for every player in the game
  int players = 2;
  int shape = 0;
  int small = 500, big = 7000;  // the chances of the random explosions
  bool seeded = false;
  uint32_t seed = 0;  // round i is seeded from this and i
};

// The game's entry, as the program's main calls it: argc, argv, exit status.
using GameEntry = int (*)(int, char**);

struct Standings {
  std::vector<unsigned long> wins;       // per player 1..players
  std::vector<double> lived;             // game time each lived, summed, in seconds
  unsigned long nobody = 0;
  unsigned long rounds = 0;
};

// Checks the settings: every player from 1 to `players` is a computer
// player and nobody else is named.  False, and why in `error`, otherwise.
bool checktournament(const TournamentSettings& settings, std::string& error);

// Plays the rounds, with a progress bar on stderr when `showprogress` is
// set and stderr is a terminal.  False when a round went wrong, with why in
// `error`.
bool playtournament(const TournamentSettings& settings, GameEntry entry, Standings& standings, bool showprogress,
                    std::string& error);

// The table: a line "Player K (LEVEL): W wins" for every player, then
// "Nobody won: W", the game time each player lived on average, and last
// "N rounds, S s, R rounds/s".
void printstandings(FILE* out, const TournamentSettings& settings, const Standings& standings, double seconds);

}  // namespace computer
