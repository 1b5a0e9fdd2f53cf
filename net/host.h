// The host's session.  The host's game runs as it always does; the session
// learns that a round starts when the game seeds it, tells every machine
// the round's settings and seed, and from then on counts the game's waits
// as frames.  After the wait of frame F it gathers the keys of frame F
// (its own, typed D frames earlier, then each joined machine's in the
// order they joined), waiting for a machine's keys when they are late,
// sends them to every machine and types them into its own keyboard queue,
// where the game reads them as that frame's keys.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addon.h"
#include "lockstep.h"
#include "session.h"
#include "transport.h"

namespace net {

struct Machine {
  unsigned number = 0;
  ENetPeer* peer = nullptr;
  bool watching = false;
  bool gone = false;
  Clock::time_point heard;
  std::deque<double> rtts;  // ms, the latest last
  // The round: whether it takes part, and its keys that have come.
  bool inround = false;
  bool played = false;  // took part in the round that has just ended
  uint32_t nextinput = 0;
  std::map<uint32_t, std::vector<uint8_t>> inputs;
};

class HostSession : public Session {
 public:
  explicit HostSession(const HostOptions& options) : options(options) {}
  ~HostSession() override { net.stop(); }
  HostOptions options;

  // What has come from the other machines and was not taken: messages that
  // do not decode, messages that are not for this moment or not for the
  // host, and connections that were refused.
  struct Counts {
    unsigned malformed = 0, unexpected = 0, refused = 0;
  };
  Counts counts();
  // "Joined: 2 machines, 1 watching"
  std::string joinedline();

  // The network thread's side.
  void connected(ENetPeer* peer, uint32_t data) override;
  void disconnected(ENetPeer* peer, uint32_t data) override;
  void received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) override;
  void tick(Clock::time_point now) override;

  // The game's side.
  bool typed(int16_t key) override;
  void waited(uint16_t ms) override;
  void graphics(bool open) override;
  bool seed(uint32_t& seed) override;
  void console(const char* text, size_t length) override;
  void consolecleared() override;
  // While a machine that plays this round is there, its keys still come.
  bool typing() override;

  // At exit: the other machines are told that the game is over, and the
  // connections are closed once all that was sent has arrived (at most a
  // second).  The window is not touched any more: the program is ending.
  void finish() override;

 private:
  // Shared with the network thread (under net.mutex).
  std::vector<std::unique_ptr<Machine>> machines;  // in the order they joined
  unsigned joins = 0;
  uint32_t probes = 0;
  Clock::time_point lastprobe;
  std::string screen;  // the console since it was last cleared
  Counts counted;
  unsigned left = 0;  // machines of this round that left during it
  uint8_t roundnumber = 0;
  std::map<uint32_t, uint32_t> ownhashes;
  std::map<uint32_t, std::vector<uint32_t>> theirhashes;
  bool stopped = false;
  uint32_t stopframe = 0;

  // The game's thread only.
  bool graphicsopen = false, inround = false, justclosed = false;
  bool playbacknext = false, scorepending = false, ending = false;
  unsigned leftreport = 0;
  unsigned rounds = 0;
  uint32_t frame = 0;
  uint8_t delay = 1;
  double rtt = 0;
  std::vector<uint8_t> localbatch;                    // typed since the last frame began
  std::map<uint32_t, std::vector<uint8_t>> hostkeys;  // this machine's keys by the frame they play in
  RoundFigures figures;

  void sendconsole(const std::vector<ENetPeer*>& to, const std::string& text);
  std::vector<ENetPeer*> peers(bool roundonly);  // the machines there (of this round)
  void leave(Machine* m);
  void drop(Machine* m);
  void takeinput(Machine* m, const Message& msg);
  void stop(uint32_t at);
  void ownhash(uint32_t at, uint32_t hash);
  void theirhash(uint32_t at, uint32_t hash);
  uint8_t choosedelay();
  void startround(uint32_t seed);
  void step(uint16_t ms);
  void endround();
  void checkstop();
};

}  // namespace net
