/*
 * Turns messages into bytes and back, and packs the short greetings that ride in ENet's connect
 * and disconnect numbers. encode() and decode() each switch on the kind and must handle a kind's
 * fields in the same order and widths, since the bytes carry no field names. Reader gathers
 * failures in one flag, which decode() checks at the end before it hands the message over.
 */
#include "message.h"

namespace net {

namespace {

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  // High byte first: 0x1234 goes out as 0x12, 0x34.
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  // Negative numbers travel as their 16-bit pattern, so -1 goes as 0xFFFF and Reader::s16 turns it
  // back.
  void s16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void keys(const std::vector<uint8_t>& k) {
    u16(static_cast<uint16_t>(k.size()));
    bytes.insert(bytes.end(), k.begin(), k.end());
  }
};

// Reads fields off the front of a message; once a read has run past the
// end every later read fails too, and so does the whole message.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool ok = true;

  uint8_t u8() {
    // A failed read returns 0 instead of stopping, so callers can read a run of fields and check
    // once with done().
    if (!ok || pos >= size) {
      ok = false;
      return 0;
    }
    return data[pos++];
  }
  uint16_t u16() {
    // The high byte is read in a statement of its own because C++ does not fix which operand of |
    // is evaluated first; two reads in one expression could swap the bytes.
    uint16_t high = u8();
    return static_cast<uint16_t>(high << 8 | u8());
  }
  uint32_t u32() {
    uint32_t high = u16();
    return high << 16 | u16();
  }
  // A 16-bit number that must lie in low..high.
  int16_t s16(int low, int high) {
    int16_t v = static_cast<int16_t>(u16());
    // A value out of range is still returned, but the cleared flag makes done() refuse the
    // message.
    if (v < low || v > high) ok = false;
    return v;
  }
  void keys(std::vector<uint8_t>& k, size_t most) {
    size_t n = u16();
    // Comparing with size - pos cannot wrap, since pos never passes size. After an earlier failure
    // u16() gives 0, so nothing is copied.
    if (n > most || n > size - pos) {
      ok = false;
      return;
    }
    k.assign(data + pos, data + pos + n);
    pos += n;
  }
  void text(std::string& t, size_t most) {
    size_t n = u16();
    if (n > most || n > size - pos) {
      ok = false;
      return;
    }
    t.assign(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
  }
  bool done() const { return ok && pos == size; }

 private:
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

constexpr uint8_t HELLOMAGIC = 'Q';

}  // namespace

// Relies on the numbering in Kind: a new kind sent by the host must stay below input. ping and
// pong belong to neither this test nor tohost(), as they travel both ways.
bool fromhost(Kind kind) { return static_cast<uint8_t>(kind) < static_cast<uint8_t>(Kind::input); }
bool tohost(Kind kind) {
  return kind == Kind::input || kind == Kind::hash || kind == Kind::outofstep;
}

std::vector<uint8_t> encode(const Message& m) {
  Writer w;
  w.u8(static_cast<uint8_t>(m.kind));
  switch (m.kind) {
    case Kind::welcome:
      w.u32(m.value);
      break;
    case Kind::console:
      w.u16(static_cast<uint16_t>(m.text.size()));
      w.bytes.insert(w.bytes.end(), m.text.begin(), m.text.end());
      break;
    case Kind::clear:
    case Kind::end:
      break;
    case Kind::round: {
      const Settings& s = m.settings;
      w.u8(m.round);
      w.u32(m.value);
      w.u8(m.delay);
      // This order must match the reads in decode(). A round message is 33 bytes: 7 for the kind,
      // round, seed and delay, then thirteen 16-bit settings.
      for (int16_t v : {s.players, s.delaytime, s.explochance, s.bigexplochance, s.explosiontype}) w.s16(v);
      for (int16_t v : s.penalize) w.s16(v);
      for (int16_t v : s.penalty) w.s16(v);
      break;
    }
    case Kind::roundend:
    case Kind::stop:
    case Kind::outofstep:
      w.u32(m.frame);
      break;
    case Kind::frame:
      w.u32(m.frame);
      w.keys(m.keys);
      break;
    case Kind::input:
      w.u8(m.round);
      w.u32(m.frame);
      w.keys(m.keys);
      break;
    case Kind::hash:
      w.u8(m.round);
      w.u32(m.frame);
      w.u32(m.value);
      break;
    case Kind::ping:
    case Kind::pong:
      w.u32(m.frame);
      w.u32(m.value);
      break;
  }
  return w.bytes;
}

bool decode(const uint8_t* data, size_t size, Message& out) {
  if (!data || size == 0 || size > MAXMESSAGE) return false;
  Reader r(data, size);
  Message m;
  // Kind has a fixed underlying type, so casting an unknown byte is well defined; it then falls to
  // the default case and is refused.
  m.kind = static_cast<Kind>(r.u8());
  switch (m.kind) {
    case Kind::welcome:
      m.value = r.u32();
      if (m.value == 0) return false;
      break;
    case Kind::console:
      r.text(m.text, MAXCONSOLE);
      break;
    case Kind::clear:
    case Kind::end:
      break;
    case Kind::round: {
      Settings& s = m.settings;
      m.round = r.u8();
      m.value = r.u32();
      m.delay = r.u8();
      if (m.delay < 1 || m.delay > MAXDELAY) return false;
      // The ranges the options menu and the automatic handicap keep to.
      s.players = r.s16(2, 4);
      s.delaytime = r.s16(0, 1000);
      s.explochance = r.s16(1, 32767);
      s.bigexplochance = r.s16(1, 32767);
      s.explosiontype = r.s16(0, 6);
      for (int16_t& v : s.penalize) v = r.s16(0, 32767);
      for (int16_t& v : s.penalty) v = r.s16(0, 32767);
      break;
    }
    case Kind::roundend:
    case Kind::stop:
    case Kind::outofstep:
      m.frame = r.u32();
      // Frame numbers on the wire start at 1. A message cut short also reads as 0 or fails at
      // done().
      if (m.frame == 0) return false;
      break;
    case Kind::frame:
      m.frame = r.u32();
      r.keys(m.keys, MAXFRAMEKEYS);
      if (m.frame == 0) return false;
      break;
    case Kind::input:
      m.round = r.u8();
      m.frame = r.u32();
      r.keys(m.keys, MAXMACHINEKEYS);
      if (m.frame == 0) return false;
      break;
    case Kind::hash:
      m.round = r.u8();
      m.frame = r.u32();
      m.value = r.u32();
      // Frames 32 and 64 pass and 33 does not; 0 needs its own test because it is a multiple of 32
      // too.
      if (m.frame == 0 || m.frame % HASHEVERY != 0) return false;
      break;
    case Kind::ping:
    case Kind::pong:
      m.frame = r.u32();
      m.value = r.u32();
      break;
    default:
      return false;
  }
  // The caller's message is written after the last check, so a refused one leaves it untouched.
  if (!r.done()) return false;
  out = std::move(m);
  return true;
}

uint32_t hellodata(Role role, uint16_t version) {
  // The mark fills the top byte, the version the middle 16 bits and the role the lowest byte:
  // playing with version 1 gives 0x51000101.
  return static_cast<uint32_t>(HELLOMAGIC) << 24 | static_cast<uint32_t>(version) << 8 | static_cast<uint8_t>(role);
}

bool readhello(uint32_t data, uint16_t& version, Role& role) {
  // Both outputs are set only on success. A differing version still returns true, leaving that
  // comparison to the caller.
  if (data >> 24 != HELLOMAGIC) return false;
  uint8_t r = static_cast<uint8_t>(data);
  if (r != static_cast<uint8_t>(Role::play) && r != static_cast<uint8_t>(Role::watch)) return false;
  version = static_cast<uint16_t>(data >> 8);
  role = static_cast<Role>(r);
  return true;
}

uint32_t farewelldata(Reason reason, uint16_t version) {
  // The reason sits above the version: full with version 1 gives 0x00020001.
  return static_cast<uint32_t>(reason) << 16 | version;
}

Reason readfarewell(uint32_t data, uint16_t& version) {
  version = static_cast<uint16_t>(data);
  uint32_t r = data >> 16;
  // A reason number beyond the known ones reads as none, while the version is still reported. Data
  // of 0 gives none and version 0.
  if (r > static_cast<uint32_t>(Reason::stopped)) return Reason::none;
  return static_cast<Reason>(r);
}

}  // namespace net
