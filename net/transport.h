// One ENet host and the thread that services it.
//
// The game has one thread and often sits in a wait of its own (a person
// reading the menu, the pause after a round), and nobody would then answer
// the other machines: ENet's acknowledgements and our round-trip probes
// would stop and the connections would time out.  So a thread of the
// network's own keeps the socket serviced all the time; it never touches
// the game or the platform.  Everything it shares with the game's thread is
// guarded by `mutex`: the handler's callbacks run with it held, and the game
// thread takes it before it reads what they left or sends anything.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "message.h"

namespace net {

using Clock = std::chrono::steady_clock;

// Microseconds on a clock of the process's own, for the probes; it wraps
// after 71 minutes, so only differences mean anything.
uint32_t microseconds();

class Transport {
 public:
  // Called on the network thread, with `mutex` held.
  struct Handler {
    virtual ~Handler() = default;
    virtual void connected(ENetPeer* peer, uint32_t data) = 0;
    virtual void disconnected(ENetPeer* peer, uint32_t data) = 0;
    virtual void received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) = 0;
    // After every round of servicing, at least every few milliseconds.
    virtual void tick(Clock::time_point now) = 0;
  };

  ~Transport();

  // A host for up to `peers` machines on `port` (0: any free port).
  bool listen(uint16_t port, size_t peers, std::string& error);
  // A host of one peer, connecting to name:port with the connect data.
  bool connect(const std::string& name, uint16_t port, uint32_t data, std::string& error);
  uint16_t port() const;

  void start(Handler* handler);
  // Stops the thread; the ENet host stays until destruction.
  void stop();

  // With `mutex` held.  Sends at once (the packet is flushed); to several
  // machines, the message is encoded once and its one packet shared.
  // Machines not connected (any more) are passed over.
  void send(ENetPeer* peer, const Message& message);
  void send(const std::vector<ENetPeer*>& peers, const Message& message);
  ENetPeer* server() const { return peer; }
  // Bytes sent and received through the socket so far, ENet's headers
  // and acknowledgements included.
  uint64_t bytessent() const;
  uint64_t bytesreceived() const;

  // Waits, `lock` on `mutex` held, until ready() holds, or until the
  // deadline has passed (false).  The lock is let go while waiting, and
  // every few milliseconds the window's events are taken
  // (platform::pollevents), so that the window stays alive and keys typed
  // meanwhile arrive.
  template <class Ready>
  bool waitfor(std::unique_lock<std::mutex>& lock, Ready ready, Clock::time_point deadline = Clock::time_point::max());

  std::mutex mutex;
  std::condition_variable changed;

 private:
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;  // the server, for a machine that connected
  Handler* handler = nullptr;
  std::thread thread;
  bool stopping = false;
  bool initialized = false;
  void run();
  bool init(std::string& error);
  void pumpwindow(std::unique_lock<std::mutex>& lock);
};

template <class Ready>
bool Transport::waitfor(std::unique_lock<std::mutex>& lock, Ready ready, Clock::time_point deadline) {
  using namespace std::chrono_literals;
  for (;;) {
    if (ready()) return true;
    auto now = Clock::now();
    if (now >= deadline) return false;
    auto slice = deadline - now < 10ms ? deadline - now : Clock::duration(10ms);
    changed.wait_for(lock, slice);
    if (ready()) return true;
    pumpwindow(lock);
  }
}

}  // namespace net
