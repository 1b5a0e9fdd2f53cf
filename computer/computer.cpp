#include "computer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace computer {

namespace {

// What the options menu prints before it asks for a record to play back,
// and its line with the shape of the explosions.
const char PLAYBACKQUESTION[] = "Enter record name to play";
const char SHAPELINE[] = "Change type of explosion";
const char PENALTYLINE[] = "Change penalty for a player";
const char CURRENTLY[] = "(currently ";
// After a round: the score, then a line for each handicapped player.
const char SCORE[] = "The current score:";
const char PENALIZED[] = " is being penalized by ";

// The console is kept from its last clearing, up to this much.
constexpr size_t KEPT = 8192;

}  // namespace

bool parseseats(const char* text, std::vector<Seat>& seats, std::string& error) {
  seats.clear();
  std::string list = text ? text : "";
  if (list.empty()) {
    error = "the list is empty";
    return false;
  }
  size_t at = 0;
  for (;;) {
    size_t comma = list.find(',', at);
    std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    size_t colon = item.find(':');
    std::string number = item.substr(0, colon);
    if (number.size() != 1 || number[0] < '1' || number[0] > '4') {
      error = item.empty() ? "an entry is empty" : "'" + number + "' is not a player from 1 to 4";
      return false;
    }
    Seat seat{number[0] - '0', Level::normal};
    if (colon != std::string::npos && !parselevel(item.c_str() + colon + 1, seat.level)) {
      error = "'" + item.substr(colon + 1) + "' is not a level (easy, normal, hard or random)";
      return false;
    }
    for (const Seat& s : seats) {
      if (s.player == seat.player) {
        error = "player " + number + " is named twice";
        return false;
      }
    }
    seats.push_back(seat);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

ComputerPlayers::ComputerPlayers(const std::vector<Seat>& seats, uint64_t seed) : chance(seed) {
  bool cells = false, blasts = false;
  for (const Seat& s : seats) {
    bots.emplace_back(s.player - 1, s.level);
    cells |= s.level == Level::normal || s.level == Level::hard;
    blasts |= s.level == Level::hard;
  }
  view.setneeds(cells, blasts);
}

void ComputerPlayers::graphics(bool open) {
  if (!open) {
    inround = false;
    return;
  }
  // The menu asked for a record: this screen is its playback.
  playback = said.find(PLAYBACKQUESTION) != std::string::npos;
  inround = !playback;
  if (!inround) return;
  view.begin();
  for (Bot& b : bots) b.newround(handicaps[b.player()]);
  elapsed = 0;
}

void ComputerPlayers::waited(uint16_t ms) {
  if (!inround) return;
  auto start = std::chrono::steady_clock::now();
  bool frame = view.look(platform::screenpixels(), ms);
  if (view.falsestart()) {
    for (Bot& b : bots) b.newround(handicaps[b.player()]);
    elapsed = 0;
  }
  if (!frame) return;
  elapsed += ms;
  for (Bot& b : bots) {
    keys.clear();
    b.decide(view, planner, chance, ms, keys);
    for (int16_t k : keys) platform::typekey(k);
  }
  cost = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

void ComputerPlayers::console(const char* text, size_t length) {
  size_t from = said.size();
  said.append(text, length);
  // The options menu shows the shape every explosion takes and the
  // handicaps it set; after a round the score says who is handicapped now.
  auto setting = [&](const char* line) -> const char* {
    size_t at = said.rfind(line);
    if (at == std::string::npos) return nullptr;
    size_t open = said.find(CURRENTLY, at);
    size_t end = said.find('\n', at);
    // Only once, when the line has just been finished.
    if (open == std::string::npos || end == std::string::npos || open > end || end < from) return nullptr;
    return said.c_str() + open + std::strlen(CURRENTLY);
  };
  if (const char* shape = setting(SHAPELINE)) {
    int n = std::atoi(shape);
    if (n >= 0 && n <= 6) view.setshape(n);
  }
  if (const char* list = setting(PENALTYLINE)) {
    int p[8];
    if (std::sscanf(list, "%d:%d %d:%d %d:%d %d:%d", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]) == 8) {
      for (int i = 0; i < 4; ++i) handicaps[i] = std::max(0, p[2 * i + 1]);
    }
  }
  // The report after a round is printed a line at a time.
  std::string chunk(text, length);
  if (chunk.find(SCORE) != std::string::npos) {
    for (int& h : handicaps) h = 0;
  }
  int who = 0, units = 0;
  size_t at = chunk.find("Player ");
  if (chunk.find(PENALIZED) != std::string::npos && at != std::string::npos &&
      std::sscanf(chunk.c_str() + at, "Player %d is being penalized by %d units.", &who, &units) == 2 && who >= 1 &&
      who <= 4 && units >= 0)
    handicaps[who - 1] = units;
  if (said.size() > KEPT) said.erase(0, said.size() - KEPT / 2);
}

void ComputerPlayers::consolecleared() { said.clear(); }

bool ComputerPlayers::typing() {
  if (!inround) return false;
  if (!view.inframes()) return true;  // the openings: who plays is not known yet
  for (const Bot& b : bots) {
    const Sighting& s = view.player(b.player());
    if (s.ingame && s.alive) return true;
  }
  return false;
}

}  // namespace computer
