/*
 * Plays the host's game on a joined machine by working through the host's messages in the order
 * they came. The network thread answers probes and queues everything else in the inbox; the game's
 * thread takes messages out, in run() between rounds and in waited() during one, so the two share
 * state under net.mutex. A round message makes run() play a whole round, in which each wait sends
 * this machine's keys ahead and then blocks until the host's keys for that frame arrive. Any
 * disagreement about frames ends the program.
 */
#include "join.h"

#include <cstdlib>
#include <memory>

#include "PLAYER.h"
#include "QUARV2SW.h"
#include "platform.h"

namespace net {

namespace {

using namespace std::chrono_literals;

constexpr auto SILENCE = 5s;            // the host not heard from this long is gone
constexpr auto CONNECTING = 5s;         // the host must answer within this
constexpr size_t MAXWAITING = 1 << 16;  // messages not yet played

}  // namespace

unsigned JoinSession::malformed() {
  std::lock_guard<std::mutex> lock(net.mutex);
  return malformedcount;
}

unsigned JoinSession::unexpected() {
  std::lock_guard<std::mutex> lock(net.mutex);
  return unexpectedcount;
}

// ---------------------------------------------------------------- the network thread

void JoinSession::connected(ENetPeer*, uint32_t) {
  isconnected = true;
  heard = Clock::now();
}

void JoinSession::disconnected(ENetPeer*, uint32_t data) {
  // The inbox is left alone: run() and waited() look at the queue before they act on the loss, so
  // what the host sent before it went is still played.
  lost = true;
  farewell = data;
}

void JoinSession::received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) {
  Message m;
  if (!decode(data, size, m)) {
    ++malformedcount;
    return;
  }
  heard = Clock::now();
  bool probe = m.kind == Kind::ping || m.kind == Kind::pong;
  // Probes must come on the probe channel and everything else off it. A pong is refused even
  // there, since this side sends no pings.
  if (probe != (channel == PROBECHANNEL) || !(probe || fromhost(m.kind)) || m.kind == Kind::pong) {
    ++unexpectedcount;
    return;
  }
  if (m.kind == Kind::ping) {
    // The ping goes back with its value untouched, because the host subtracts that value from its
    // own clock to get the round trip.
    m.kind = Kind::pong;
    net.send(peer, m);
  } else if (m.kind == Kind::welcome) {
    if (welcomed) ++unexpectedcount;
    welcomed = true;
  } else if (!welcomed || inbox.size() >= MAXWAITING) {
    ++unexpectedcount;
  } else {
    inbox.push_back(std::move(m));
  }
}

void JoinSession::tick(Clock::time_point now) {
  // Until the connection stands, the time limit in enter() applies instead.
  if (isconnected && !lost && now - heard > SILENCE) {
    lost = true;
    farewell = 0;
  }
}

// ---------------------------------------------------------------- the game's thread

int JoinSession::enter() {
  std::string error;
  std::string where = options.name + ":" + std::to_string(options.port);
  if (!net.connect(options.name, options.port, hellodata(options.watching ? Role::watch : Role::play), error)) {
    std::fprintf(stderr, "quarv: %s\n", error.c_str());
    return 1;
  }
  net.start(this);
  std::unique_lock<std::mutex> lock(net.mutex);
  // Being connected is not enough: the host refuses a machine by disconnecting it with a reason,
  // so only the welcome or the loss settles the matter.
  net.waitfor(lock, [&] { return welcomed || lost; }, Clock::now() + CONNECTING);
  if (welcomed && !lost) return 0;
  uint16_t version = 0;
  Reason why = lost ? readfarewell(farewell, version) : Reason::none;
  if (!lost) {
    std::fprintf(stderr, "quarv: no game answered at %s within 5 seconds\n", where.c_str());
  } else if (why == Reason::version) {
    std::fprintf(stderr,
                 "quarv: the game at %s plays network version %u, this machine version %u: both need the same "
                 "quarv\n",
                 where.c_str(), version, VERSION);
  } else if (why == Reason::full) {
    std::fprintf(stderr, "quarv: four machines play at %s already; quarv --watch %s watches the game\n",
                 where.c_str(), where.c_str());
  } else {
    std::fprintf(stderr, "quarv: the game at %s did not let this machine in\n", where.c_str());
  }
  return 1;
}

int JoinSession::run() {
  for (;;) {
    Message m;
    {
      std::unique_lock<std::mutex> lock(net.mutex);
      net.waitfor(lock, [&] { return !inbox.empty() || lost; });
      if (inbox.empty()) {
        lock.unlock();
        return gone();
      }
      // The message is moved out and the lock given up before it is played. playround() runs a
      // whole round, and waited() and malformed() take the same mutex, which is not recursive.
      m = std::move(inbox.front());
      inbox.pop_front();
    }
    switch (m.kind) {
      case Kind::console:
      case Kind::clear:
        showconsole(m);
        break;
      case Kind::round:
        if (!playround(m)) return leave("Problem with graphics.", 1);
        break;
      case Kind::roundend:
        // The host's round must have ended on the same frame as the one played here. Clearing the
        // flag makes a second round end without a round count as out of step.
        if (!roundended || m.frame != frame) outofstep(frame);
        roundended = false;
        break;
      case Kind::frame:  // the host's round went on after this one had ended
        // The first frame the host played that this machine did not. outofstep() exits the
        // program, so neither this case nor the next needs a break.
        outofstep(frame + 1);
      case Kind::stop:
        outofstep(m.frame);
      case Kind::end:
        return leave("\nThe host ended the game.\n", 0);
      default:
        break;
    }
  }
}

bool JoinSession::typed(int16_t key) {
  if (!inround || ending) return false;
  // The key is only collected here; it plays when the host sends it back in a frame's keys. A
  // watcher's keys are dropped, and the range check also keeps the index within keymap.
  if (!options.watching && key >= 0 && key <= 255 && batch.size() < MAXMACHINEKEYS) batch.push_back(keymap[key]);
  return true;
}

// In a round this machine keeps the host's pace, not its own.
bool JoinSession::wait(uint16_t) { return inround && !ending; }

void JoinSession::waited(uint16_t ms) {
  if (!inround || ending) return;
  ++frame;
  if (frame == 1) makekeymap();  // the players have their keys by now
  figures.frame(ms, static_cast<uint16_t>(delaytime));
  Message m;
  {
    std::unique_lock<std::mutex> lock(net.mutex);
    if (!options.watching) {
      Message in;
      in.kind = Kind::input;
      in.round = roundnumber;
      // With a delay of 3, the keys sent after frame 1 are for frame 4, which is the first the
      // host expects (delay + 1). An empty batch is sent too, because the host takes the frames
      // strictly in order and waits for each.
      in.frame = frame + delay;
      in.keys = batch;
      net.send(net.server(), in);
    }
    batch.clear();
    // The host takes its hash at the same point, after the wait and before the frame's keys are
    // posted, so the two pictures can be compared.
    if (frame % HASHEVERY == 0) {
      Message h;
      h.kind = Kind::hash;
      h.round = roundnumber;
      h.frame = frame;
      h.value = picturehash();
      net.send(net.server(), h);
    }
    // Whatever the host prints meanwhile is printed here too; the next of
    // the round's own messages must be this frame's keys.
    for (;;) {
      net.waitfor(lock, [&] { return !inbox.empty() || lost; });
      if (inbox.empty()) {
        lock.unlock();
        std::exit(gone());
      }
      m = std::move(inbox.front());
      inbox.pop_front();
      if (m.kind != Kind::console && m.kind != Kind::clear) break;
      // Printing happens without the lock, so the network thread can go on queueing; m is already
      // out of the inbox.
      lock.unlock();
      showconsole(m);
      lock.lock();
    }
  }
  if (m.kind == Kind::frame && m.frame == frame) {
    for (uint8_t k : m.keys) platform::postkey(k);
    return;
  }
  if (m.kind == Kind::end) std::exit(leave("\nThe host ended the game.\n", 0));
  // A stop names the frame where the game parted; any other message here, such as a round end or
  // another frame's keys, means it parted at this one.
  outofstep(m.kind == Kind::stop ? m.frame : frame);
}

void JoinSession::graphics(bool open) { graphicsopen = open; }

bool JoinSession::seed(uint32_t& seed) {
  if (!inround) return false;
  seed = roundseed;
  return true;
}

bool JoinSession::typing() {
  std::lock_guard<std::mutex> lock(net.mutex);
  return !lost;
}

void JoinSession::finish() {
  // Set first, so that the typed, wait and waited hooks no longer act for the round.
  ending = true;
  std::unique_lock<std::mutex> lock(net.mutex);
  if (ENetPeer* server = net.server(); server && server->state == ENET_PEER_STATE_CONNECTED && !lost) {
    // ENet disconnects only after the packets already queued have gone out, so a last out-of-step
    // report still reaches the host. The wait for that is at most a second.
    enet_peer_disconnect_later(server, 0);
    net.changed.wait_until(lock, Clock::now() + 1s, [&] { return lost; });
  }
  lock.unlock();
  net.stop();
}

void JoinSession::showconsole(const Message& m) {
  if (m.kind == Kind::clear) {
    platform::clearscreen();
  } else {
    platform::consolewrite(m.text.data(), m.text.size());
  }
}

// Player 1's keys as the chosen player's, every other key as typed.
void JoinSession::makekeymap() {
  // Starting from the identity leaves the chosen player's own keys working beside player 1's,
  // unless the two sets overlap. With options.as at 3, player 1's up key becomes that of
  // player[2].
  for (int k = 0; k < 256; ++k) keymap[k] = static_cast<uint8_t>(k);
  if (options.as < 2 || options.as > 4) return;
  const PlayerClass& from = player[0];
  const PlayerClass& to = player[options.as - 1];
  const int16_t f[6] = {from.up, from.down, from.left, from.right, from.turbo, from.slow};
  const int16_t t[6] = {to.up, to.down, to.left, to.right, to.turbo, to.slow};
  for (int i = 0; i < 6; ++i)
    if (f[i] >= 0 && f[i] <= 255 && t[i] >= 0 && t[i] <= 255) keymap[f[i]] = static_cast<uint8_t>(t[i]);
}

// The host's settings, and the round played here with its seed.
bool JoinSession::playround(const Message& m) {
  // These overwrite the game's own globals before startup(), since both machines must work the
  // round out from the same values.
  const Settings& s = m.settings;
  players = s.players;
  delaytime = s.delaytime;
  explochance = s.explochance;
  bigexplochance = s.bigexplochance;
  explosiontype = s.explosiontype;
  for (int i = 0; i < 4; ++i) {
    penalize[i] = s.penalize[i];
    player[i].speedup(s.penalty[i]);
  }
  recording = options.recordname.empty() ? 0 : 1;
  if (recording) std::snprintf(recordname, sizeof recordname, "%s", options.recordname.c_str());
  delay = m.delay;
  roundnumber = m.round;
  roundseed = m.value;
  ++rounds;
  frame = 0;
  batch.clear();
  for (int k = 0; k < 256; ++k) keymap[k] = static_cast<uint8_t>(k);
  figures.start(net);
  // Set before startup(), so that a seed asked for from there on is the host's and waits count as
  // frames.
  inround = true;
  if (!startup()) {
    inround = false;
    return false;
  }
  game();
  closedown();
  inround = false;
  roundended = true;
  // The -1 stands where the host gives its round trip; this side measures none.
  figures.finish(net, options.watching ? "watcher" : "machine", rounds, delay, -1, 1, malformed(), unexpected());
  if (recordfailed) std::fprintf(stderr, "quarv: could not write the record %s\n", recordname);
  return true;
}

// Says why the game ends here, as the game says its own faults: on the
// text console, for two seconds.
int JoinSession::leave(const char* text, int status) {
  // Must come before the delay below: with it set, waited() returns at once instead of waiting for
  // a frame from the host.
  ending = true;
  if (graphicsopen) platform::closegraphics();
  platform::print("%s", text);
  platform::delay(2000);
  return status;
}

void JoinSession::outofstep(uint32_t at) {
  {
    std::lock_guard<std::mutex> lock(net.mutex);
    Message o;
    o.kind = Kind::outofstep;
    o.frame = at;
    // The host answers this report by stopping every machine at the given frame.
    net.send(net.server(), o);
  }
  char text[80];
  std::snprintf(text, sizeof text, "\nOut of step with the host at frame %u.\n", at);
  std::exit(leave(text, 1));
}

// The connection is over without the host's word that the game ended.
int JoinSession::gone() {
  uint16_t version;
  switch (readfarewell(farewell, version)) {
    case Reason::ended:
      return leave("\nThe host ended the game.\n", 0);
    case Reason::dropped:
      return leave("\nThe host dropped this machine: its keys had not come for 5 seconds.\n", 1);
    default:
      return leave("\nLost the connection to the host.\n", 1);
  }
}

int join(const JoinOptions& options) {
  auto session = std::make_unique<JoinSession>(options);
  // On failure the session is destroyed here and the status becomes the caller's result; it is
  // adopted only once the host has let this machine in.
  if (int status = session->enter()) return status;
  JoinSession* joined = session.release();  // lives to the end of the program
  adopt(joined);
  return joined->run();
}

bool parseaddress(const std::string& text, std::string& name, uint16_t& port) {
  // The last colon divides name from port: "den:7000" gives "den" and 7000, and "den" alone gets
  // DEFAULTPORT. Both outputs may be written even when the result is false.
  size_t colon = text.rfind(':');
  name = text.substr(0, colon);
  port = DEFAULTPORT;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    // At most five digits keep stoul from overflowing; 99999 passes here and fails the range
    // check.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    unsigned long p = std::stoul(digits);
    if (p < 1 || p > 65535) return false;
    port = static_cast<uint16_t>(p);
  }
  return !name.empty();
}

}  // namespace net
