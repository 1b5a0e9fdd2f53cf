// Replays a record as `quarv --timedemo NAME` does and prints how many
// pixels the drawing stored (built with QUARV_COUNT_PIXELS): the divisor of
// the instructions per pixel that callgrind counts for the same replay.
//   quarv_pixels NAME
#include <cinttypes>
#include <cstdio>
#include <string>

#include "PLAYDEMO.h"
#include "QUARV2SW.h"
#include "backend.h"
#include "headless.h"
#include "platform.h"

namespace platform {
uint64_t pixelsstored();
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quarv_pixels NAME (the record NAME.qrv)\n");
    return 2;
  }
  platform::ScriptedBackend backend;
  platform::setbackend(&backend);
  std::string name = argv[1];
  char* args[] = {argv[0], name.data(), nullptr};
  checkparams(2, args);
  if (!playbackopened) {
    std::fprintf(stderr, "quarv_pixels: could not open %s.qrv\n", argv[1]);
    return 1;
  }
  std::printf("%" PRIu64 " pixels stored in %lu frames\n", platform::pixelsstored(),
              static_cast<unsigned long>(playbackframes));
  return 0;
}
