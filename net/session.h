// Play across machines: one machine hosts the game (its menu, its match,
// its keyboard), others join it to play or to watch.  Every machine runs
// the same rounds in lockstep: the host sends each round's settings and
// seed, and in every frame every playing machine's keys, which every
// machine then hands to its players in the same order.  How it works, the
// messages and what each fault does: docs/NETWORK.md.
//
// The session meets the game where a person does (platform/addon.h): it
// takes the keys typed during a round and types the agreed ones, it sees
// the console and the waits.  Only a joined machine's round is started by
// the session itself, with the game's own startup(), game() and closedown().
#pragma once

#include <cstdint>
#include <string>

#include "message.h"

namespace net {

struct HostOptions {
  uint16_t port = DEFAULTPORT;  // 0: any free port
  bool seeded = false;          // every round from `seed`, instead of the clock
  uint32_t seed = 0;
};

// Opens the game to other machines and adds the host's session as an
// add-on; add it after every other add-on, so that keys typed by them reach
// it as a person's do.  Prints the port on stderr.  False, with the reason,
// when the port cannot be had.  The session ends at exit, telling the
// other machines that the host ended the game.
bool host(const HostOptions& options, std::string& error);

struct JoinOptions {
  std::string name;  // the host's name or IPv4 address
  uint16_t port = DEFAULTPORT;
  bool watching = false;
  int16_t as = 1;          // player 1's keys are sent as this player's
  std::string recordname;  // record every round here (with its extension), or nothing
};

// Joins the game at name:port and plays or watches its rounds until the
// host ends it; returns the program's exit status.
int join(const JoinOptions& options);

// "name" or "name:port"; false for an empty name or a port outside 1..65535.
bool parseaddress(const std::string& text, std::string& name, uint16_t& port);

}  // namespace net
