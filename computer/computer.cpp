#include "computer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace computer {

namespace {

// What the options menu prints before it asks for a record to play back,
// and its line with the shape of the explosions.
const char PLAYBACKQUESTION[] = "Enter record name to play";
const char SHAPELINE[] = "Change type of explosion";
const char CURRENTLY[] = "(currently ";

// The console is kept from its last clearing, up to this much.
constexpr size_t KEPT = 8192;

}  // namespace

bool parseseats(const char* text, std::vector<Seat>& seats, std::string& error) {
  seats.clear();
  std::string list = text ? text : "";
  if (list.empty()) {
    error = "an empty list";
    return false;
  }
  size_t at = 0;
  for (;;) {
    size_t comma = list.find(',', at);
    std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    size_t colon = item.find(':');
    std::string number = item.substr(0, colon);
    if (number.size() != 1 || number[0] < '1' || number[0] > '4') {
      error = item.empty() ? "an empty entry" : "'" + number + "' is not a player from 1 to 4";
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
  for (Bot& b : bots) b.newround();
  elapsed = 0;
}

void ComputerPlayers::waited(uint16_t ms) {
  if (!inround) return;
  auto start = std::chrono::steady_clock::now();
  bool frame = view.look(platform::screenpixels(), ms);
  if (view.falsestart()) {
    for (Bot& b : bots) b.newround();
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
  said.append(text, length);
  // The options menu shows the shape every explosion takes.
  size_t line = said.rfind(SHAPELINE);
  if (line != std::string::npos) {
    size_t open = said.find(CURRENTLY, line);
    size_t end = said.find('\n', line);
    if (open != std::string::npos && end != std::string::npos && open < end) {
      int shape = std::atoi(said.c_str() + open + std::strlen(CURRENTLY));
      if (shape >= 0 && shape <= 6) view.setshape(shape);
    }
  }
  if (said.size() > KEPT) said.erase(0, said.size() - KEPT / 2);
}

void ComputerPlayers::consolecleared() { said.clear(); }

}  // namespace computer
