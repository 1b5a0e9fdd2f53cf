/*
 * Runs one ENet host on a thread of its own. listen() or connect() creates the host, start()
 * launches the loop that passes network events and a regular tick to the handler, and stop() ends
 * it. The mutex guards the host and whatever the handler shares with the game's thread, and
 * `changed` is signalled after each pass so that waiting code can look again.
 */
#include "transport.h"

#include <pthread.h>

#include <csignal>

#include "addon.h"

namespace net {

namespace {

const Clock::time_point started = Clock::now();

// ENet's own give-up: later than our 5 seconds of silence, so that a link
// that loses many datagrams in a row is not cut by ENet before we judge it.
constexpr enet_uint32 TIMEOUTLIMIT = 64, TIMEOUTMIN = 8000, TIMEOUTMAX = 15000;

}  // namespace

uint32_t microseconds() {
  // The 32-bit count wraps after about 71 minutes; unsigned subtraction of two readings still
  // gives the right difference across one wrap.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
}

Transport::~Transport() {
  // The thread uses the host, so it has to be joined before the host is destroyed.
  stop();
  if (host) enet_host_destroy(host);
}

bool Transport::init(std::string& error) {
  // The static runs enet_initialize once per process and keeps its result, so a failed start stays
  // failed for later calls.
  static bool ready = enet_initialize() == 0;
  if (!ready) error = "the network library could not start";
  return ready;
}

bool Transport::listen(uint16_t port, size_t peers, std::string& error) {
  if (!init(error)) return false;
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = port;
  host = enet_host_create(&address, peers, CHANNELS, 0, 0);
  if (!host) {
    error = "cannot use UDP port " + std::to_string(port) + " (is another game there?)";
    return false;
  }
  // Both ends must set the same checksum, or ENet drops the other's datagrams; connect() sets it
  // too.
  host->checksum = enet_crc32;
  host->maximumPacketSize = MAXMESSAGE;
  return true;
}

bool Transport::connect(const std::string& name, uint16_t port, uint32_t data, std::string& error) {
  if (!init(error)) return false;
  ENetAddress address;
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    error = "cannot find the host '" + name + "'";
    return false;
  }
  address.port = port;
  host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (!host) {
    error = "cannot open a UDP socket";
    return false;
  }
  host->checksum = enet_crc32;
  host->maximumPacketSize = MAXMESSAGE;
  peer = enet_host_connect(host, &address, CHANNELS, data);
  if (!peer) {
    error = "cannot start a connection";
    return false;
  }
  enet_peer_timeout(peer, TIMEOUTLIMIT, TIMEOUTMIN, TIMEOUTMAX);
  // Sends the connection request now, before start() has a thread servicing the host.
  enet_host_flush(host);
  return true;
}

uint16_t Transport::port() const {
  ENetAddress address{};
  if (!host || enet_socket_get_address(host->socket, &address) != 0) return 0;
  return address.port;
}

void Transport::start(Handler* h) {
  // Handler and flag are set before the thread exists, so it sees both from its first pass. The
  // host must already be created, as run() uses it unchecked.
  handler = h;
  stopping = false;
  // Signals are the game's: the thread is started with every one blocked,
  // so that the game's thread is the one they reach.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Transport::stop() {
  {
    // The lock is released before the join, because run() needs it to see the flag. A caller
    // holding the mutex would wait forever. A second call finds nothing to join.
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  if (thread.joinable()) thread.join();
}

void Transport::run() {
  for (;;) {
    {
      // Handler calls happen with this mutex held, so a handler must not lock it again.
      std::lock_guard<std::mutex> lock(mutex);
      if (stopping) return;
      ENetEvent event;
      // A socket error (say, an ICMP answer to a machine that has gone)
      // is not the end of the other connections: service goes on.
      while (enet_host_service(host, &event, 0) > 0) {
        switch (event.type) {
          case ENET_EVENT_TYPE_CONNECT:
            enet_peer_timeout(event.peer, TIMEOUTLIMIT, TIMEOUTMIN, TIMEOUTMAX);
            handler->connected(event.peer, event.data);
            break;
          case ENET_EVENT_TYPE_DISCONNECT:
            handler->disconnected(event.peer, event.data);
            break;
          case ENET_EVENT_TYPE_RECEIVE:
            handler->received(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
            // The packet's bytes are gone after this, so received() has to copy what it wants to
            // keep.
            enet_packet_destroy(event.packet);
            break;
          default:
            break;
        }
      }
      handler->tick(Clock::now());
    }
    changed.notify_all();
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    // Waits without the mutex, which gives the game's thread its turn. The 5 ms limit keeps tick()
    // coming when the network is silent.
    enet_socket_wait(host->socket, &condition, 5);
  }
}

void Transport::send(ENetPeer* to, const Message& message) { send(std::vector<ENetPeer*>{to}, message); }

// Takes no lock itself: once the thread runs, the caller must hold the mutex, as handlers already
// do.
void Transport::send(const std::vector<ENetPeer*>& peers, const Message& message) {
  std::vector<uint8_t> bytes = encode(message);
  bool probe = message.kind == Kind::ping || message.kind == Kind::pong;
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), probe ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return;
  for (ENetPeer* to : peers) {
    // One packet serves all the peers; ENet counts a reference for each queue that takes it and
    // frees it after the last. Peers not fully connected are passed over.
    if (to && to->state == ENET_PEER_STATE_CONNECTED) enet_peer_send(to, probe ? PROBECHANNEL : GAMECHANNEL, packet);
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);  // nobody took it
  enet_host_flush(host);
}

uint64_t Transport::bytessent() const { return host ? host->totalSentData : 0; }
uint64_t Transport::bytesreceived() const { return host ? host->totalReceivedData : 0; }

void Transport::pumpwindow(std::unique_lock<std::mutex>& lock) {
  // Unlocked while window events are handled, so the network thread can go on. Shared state may
  // have changed by the return, and the caller must check it again.
  lock.unlock();
  platform::pollevents();
  lock.lock();
}

}  // namespace net
