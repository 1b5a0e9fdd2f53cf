// Fuzzes the terminal's key decoder on arbitrary bytes, fed one at a time
// as the terminal gives them, with a pause (finish()) at a point taken from
// the input's first byte and at the end.
//
// Checked: every code is 0..255 and every 0 is followed by a scan code of
// its own; there are at most two codes for each byte; after a pause nothing
// is pending, and what follows decodes as it would on a fresh decoder; and
// bytes with no Escape among them come through as the PC gave them, one by
// one (Enter 13, Backspace 8, Ctrl+Space 0 3, every other byte itself).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "keydecoder.h"

namespace {

using Codes = std::vector<int16_t>;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_keys: %s\n", what);
  std::abort();
}

Codes decode(platform::TerminalKeyDecoder& keys, const uint8_t* bytes, size_t size) {
  Codes codes;
  for (size_t i = 0; i < size; ++i) keys.feed(bytes[i], codes);
  keys.finish(codes);
  check(!keys.pending(), "a pause left something pending");
  return codes;
}

void wellformed(const Codes& codes, size_t bytes) {
  check(codes.size() <= 2 * bytes, "more than two codes for a byte");
  for (size_t i = 0; i < codes.size(); ++i) {
    check(codes[i] >= 0 && codes[i] <= 255, "a code outside 0..255");
    if (codes[i] == 0) {
      check(i + 1 < codes.size() && codes[i + 1] > 0, "a 0 without its scan code");
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t* bytes = data + 1;
  const size_t n = size - 1;
  const size_t pause = n ? data[0] % (n + 1) : 0;

  platform::TerminalKeyDecoder keys;
  Codes first = decode(keys, bytes, pause);
  Codes second = decode(keys, bytes + pause, n - pause);
  wellformed(first, pause);
  wellformed(second, n - pause);

  platform::TerminalKeyDecoder fresh;
  check(decode(fresh, bytes + pause, n - pause) == second, "a pause did not leave the decoder as new");

  bool escape = false;
  for (size_t i = 0; i < n; ++i) escape = escape || bytes[i] == 27;
  if (!escape) {
    Codes plain;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = bytes[i];
      if (b == '\n') {
        plain.push_back(13);
      } else if (b == 127) {
        plain.push_back(8);
      } else if (b == 0) {
        plain.push_back(0);
        plain.push_back(3);
      } else {
        plain.push_back(b);
      }
    }
    Codes all = first;
    all.insert(all.end(), second.begin(), second.end());
    check(all == plain, "bytes without an Escape did not come through as they are");
  }
  return 0;
}
