// A joined or watching machine.  Between rounds it shows the host's console
// as the host prints it and waits for the host; a round message sets the
// game's settings to the host's and plays the round here with the host's
// seed.  Its own pace is the host's: it does not wait out the game's frame
// delay but waits, after each frame's start, for the host's keys of that
// frame, and types them into its keyboard queue.  The keys typed here are
// taken and sent to the host, to be played D frames later everywhere.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "addon.h"
#include "lockstep.h"
#include "session.h"
#include "transport.h"

namespace net {

class JoinSession : public Session {
 public:
  explicit JoinSession(const JoinOptions& options) : options(options) {}
  ~JoinSession() override { net.stop(); }
  JoinOptions options;

  // Connects and waits for the host's welcome: 0 when in, otherwise the
  // exit status after saying why not on stderr.
  int enter();
  // Between rounds: the host's console, its rounds, its end.  Returns the
  // exit status.
  int run();
  // Messages from the host that did not decode, or that a host never sends.
  unsigned malformed();
  unsigned unexpected();

  // The network thread's side.
  void connected(ENetPeer* peer, uint32_t data) override;
  void disconnected(ENetPeer* peer, uint32_t data) override;
  void received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) override;
  void tick(Clock::time_point now) override;

  // The game's side.
  bool typed(int16_t key) override;
  bool wait(uint16_t ms) override;
  void waited(uint16_t ms) override;
  void graphics(bool open) override;
  bool seed(uint32_t& seed) override;
  // The host's keys keep coming while it is there, whatever this keyboard does.
  bool typing() override;

  // At exit: the host is told at once that this machine has gone.
  void finish() override;

 private:
  // Shared with the network thread (under net.mutex).
  std::deque<Message> inbox;  // the host's messages, in the order sent
  bool isconnected = false, welcomed = false, lost = false;
  uint32_t farewell = 0;
  Clock::time_point heard;
  unsigned malformedcount = 0, unexpectedcount = 0;

  // The game's thread only.
  bool inround = false, roundended = false, graphicsopen = false, ending = false;
  uint32_t frame = 0;
  uint8_t delay = 1, roundnumber = 0;
  uint32_t roundseed = 0;
  unsigned rounds = 0;
  std::vector<uint8_t> batch;  // typed since the last frame began
  uint8_t keymap[256] = {};
  RoundFigures figures;

  void showconsole(const Message& m);
  void makekeymap();
  bool playround(const Message& m);
  int leave(const char* text, int status);
  [[noreturn]] void outofstep(uint32_t at);
  int gone();
};

}  // namespace net
