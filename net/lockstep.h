// What the host and the other machines of a game do alike: hash the
// picture, count a round's frames and keep its figures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "addon.h"
#include "transport.h"

namespace net {

// The host's session or a joined machine's: an add-on of the game and the
// handler of the network thread's events.
// Each stops `net` in its own destructor, before the thread's handler goes.
class Session : public platform::Addon, public Transport::Handler {
 public:
  Transport net;
  // At exit: tells the other side, closes the connections, stops the thread.
  virtual void finish() = 0;
};

// Makes `session` the program's: it is added as the last add-on and
// finished at exit, whichever way the program ends (std::exit included).
void adopt(Session* session);

// The picture as it stands before a frame's work, and the number of live
// explosions (the game's own count: two rounds whose pictures agree may
// still differ in an explosion that has not drawn anything yet).
uint32_t picturehash();

// The frame periods and the bytes of one round, written as one line to the
// file named by QUARV_NETLOG (for the measurements; nothing without it).
class RoundFigures {
 public:
  void start(const Transport& net);
  // A frame began (its wait is over).  Only frames that waited `ms` ==
  // the round's delay are counted, not the opening explosions' steps.
  void frame(uint16_t ms, uint16_t delaytime);
  // `rtt` below 0: this machine does not measure the round trip.
  void finish(const Transport& net, const char* who, unsigned round, unsigned delay, double rtt, unsigned machines,
              unsigned malformed, unsigned unexpected);
  // Writes one line to the log, if there is one.
  static void log(const std::string& line);

 private:
  Clock::time_point begun, last;
  bool counting = false;
  std::vector<double> periods;
  uint64_t sent = 0, received = 0;
};

}  // namespace net
