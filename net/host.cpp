#include "host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "PLAYER.h"
#include "QUARV2SW.h"
#include "platform.h"

namespace net {

namespace {

using namespace std::chrono_literals;

constexpr auto SILENCE = 5s;          // a machine not heard from this long is dropped
constexpr auto PROBEEVERY = 50ms;     // round-trip probes to every machine
constexpr size_t MAXPLAYING = 3;      // joined machines that play, besides the host
constexpr size_t MAXPEERS = 64;       // connections, watchers included
constexpr size_t SCREENKEPT = 16384;  // console text kept for a machine that joins
constexpr size_t RTTSAMPLES = 16;
constexpr size_t HASHESKEPT = 4096;   // machines' hashes waiting for the host's own

}  // namespace

HostSession::Counts HostSession::counts() {
  std::lock_guard<std::mutex> lock(net.mutex);
  return counted;
}

std::string HostSession::joinedline() {
  std::lock_guard<std::mutex> lock(net.mutex);
  unsigned playing = 0, watching = 0;
  for (auto& m : machines) {
    if (m->gone) continue;
    ++(m->watching ? watching : playing);
  }
  return "Joined: " + std::to_string(playing) + (playing == 1 ? " machine, " : " machines, ") +
         std::to_string(watching) + " watching";
}

// ---------------------------------------------------------------- the network thread

void HostSession::connected(ENetPeer* peer, uint32_t data) {
  uint16_t version = 0;
  Role role = Role::play;
  Reason refusal = Reason::none;
  if (!readhello(data, version, role)) {
    refusal = Reason::notagame;
  } else if (version != VERSION) {
    refusal = Reason::version;
  } else if (role == Role::play) {
    size_t playing = 0;
    for (auto& m : machines) playing += !m->gone && !m->watching;
    if (playing >= MAXPLAYING) refusal = Reason::full;
  }
  if (refusal != Reason::none) {
    ++counted.refused;
    enet_peer_disconnect(peer, farewelldata(refusal));
    return;
  }
  auto m = std::make_unique<Machine>();
  m->number = ++joins;
  m->peer = peer;
  m->watching = role == Role::watch;
  m->heard = Clock::now();
  peer->data = m.get();
  Message welcome;
  welcome.kind = Kind::welcome;
  welcome.value = m->number;
  net.send(peer, welcome);
  sendconsole({peer}, screen);  // what the host's console shows now
  machines.push_back(std::move(m));
}

void HostSession::disconnected(ENetPeer* peer, uint32_t) {
  if (Machine* m = static_cast<Machine*>(peer->data)) leave(m);
  peer->data = nullptr;
}

void HostSession::received(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size) {
  Machine* m = static_cast<Machine*>(peer->data);
  Message msg;
  if (!m) {
    ++counted.unexpected;
    return;
  }
  if (!decode(data, size, msg)) {
    ++counted.malformed;
    return;
  }
  m->heard = Clock::now();
  bool probe = msg.kind == Kind::ping || msg.kind == Kind::pong;
  if (probe != (channel == PROBECHANNEL)) {
    ++counted.unexpected;
    return;
  }
  switch (msg.kind) {
    case Kind::pong: {
      double rtt = static_cast<uint32_t>(microseconds() - msg.value) / 1000.0;
      if (rtt > 10000) {  // not a probe of ours
        ++counted.unexpected;
        return;
      }
      m->rtts.push_back(rtt);
      if (m->rtts.size() > RTTSAMPLES) m->rtts.pop_front();
      break;
    }
    case Kind::input:
      takeinput(m, msg);
      break;
    case Kind::hash:
      if (!m->inround && !m->played) {
        ++counted.unexpected;
      } else if (msg.round == roundnumber) {
        theirhash(msg.frame, msg.value);
      }
      break;
    case Kind::outofstep:
      if (m->inround || m->played) {
        stop(msg.frame);
      } else {
        ++counted.unexpected;
      }
      break;
    default:  // what only the host sends, or a probe of theirs
      ++counted.unexpected;
      break;
  }
}

void HostSession::tick(Clock::time_point now) {
  bool probe = now - lastprobe >= PROBEEVERY;
  if (probe) lastprobe = now;
  for (auto& m : machines) {
    if (m->gone) continue;
    if (now - m->heard > SILENCE) {
      drop(m.get());
      continue;
    }
    if (probe) {
      Message ping;
      ping.kind = Kind::ping;
      ping.frame = ++probes;
      ping.value = microseconds();
      net.send(m->peer, ping);
    }
  }
}

void HostSession::sendconsole(const std::vector<ENetPeer*>& to, const std::string& text) {
  Message m;
  m.kind = Kind::console;
  for (size_t at = 0; at < text.size(); at += MAXCONSOLE) {
    m.text = text.substr(at, MAXCONSOLE);
    net.send(to, m);
  }
}

std::vector<ENetPeer*> HostSession::peers(bool roundonly) {
  std::vector<ENetPeer*> to;
  for (auto& m : machines)
    if (!m->gone && (m->inround || !roundonly)) to.push_back(m->peer);
  return to;
}

// With the lock: a machine has gone, by itself or dropped.
void HostSession::leave(Machine* m) {
  if (m->gone) return;
  m->gone = true;
  if (m->inround) ++left;
  m->peer->data = nullptr;
  net.changed.notify_all();
}

void HostSession::drop(Machine* m) {
  enet_peer_disconnect(m->peer, farewelldata(Reason::dropped));
  leave(m);
}

void HostSession::takeinput(Machine* m, const Message& msg) {
  if (m->watching) {
    ++counted.unexpected;
    return;
  }
  if (msg.round != roundnumber || !m->inround) {
    // Keys for the frames after the end of the round that has just ended
    // are sent all the same; they play nowhere.
    if (!m->played || msg.round != roundnumber) ++counted.unexpected;
    return;
  }
  if (msg.frame != m->nextinput) {  // each frame's keys once, in order
    ++counted.unexpected;
    return;
  }
  ++m->nextinput;
  m->inputs[msg.frame] = msg.keys;
}

void HostSession::stop(uint32_t at) {
  if (stopped) return;
  stopped = true;
  stopframe = at;
  Message s;
  s.kind = Kind::stop;
  s.frame = at;
  net.send(peers(false), s);
  net.changed.notify_all();
}

void HostSession::ownhash(uint32_t at, uint32_t hash) {
  ownhashes[at] = hash;
  auto it = theirhashes.find(at);
  if (it == theirhashes.end()) return;
  for (uint32_t h : it->second)
    if (h != hash) stop(at);
  theirhashes.erase(it);
}

void HostSession::theirhash(uint32_t at, uint32_t hash) {
  auto it = ownhashes.find(at);
  if (it != ownhashes.end()) {
    if (it->second != hash) stop(at);
  } else if (theirhashes.size() < HASHESKEPT) {
    theirhashes[at].push_back(hash);  // this machine is ahead of the host's picture
  } else {
    ++counted.unexpected;
  }
}

// ---------------------------------------------------------------- the game's thread

bool HostSession::typed(int16_t key) {
  checkstop();
  if (!inround || ending) return false;
  // Keys are bytes on the way; the keyboard gives nothing else.
  if (key >= 0 && key <= 255 && localbatch.size() < MAXMACHINEKEYS) localbatch.push_back(static_cast<uint8_t>(key));
  return true;
}

void HostSession::waited(uint16_t ms) {
  if (ending) return;
  checkstop();
  if (inround) {
    step(ms);
  } else if (!graphicsopen && scorepending && ms == 2000) {
    // The pause after a round's report: who will play the next one.
    scorepending = false;
    platform::print("\n%s", joinedline().c_str());
  }
}

void HostSession::graphics(bool open) {
  if (ending) return;
  graphicsopen = open;
  if (open) {
    frame = 0;
  } else {
    if (inround) endround();
    justclosed = true;
  }
}

bool HostSession::seed(uint32_t& seed) {
  if (ending || !graphicsopen) return false;
  if (playbacknext) {
    // A record played back from the menu: the host's alone.
    if (!options.seeded) return false;
    seed = options.seed;
    return true;
  }
  seed = options.seeded ? options.seed : static_cast<uint32_t>(std::time(nullptr));
  startround(seed);
  return true;
}

void HostSession::console(const char* text, size_t length) {
  if (ending) return;
  std::string_view said(text, length);
  if (said.find("Enter record name to play") != std::string_view::npos) playbacknext = true;
  if (said.find("The current score:") != std::string_view::npos) scorepending = true;
  std::lock_guard<std::mutex> lock(net.mutex);
  screen.append(text, length);
  if (screen.size() > SCREENKEPT) screen.erase(0, screen.size() - SCREENKEPT);
  sendconsole(peers(false), std::string(text, length));
}

void HostSession::consolecleared() {
  if (ending) return;
  checkstop();
  playbacknext = false;
  {
    std::lock_guard<std::mutex> lock(net.mutex);
    screen.clear();
    Message clear;
    clear.kind = Kind::clear;
    net.send(peers(false), clear);
  }
  if (justclosed) {
    justclosed = false;
    for (; leftreport > 0; --leftreport) platform::print("A machine left.\n");
  } else if (!graphicsopen) {
    // The options menu is drawn next: who is there, above it.
    platform::print("%s\n\n", joinedline().c_str());
  }
}

bool HostSession::typing() {
  std::lock_guard<std::mutex> lock(net.mutex);
  return std::any_of(machines.begin(), machines.end(),
                     [](auto& m) { return m->inround && !m->watching && !m->gone; });
}

void HostSession::finish() {
  ending = true;
  std::unique_lock<std::mutex> lock(net.mutex);
  Message end;
  end.kind = Kind::end;
  for (auto& m : machines) {
    if (m->gone) continue;
    if (!stopped) net.send(m->peer, end);
    enet_peer_disconnect_later(m->peer, farewelldata(stopped ? Reason::stopped : Reason::ended));
  }
  net.changed.wait_until(lock, Clock::now() + 1s, [&] {
    return std::all_of(machines.begin(), machines.end(), [](auto& m) { return m->gone; });
  });
  lock.unlock();
  net.stop();
}

// The input delay: a key typed in one frame plays D frames later, so that a
// joined machine's keys, sent when it starts a frame (one trip behind the
// host), come back to the host before the host needs them.  A machine's
// round trip is the longest of its latest probes.
uint8_t HostSession::choosedelay() {
  rtt = 0;
  for (auto& m : machines) {
    if (m->gone || m->watching) continue;
    double worst = m->rtts.empty() ? m->peer->roundTripTime : *std::max_element(m->rtts.begin(), m->rtts.end());
    rtt = std::max(rtt, worst);
  }
  double period = std::max<int>(delaytime, 1);
  long d = static_cast<long>(std::ceil((rtt + 1.0) / period)) - 1;
  return static_cast<uint8_t>(std::clamp<long>(d, 1, MAXDELAY));
}

void HostSession::startround(uint32_t seed) {
  Message r;
  r.kind = Kind::round;
  r.value = seed;
  Settings& s = r.settings;
  s.players = players;
  s.delaytime = delaytime;
  s.explochance = explochance;
  s.bigexplochance = bigexplochance;
  s.explosiontype = explosiontype;
  for (int i = 0; i < 4; ++i) {
    s.penalize[i] = penalize[i];
    s.penalty[i] = player[i].penalty;
  }
  {
    std::lock_guard<std::mutex> lock(net.mutex);
    machines.erase(std::remove_if(machines.begin(), machines.end(), [](auto& m) { return m->gone; }),
                   machines.end());
    delay = choosedelay();
    roundnumber = static_cast<uint8_t>(++rounds);
    r.round = roundnumber;
    r.delay = delay;
    ownhashes.clear();
    theirhashes.clear();
    left = 0;
    for (auto& m : machines) {
      m->inround = true;
      m->played = false;
      m->nextinput = delay + 1u;
      m->inputs.clear();
      net.send(m->peer, r);
    }
  }
  inround = true;
  frame = 0;
  localbatch.clear();
  hostkeys.clear();
  figures.start(net);
}

// One frame's keys, after the frame's wait.
void HostSession::step(uint16_t ms) {
  ++frame;
  figures.frame(ms, static_cast<uint16_t>(delaytime));
  if (!localbatch.empty()) hostkeys[frame + delay] = std::move(localbatch);
  localbatch.clear();
  Message f;
  f.kind = Kind::frame;
  f.frame = frame;
  if (auto it = hostkeys.find(frame); it != hostkeys.end()) {
    f.keys = std::move(it->second);
    hostkeys.erase(it);
  }

  std::unique_lock<std::mutex> lock(net.mutex);
  if (frame % HASHEVERY == 0) ownhash(frame, picturehash());
  if (frame > delay) {
    // By index: a machine that connects meanwhile is appended to the list.
    for (size_t i = 0; i < machines.size(); ++i) {
      Machine* m = machines[i].get();
      if (!m->inround || m->watching || m->gone) continue;
      bool came = net.waitfor(
          lock, [&] { return m->gone || stopped || m->inputs.count(frame) != 0; }, Clock::now() + SILENCE);
      if (!came) drop(m);  // its keys stop; its player keeps its course
      auto it = m->inputs.find(frame);
      if (it == m->inputs.end()) continue;
      for (uint8_t k : it->second)
        if (f.keys.size() < MAXFRAMEKEYS) f.keys.push_back(k);
      m->inputs.erase(it);
    }
  }
  if (stopped) {
    lock.unlock();
    checkstop();
  }
  net.send(peers(true), f);
  lock.unlock();
  for (uint8_t k : f.keys) platform::postkey(k);
}

void HostSession::endround() {
  unsigned machinecount = 0;
  Counts now;
  {
    std::lock_guard<std::mutex> lock(net.mutex);
    Message e;
    e.kind = Kind::roundend;
    e.frame = frame;
    for (auto& m : machines) {
      if (!m->inround) continue;
      ++machinecount;
      if (!m->gone) net.send(m->peer, e);
      m->inround = false;
      m->played = true;
      m->inputs.clear();
    }
    leftreport = left;
    left = 0;
    now = counted;
  }
  inround = false;
  figures.finish(net, "host", rounds, delay, rtt, machinecount, now.malformed, now.unexpected);
}

// A machine is out of step: every machine ends the game.  The round loop
// has no way out but its end, so the program ends here.
void HostSession::checkstop() {
  uint32_t at;
  {
    std::lock_guard<std::mutex> lock(net.mutex);
    if (!stopped || ending) return;
    at = stopframe;
  }
  ending = true;
  if (graphicsopen) platform::closegraphics();
  platform::print("\nOut of step with the host at frame %u.\n", at);
  platform::delay(2000);
  std::exit(1);
}

bool host(const HostOptions& options, std::string& error) {
  auto s = std::make_unique<HostSession>(options);
  if (!s->net.listen(options.port, MAXPEERS, error)) return false;
  std::fprintf(stderr, "quarv: waiting for machines on port %u\n", s->net.port());
  RoundFigures::log("port " + std::to_string(s->net.port()));
  HostSession* session = s.release();  // lives to the end of the program
  session->net.start(session);
  adopt(session);
  return true;
}

}  // namespace net
