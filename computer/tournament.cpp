/*
 * Plays a tournament of computer players by running the whole game once a round against scripted
 * console input. Each round gets its own console, seeds and computer players; the console's text
 * then gives the winner and the arena gives the lifetimes, and both are added to the standings.
 * The settings are checked by a separate function, which playtournament does not call, so a caller
 * has to run it first.
 */
#include "tournament.h"

#include <algorithm>
#include <random>
#include <string>

#include "addon.h"
#include "backend.h"
#include "headless.h"
#include "platform.h"
#include "progress.h"

namespace computer {

namespace {

// Thrown by the end-of-input handler to get out of a game that asks for more keys than the script
// holds, which would otherwise have nothing to read.
struct ScriptRanOut {};

// A round's console goes with the round: the platform is left with one that
// has nothing to say.
void leaveconsole() {
  // Static because the platform is handed its address and goes on using it after this function
  // returns.
  static platform::ScriptedBackend after;
  platform::setbackend(&after);
}

// The round's verdict as the console printed it: the winner 1..4, or 0.
int verdict(const std::string& output) {
  const std::string won = " won!";
  // Other text may start with "Player " too, so the search goes on until one digit is followed
  // directly by " won!": "Player 3 won!" gives 3, while "Player 12 won!" does not match.
  for (size_t at = output.find("Player "); at != std::string::npos; at = output.find("Player ", at + 1)) {
    size_t digit = at + 7;
    if (digit < output.size() && output[digit] >= '1' && output[digit] <= '4' &&
        output.compare(digit + 1, won.size(), won) == 0)
      return output[digit] - '0';
  }
  return 0;
}

}  // namespace

bool checktournament(const TournamentSettings& settings, std::string& error) {
  for (int p = 1; p <= settings.players; ++p) {
    bool found = std::any_of(settings.seats.begin(), settings.seats.end(), [p](const Seat& s) { return s.player == p; });
    if (!found) {
      error = "a tournament has nobody at the keyboard: player " + std::to_string(p) +
              " must be a computer player too (add it to --computer)";
      return false;
    }
  }
  // The reverse check: with 2 players and seats 1, 2 and 4, the first loop finds nothing amiss and
  // seat 4 is refused here.
  for (const Seat& s : settings.seats) {
    if (s.player > settings.players) {
      error = "--computer names player " + std::to_string(s.player) + ", but the tournament has " +
              std::to_string(settings.players) + " players (see --players)";
      return false;
    }
  }
  return true;
}

// Stops at the first round that fails; the standings then still hold the rounds finished before
// it.
bool playtournament(const TournamentSettings& settings, GameEntry entry, Standings& standings, bool showprogress,
                    std::string& error) {
  standings = Standings{};
  standings.wins.assign(static_cast<size_t>(settings.players), 0);
  standings.lived.assign(static_cast<size_t>(settings.players), 0.0);
  uint64_t base = settings.seeded ? settings.seed : std::random_device{}() ^ (uint64_t{std::random_device{}()} << 32);
  progress::Bar bar(settings.rounds, "rounds");
  const std::string answers = "1" + std::to_string(settings.players) + "\n" + "3" + std::to_string(settings.small) +
                              "\n" + "4" + std::to_string(settings.big) + "\n" + "8" +
                              std::to_string(settings.shape) + "\n" + "9";
  char program[] = "quarv";
  char* argv[] = {program, nullptr};
  for (unsigned long i = 0; i < settings.rounds; ++i) {
    platform::ScriptedBackend console;
    console.type(answers).type("n");
    platform::setbackend(&console);
    platform::resetinput();
    platform::setendofinput([] { throw ScriptRanOut(); });
    // Round i takes seeds 2i for the game and 2i + 1 for the computer players, so no two streams
    // share an index: the fourth round (i = 3) uses 6 and 7.
    platform::FixedSeed seeder(static_cast<uint32_t>(mixseed(base, 2 * i)));
    ComputerPlayers computers(settings.seats, mixseed(base, 2 * i + 1));
    platform::addaddon(&seeder);
    platform::addaddon(&computers);
    bool ranout = false;
    try {
      entry(1, argv);
    } catch (const ScriptRanOut&) {
      ranout = true;
    }
    // Both ways out of the game come through here, since the addons are locals of this round and
    // must be unhooked before they go.
    platform::removeaddon(&computers);
    platform::removeaddon(&seeder);
    platform::setendofinput({});
    if (ranout || console.graphicsopened != 1) {
      leaveconsole();
      error = "round " + std::to_string(i + 1) + " did not end as a round does";
      return false;
    }
    int winner = verdict(console.output);
    if (winner >= 1 && winner <= settings.players) ++standings.wins[static_cast<size_t>(winner - 1)];
    else ++standings.nobody;
    // How long each lived, in game time: frames times the game delay.
    const Arena& seen = computers.arena();
    // Average seconds per frame: 30000 ms over 1500 frames is 0.02, so a player that died at frame
    // 500 is credited with 10 s.
    double perframe = seen.frame() ? computers.gametime() / 1000.0 / seen.frame() : 0.0;
    for (int p = 0; p < settings.players; ++p) {
      const Sighting& s = seen.player(p);
      uint32_t frames = s.alive ? seen.frame() : s.diedat;
      standings.lived[static_cast<size_t>(p)] += frames * perframe;
    }
    ++standings.rounds;
    if (showprogress) bar.update(i + 1);
  }
  bar.finish();
  leaveconsole();
  return true;
}

void printstandings(FILE* out, const TournamentSettings& settings, const Standings& standings, double seconds) {
  for (int p = 1; p <= settings.players; ++p) {
    Level level = Level::normal;
    for (const Seat& s : settings.seats) {
      if (s.player == p) level = s.level;
    }
    std::fprintf(out, "Player %d (%s): %lu wins\n", p, levelname(level), standings.wins[static_cast<size_t>(p - 1)]);
  }
  std::fprintf(out, "Nobody won: %lu\n", standings.nobody);
  std::fprintf(out, "Lived on average:");
  for (int p = 1; p <= settings.players; ++p) {
    double lived = standings.rounds ? standings.lived[static_cast<size_t>(p - 1)] / standings.rounds : 0.0;
    std::fprintf(out, "%s player %d %.1f s", p > 1 ? "," : "", p, lived);
  }
  std::fprintf(out, " of game time\n");
  std::fprintf(out, "%lu rounds, %.1f s, %.1f rounds/s\n", standings.rounds, seconds,
               seconds > 0 ? standings.rounds / seconds : 0.0);
}

}  // namespace computer
