// The messages' bytes: every kind comes back as it went, and what is not a
// whole, well-formed message within the game's ranges is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message.h"
#include "session.h"

namespace {

using net::Kind;
using net::Message;

// Every field but the kind keeps its default, so callers set just what that kind carries. A field
// the encoding leaves out could not come back, and the whole-message comparison below would fail
// on it.
Message make(Kind kind) {
  Message m;
  m.kind = kind;
  return m;
}

// Most numbers sit at the edge of what decode accepts: the refusal cases further down show that 5
// players, a delay of 65, a frame delay of 1001, odds of 0 and shape 7 are each one step too far.
Message roundmessage() {
  Message m = make(Kind::round);
  m.round = 200;
  m.value = 0xdeadbeef;
  m.delay = 64;
  m.settings.players = 4;
  m.settings.delaytime = 1000;
  m.settings.explochance = 1;
  m.settings.bigexplochance = 32767;
  m.settings.explosiontype = 6;
  m.settings.penalize[3] = 50;
  m.settings.penalty[0] = 32767;
  return m;
}

std::vector<Message> everykind() {
  std::vector<Message> all;
  Message m = make(Kind::welcome);
  m.value = 7;
  all.push_back(m);
  m = make(Kind::console);
  // The length is given because the text holds a zero byte: the prompt's 24 characters plus
  // newline, backspace, zero and x make 28. Without it the string would end at the zero, after 26.
  m.text = std::string("Pick an option (1-9,0): \n\b\0x", 28);
  all.push_back(m);
  // The longest text that must pass; one character more is among the refused cases.
  m.text = std::string(net::MAXCONSOLE, 'x');
  all.push_back(m);
  all.push_back(make(Kind::clear));
  all.push_back(roundmessage());
  for (Kind k : {Kind::roundend, Kind::stop, Kind::outofstep}) {
    m = make(k);
    // All 32 bits set, so a frame number cut to fewer bits on the way would show.
    m.frame = 0xffffffff;
    all.push_back(m);
  }
  m = make(Kind::frame);
  m.frame = 1;
  m.keys.assign(net::MAXFRAMEKEYS, 255);
  all.push_back(m);
  // The same message without keys: a frame in which nobody typed must travel too. Its frame stays
  // 1, since frame 0 is refused.
  m.keys.clear();
  all.push_back(m);
  all.push_back(make(Kind::end));
  m = make(Kind::input);
  m.round = 3;
  m.frame = 12;
  m.keys = {0, 72, 'w'};
  all.push_back(m);
  m = make(Kind::hash);
  m.round = 255;
  // Hashes are accepted at 32 and 64 in these tests and refused at 0 and 33, so an arbitrary frame
  // number would not do here.
  m.frame = 64;
  m.value = 1;
  all.push_back(m);
  for (Kind k : {Kind::ping, Kind::pong}) {
    m = make(k);
    m.frame = 9;
    m.value = 0xffffffff;
    all.push_back(m);
  }
  return all;
}

TEST(Messages, EveryKindComesBackAsItWent) {
  for (const Message& m : everykind()) {
    std::vector<uint8_t> bytes = net::encode(m);
    // A fresh target for each message, so nothing left from the previous kind can make the
    // comparison pass.
    Message back;
    ASSERT_TRUE(net::decode(bytes.data(), bytes.size(), back)) << "kind " << int(m.kind);
    EXPECT_EQ(back, m) << "kind " << int(m.kind);
    // Nothing shorter and nothing longer is the same message.
    EXPECT_FALSE(net::decode(bytes.data(), bytes.size() - 1, back)) << "kind " << int(m.kind) << " cut short";
    bytes.push_back(0);
    EXPECT_FALSE(net::decode(bytes.data(), bytes.size(), back)) << "kind " << int(m.kind) << " with a byte more";
  }
}

// A valid message with a 16-bit field at `offset` replaced.
std::vector<uint8_t> patched(const Message& m, size_t offset, uint16_t value) {
  std::vector<uint8_t> bytes = net::encode(m);
  // High byte first, the order of the encoding: 1001 is 0x03e9, so patching offset 9 writes 3
  // there and 0xe9 at 10. at() throws if the offset lies outside the message.
  bytes.at(offset) = static_cast<uint8_t>(value >> 8);
  bytes.at(offset + 1) = static_cast<uint8_t>(value);
  return bytes;
}

TEST(Messages, RefusesWhatTheGameWouldNotHold) {
  Message input = make(Kind::input);
  input.frame = 5;
  input.keys = {'a', 'b', 'c'};
  Message hash = make(Kind::hash);
  hash.frame = 32;
  Message console = make(Kind::console);
  console.text = "abc";
  Message frame = make(Kind::frame);
  frame.frame = 5;
  frame.keys = {1, 2};
  // Negative values are patched in as two's complement: 0xffff reads as -1, 0x8000 as -32768.
  // Offset 31 is the last of the four penalties, 25 + 2 * 3.
  Message round = roundmessage();
  round.delay = 1;
  // Offsets in a round message: kind 0, round 1, seed 2..5, delay 6,
  // players 7, delaytime 9, odds 11 and 13, shape 15, penalize 17..24,
  // penalty 25..32.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"an unknown kind", {9}},
      {"kind 0", {0, 0, 0, 0, 0}},
      {"kind 255", {255}},
      {"welcome with machine 0", {1, 0, 0, 0, 0}},
      {"too many players", patched(round, 7, 5)},
      {"too few players", patched(round, 7, 1)},
      {"a negative frame delay", patched(round, 9, 0xffff)},
      {"a frame delay over 1000", patched(round, 9, 1001)},
      {"odds of 0", patched(round, 11, 0)},
      {"negative odds", patched(round, 13, 0x8000)},
      {"shape 7", patched(round, 15, 7)},
      {"a negative handicap", patched(round, 17, 0xffff)},
      {"a negative penalty", patched(round, 31, 0xfffe)},
      {"an input delay of 0", [&] { auto b = net::encode(round); b[6] = 0; return b; }()},
      {"an input delay over 64", [&] { auto b = net::encode(round); b[6] = 65; return b; }()},
      {"frame 0", patched(frame, 3, 0)},  // the frame's high half is 0 already
      {"more keys than a frame holds", patched(frame, 5, net::MAXFRAMEKEYS + 1)},
      {"more keys than said", patched(frame, 5, 3)},
      {"more keys than one machine types", patched(input, 6, net::MAXMACHINEKEYS + 1)},
      {"fewer keys than said", patched(input, 6, 2)},
      {"a hash between the frames compared", patched(hash, 4, 33)},
      {"a hash of frame 0", patched(hash, 4, 0)},
      {"more console text than said", patched(console, 1, 4)},
      {"console text over the limit", [] {
         // Built anew because patched() overwrites two bytes and cannot lengthen the text.
         Message m = make(Kind::console);
         m.text = std::string(net::MAXCONSOLE + 1, 'x');
         return net::encode(m);
       }()},
      {"a message over the limit", std::vector<uint8_t>(net::MAXMESSAGE + 1, 3)},
  };
  for (const Case& c : cases) {
    Message m;
    // A known kind to start from, so a decode that stores the kind before it has checked the rest
    // is caught. The other fields are not compared.
    m.kind = Kind::end;
    EXPECT_FALSE(net::decode(c.bytes.data(), c.bytes.size(), m)) << c.what;
    EXPECT_EQ(m.kind, Kind::end) << c.what << ": a refused message changed the target";
  }
}

TEST(Messages, ConnectAndDisconnectDataCarryVersionAndReason) {
  uint16_t version = 0;
  net::Role role = net::Role::play;
  ASSERT_TRUE(net::readhello(net::hellodata(net::Role::watch, 513), version, role));
  // 513 is 0x0201: its two bytes differ, so swapping them would give 258 and losing one would show
  // as well.
  EXPECT_EQ(version, 513);
  EXPECT_EQ(role, net::Role::watch);
  EXPECT_FALSE(net::readhello(0, version, role)) << "no game's data";
  // The role sits in the low byte, which the mask clears while the version stays.
  EXPECT_FALSE(net::readhello(net::hellodata(net::Role::play) & ~0xffu, version, role)) << "no role";
  EXPECT_EQ(net::readfarewell(net::farewelldata(net::Reason::version, 2), version), net::Reason::version);
  EXPECT_EQ(version, 2);
  // ENet reports 0 when a connection times out, so 0 must not read as a reason.
  EXPECT_EQ(net::readfarewell(0, version), net::Reason::none);
  EXPECT_EQ(net::readfarewell(0xff0001, version), net::Reason::none) << "a reason this version does not know";
}

TEST(Messages, AddressesWithAndWithoutPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    uint16_t port;
  };
  const Case cases[] = {
      {"example.org", true, "example.org", net::DEFAULTPORT},
      {"10.0.0.2:7300", true, "10.0.0.2", 7300},
      {"a:1", true, "a", 1},
      {"a:65535", true, "a", 65535},
      {"", false, "", 0},
      {":7257", false, "", 0},
      {"a:", false, "", 0},
      {"a:0", false, "", 0},
      {"a:65536", false, "", 0},
      {"a:99999999999999999999", false, "", 0},
      {"a:-1", false, "", 0},
      {"a:7x", false, "", 0},
  };
  // A missing port means the default, but a colon must be followed by 1 to 65535. 65536 would wrap
  // to 0 in 16 bits and -1 to 65535, and the twenty nines exceed even 64 bits, so the range has to
  // be checked before narrowing.
  for (const Case& c : cases) {
    std::string name;
    uint16_t port = 0;
    EXPECT_EQ(net::parseaddress(c.text, name, port), c.ok) << c.text;
    // After a refusal the name and port are left unchecked, so callers should not count on their
    // values.
    if (c.ok) {
      EXPECT_EQ(name, c.name) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

}  // namespace
