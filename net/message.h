// The messages that machines of one game send each other, and their bytes.
//
// The host sends the console, the rounds and the frames; a joined or
// watching machine sends its keys, its picture's hash and, should it ever
// see one, its out-of-step report.  Every message is one ENet packet: a kind
// byte, then the kind's fields in network byte order, nothing after them.
// Channel 0 is reliable and sequenced and carries the game; channel 1 is
// unreliable and carries only the round-trip probes.
//
// decode() is the one door for bytes from the network: it takes a message
// only when it is whole, of a known kind, exactly as long as its kind says
// and every field lies in the range the game itself keeps to.  Anything else
// is refused, so that no value from another machine reaches the game
// unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

// Raised whenever a message changes its bytes or its meaning; machines of
// different versions refuse each other when they connect.
constexpr uint16_t VERSION = 1;
constexpr uint16_t DEFAULTPORT = 7257;

constexpr uint8_t GAMECHANNEL = 0;
constexpr uint8_t PROBECHANNEL = 1;
constexpr size_t CHANNELS = 2;

constexpr size_t MAXMESSAGE = 8192;   // bytes of one encoded message
constexpr size_t MAXCONSOLE = 4096;   // console bytes in one message
constexpr size_t MAXMACHINEKEYS = 64; // keys one machine sends for one frame
constexpr size_t MAXFRAMEKEYS = 256;  // keys of one frame, all machines together
constexpr uint8_t MAXDELAY = 64;      // input delay in frames
constexpr uint32_t HASHEVERY = 32;    // frames between two pictures compared

enum class Kind : uint8_t {
  // host to machine, channel 0
  welcome = 1,  // value: the machine's number
  console = 2,  // text: console output as the host printed it
  clear = 3,    // the host's console was cleared
  round = 4,    // a round starts: round, value (the seed), delay, settings
  roundend = 5, // frame: the round's last frame
  frame = 6,    // frame, keys: every machine's keys of that frame, in order
  stop = 7,     // frame: a machine is out of step; the game is over
  end = 8,      // the host ended the game
  // machine to host, channel 0
  input = 16,     // round, frame, keys: this machine's keys for that frame
  hash = 17,      // round, frame, value: the picture's hash before that frame
  outofstep = 18, // frame: this machine's picture or round differs from the host's
  // either way, channel 1
  ping = 32,  // frame: a number, value: the sender's clock in microseconds
  pong = 33,  // the ping's fields sent back
};

// The settings of a round, as the host's menu and match left them.
struct Settings {
  int16_t players = 2;
  int16_t delaytime = 7;
  int16_t explochance = 500;
  int16_t bigexplochance = 7000;
  int16_t explosiontype = 0;
  int16_t penalize[4] = {0, 0, 0, 0};  // the menu's copy of the handicaps
  int16_t penalty[4] = {0, 0, 0, 0};   // the players' own copy
  bool operator==(const Settings&) const = default;
};

struct Message {
  Kind kind = Kind::clear;
  uint32_t frame = 0;
  uint32_t value = 0;
  uint8_t round = 0;  // the round's number, counted modulo 256
  uint8_t delay = 0;
  Settings settings;
  std::vector<uint8_t> keys;
  std::string text;
  bool operator==(const Message&) const = default;
};

std::vector<uint8_t> encode(const Message& message);
// True, and `message` set, only for a whole, well-formed message.
bool decode(const uint8_t* data, size_t size, Message& message);

// Which way a kind travels.
bool fromhost(Kind kind);
bool tohost(Kind kind);

// ENet's connect data: what a machine says of itself when it connects.
enum class Role : uint8_t { play = 1, watch = 2 };
uint32_t hellodata(Role role, uint16_t version = VERSION);
// False when the data is not a game's; otherwise its version and role.
bool readhello(uint32_t data, uint16_t& version, Role& role);

// ENet's disconnect data: why the host let a machine go.
enum class Reason : uint8_t { none = 0, version = 1, full = 2, notagame = 3, dropped = 4, ended = 5, stopped = 6 };
uint32_t farewelldata(Reason reason, uint16_t version = VERSION);
Reason readfarewell(uint32_t data, uint16_t& version);

}  // namespace net
