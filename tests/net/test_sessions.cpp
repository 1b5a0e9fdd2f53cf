// The sessions' door to the network, over the loopback interface: who is
// let in, who is told why not, and what becomes of messages that are not
// what the game sends.  A bare ENet machine stands in for the other side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QUARV2SW.h"
#include "backend.h"
#include "headless.h"
#include "host.h"
#include "join.h"
#include "message.h"

namespace {

using namespace std::chrono_literals;
using net::Kind;
using net::Message;

// Another machine that speaks ENet and nothing of the game by itself.
class Bare {
 public:
  Bare(uint16_t port, uint32_t data) {
    host = enet_host_create(nullptr, 1, net::CHANNELS, 0, 0);
    host->checksum = enet_crc32;
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = port;
    peer = enet_host_connect(host, &a, net::CHANNELS, data);
  }
  ~Bare() { enet_host_destroy(host); }

  // Services until an event of this type comes (true), for at most 3 s;
  // the game's messages met on the way are kept in `got`.
  bool until(ENetEventType type, uint32_t* data = nullptr) {
    auto deadline = net::Clock::now() + 3s;
    ENetEvent event;
    while (net::Clock::now() < deadline) {
      if (enet_host_service(host, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        Message m;
        if (net::decode(event.packet->data, event.packet->dataLength, m)) got.push_back(m);
        enet_packet_destroy(event.packet);
      }
      if (event.type == type) {
        if (data) *data = event.data;
        return true;
      }
    }
    return false;
  }
  // Services for a while, keeping what comes.
  void listen(std::chrono::milliseconds how) {
    auto deadline = net::Clock::now() + how;
    ENetEvent event;
    while (net::Clock::now() < deadline) {
      if (enet_host_service(host, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
        Message m;
        if (net::decode(event.packet->data, event.packet->dataLength, m)) got.push_back(m);
        enet_packet_destroy(event.packet);
      }
    }
  }
  void send(uint8_t channel, const std::vector<uint8_t>& bytes) {
    enet_peer_send(peer, channel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
  bool has(Kind kind) const {
    for (const Message& m : got)
      if (m.kind == kind) return true;
    return false;
  }

  ENetHost* host;
  ENetPeer* peer;
  std::vector<Message> got;
};

class Sessions : public ::testing::Test {
 protected:
  platform::ScriptedBackend console;
  net::HostSession host{net::HostOptions{}};

  void SetUp() override {
    platform::setbackend(&console);
    std::string error;
    ASSERT_TRUE(host.net.listen(0, 8, error)) << error;
    host.net.start(&host);
  }
  uint16_t port() { return host.net.port(); }
};

TEST_F(Sessions, AnotherVersionIsRefusedAtOnceAndToldTheHostsVersion) {
  Bare other(port(), net::hellodata(net::Role::play, net::VERSION + 1));
  uint32_t data = 0;
  ASSERT_TRUE(other.until(ENET_EVENT_TYPE_DISCONNECT, &data));
  uint16_t version = 0;
  EXPECT_EQ(net::readfarewell(data, version), net::Reason::version);
  EXPECT_EQ(version, net::VERSION);
  EXPECT_FALSE(other.has(Kind::welcome));
  EXPECT_EQ(host.counts().refused, 1u);
  EXPECT_EQ(host.joinedline(), "Joined: 0 machines, 0 watching");
}

TEST_F(Sessions, WhatIsNoGameIsRefused) {
  Bare stranger(port(), 12345);
  uint32_t data = 0;
  ASSERT_TRUE(stranger.until(ENET_EVENT_TYPE_DISCONNECT, &data));
  uint16_t version;
  EXPECT_EQ(net::readfarewell(data, version), net::Reason::notagame);
}

TEST_F(Sessions, FourMachinesPlayAtMostAndAnyNumberWatches) {
  std::vector<std::unique_ptr<Bare>> players;
  for (int i = 0; i < 3; ++i) {
    players.push_back(std::make_unique<Bare>(port(), net::hellodata(net::Role::play)));
    ASSERT_TRUE(players.back()->until(ENET_EVENT_TYPE_CONNECT));
    players.back()->listen(50ms);
    EXPECT_TRUE(players.back()->has(Kind::welcome)) << "machine " << i + 1;
  }
  Bare fourth(port(), net::hellodata(net::Role::play));
  uint32_t data = 0;
  ASSERT_TRUE(fourth.until(ENET_EVENT_TYPE_DISCONNECT, &data));
  uint16_t version;
  EXPECT_EQ(net::readfarewell(data, version), net::Reason::full);
  Bare watcher(port(), net::hellodata(net::Role::watch));
  ASSERT_TRUE(watcher.until(ENET_EVENT_TYPE_CONNECT));
  watcher.listen(50ms);
  EXPECT_TRUE(watcher.has(Kind::welcome));
  EXPECT_EQ(host.joinedline(), "Joined: 3 machines, 1 watching");
}

TEST_F(Sessions, AMachineThatJoinsSeesTheHostsConsoleAsItStands) {
  host.console("stale", 5);
  host.consolecleared();
  host.console("Pick an option (1-9,0): ", 24);
  Bare late(port(), net::hellodata(net::Role::watch));
  ASSERT_TRUE(late.until(ENET_EVENT_TYPE_CONNECT));
  auto shown = [&] {
    late.listen(100ms);
    std::string text;
    for (const Message& m : late.got)
      if (m.kind == Kind::console) text += m.text;
    return text;
  };
  EXPECT_EQ(shown(), "Pick an option (1-9,0): ");
  // And what the host prints from now on.
  host.console("9", 1);
  EXPECT_EQ(shown(), "Pick an option (1-9,0): 9");
}

TEST_F(Sessions, MessagesThatAreNotTheGamesAreCountedAndChangeNothing) {
  Bare other(port(), net::hellodata(net::Role::play));
  ASSERT_TRUE(other.until(ENET_EVENT_TYPE_CONNECT));
  Message input;
  input.kind = Kind::input;
  input.frame = 2;
  Message frame;
  frame.kind = Kind::frame;
  frame.frame = 2;
  Message ping;
  ping.kind = Kind::ping;
  other.send(net::GAMECHANNEL, {0xff, 1, 2, 3});         // malformed
  other.send(net::GAMECHANNEL, {});                      // malformed: empty
  other.send(net::GAMECHANNEL, net::encode(frame));      // only the host sends frames
  other.send(net::GAMECHANNEL, net::encode(input));      // keys outside a round
  other.send(net::GAMECHANNEL, net::encode(ping));       // a probe on the game's channel
  other.send(net::PROBECHANNEL, net::encode(input));     // the game on the probes' channel
  other.listen(300ms);
  net::HostSession::Counts c = host.counts();
  EXPECT_EQ(c.malformed, 2u);
  EXPECT_EQ(c.unexpected, 4u);
  // Still in the game: the host's probes keep coming.
  size_t before = other.got.size();
  other.listen(200ms);
  EXPECT_GT(other.got.size(), before);
  EXPECT_EQ(host.joinedline(), "Joined: 1 machine, 0 watching");
}

TEST_F(Sessions, AJoiningMachineIsLetInAndLeavesAtOnce) {
  net::JoinOptions options;
  options.name = "127.0.0.1";
  options.port = port();
  {
    net::JoinSession machine(options);
    ASSERT_EQ(machine.enter(), 0);
    EXPECT_EQ(host.joinedline(), "Joined: 1 machine, 0 watching");
    machine.finish();
  }
  // It said goodbye: the host knows without waiting for its silence.
  for (int i = 0; i < 100 && host.joinedline() != "Joined: 0 machines, 0 watching"; ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(host.joinedline(), "Joined: 0 machines, 0 watching");
}

TEST_F(Sessions, AJoiningMachineOfAnotherVersionSaysBothVersions) {
  // A host that refuses as a host of version 9 would.
  struct Refuser : net::Transport::Handler {
    void connected(ENetPeer* peer, uint32_t) override {
      enet_peer_disconnect(peer, net::farewelldata(net::Reason::version, 9));
    }
    void disconnected(ENetPeer*, uint32_t) override {}
    void received(ENetPeer*, uint8_t, const uint8_t*, size_t) override {}
    void tick(net::Clock::time_point) override {}
  } refuser;
  net::Transport other;  // after the refuser: its thread stops first
  std::string error;
  ASSERT_TRUE(other.listen(0, 4, error));
  other.start(&refuser);
  net::JoinOptions options;
  options.name = "127.0.0.1";
  options.port = other.port();
  net::JoinSession machine(options);
  testing::internal::CaptureStderr();
  EXPECT_EQ(machine.enter(), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("network version 9, this machine version " + std::to_string(net::VERSION)), std::string::npos)
      << said;
}

// A machine that plays the round with the host: it has the round message,
// and the input delay in it.
class Playing : public Sessions {
 protected:
  std::unique_ptr<Bare> machine;
  Message round;

  void SetUp() override {
    Sessions::SetUp();
    defaultsettings();
    machine = std::make_unique<Bare>(port(), net::hellodata(net::Role::play));
    ASSERT_TRUE(machine->until(ENET_EVENT_TYPE_CONNECT));
    machine->listen(50ms);
    host.graphics(true);
    uint32_t seed = 0;
    ASSERT_TRUE(host.seed(seed)) << "the game's seed starts the round";
    machine->listen(100ms);
    for (const Message& m : machine->got)
      if (m.kind == Kind::round) round = m;
    ASSERT_EQ(round.kind, Kind::round);
    EXPECT_EQ(round.value, seed);
    EXPECT_EQ(round.delay, 1) << "the input delay on the loopback interface";
  }
  void send(Kind kind, uint32_t frame, uint32_t value = 0) {
    Message m;
    m.kind = kind;
    m.round = round.round;
    m.frame = frame;
    m.value = value;
    machine->send(net::GAMECHANNEL, net::encode(m));
  }
};

TEST_F(Playing, AMachineOutOfStepStopsTheGameOnEveryMachine) {
  send(Kind::outofstep, 77);
  machine->listen(200ms);
  ASSERT_TRUE(machine->has(Kind::stop));
  for (const Message& m : machine->got) {
    if (m.kind == Kind::stop) {
      EXPECT_EQ(m.frame, 77u);
    }
  }
}

// The console of the host, on stderr, where a death test can read it.
struct Stderr : platform::ScriptedBackend {
  void write(const char* text, size_t length) override { std::fwrite(text, 1, length, stderr); }
};

using PlayingDeathTest = Playing;

TEST_F(PlayingDeathTest, APictureUnlikeTheHostsEndsTheGame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Stderr console;
        platform::setbackend(&console);
        send(Kind::hash, 32, 12345);  // not the picture of an empty arena
        for (uint32_t f = round.delay + 1u; f <= 40; ++f) send(Kind::input, f);
        for (int i = 0; i < 40; ++i) host.waited(7);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Out of step with the host at frame 32\\.");
}

TEST(JoinedMachine, RefusesWhatNoHostSends) {
  platform::ScriptedBackend console;
  platform::setbackend(&console);
  net::JoinSession machine(net::JoinOptions{});
  ENetPeer nobody{};  // not connected: nothing is sent to it
  const uint8_t garbage[] = {0x99, 1};
  machine.received(&nobody, net::GAMECHANNEL, garbage, sizeof garbage);
  Message input;
  input.kind = Kind::input;
  input.frame = 1;
  std::vector<uint8_t> bytes = net::encode(input);
  machine.received(&nobody, net::GAMECHANNEL, bytes.data(), bytes.size());
  Message frame;
  frame.kind = Kind::frame;
  frame.frame = 1;
  bytes = net::encode(frame);
  machine.received(&nobody, net::GAMECHANNEL, bytes.data(), bytes.size());  // before the welcome
  EXPECT_EQ(machine.malformed(), 1u);
  EXPECT_EQ(machine.unexpected(), 2u);
}

}  // namespace
