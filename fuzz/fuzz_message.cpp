// Fuzzes the decoder of the messages that come from other machines: no
// input may crash it or read past its end, and whatever it takes is a
// message in its one canonical form: encoded again it gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::Message m;
  if (!net::decode(data, size, m)) return 0;
  std::vector<uint8_t> again = net::encode(m);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) {
    std::fprintf(stderr, "fuzz_message: a message decoded from bytes that are not its own\n");
    std::abort();
  }
  if (m.keys.size() > net::MAXFRAMEKEYS || m.text.size() > net::MAXCONSOLE) std::abort();
  return 0;
}
