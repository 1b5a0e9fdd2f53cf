// Fuzzes the record reader and the replay: every input is played back from
// memory as a record file is, with no window, no delay and no keyboard, and
// at most a thousand frames, since a record in which nobody moves ends only
// by a key.
//
// Besides what the sanitizers catch, a replay must leave things as it found
// them: no explosion left in the list, recording as it was, every handicap
// back to the menu's value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "EXPLOS.h"
#include "PLAYDEMO.h"
#include "PLAYER.h"
#include "QUARV2SW.h"
#include "headless.h"
#include "platform.h"

namespace {

constexpr uint32_t FRAMELIMIT = 1000;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_playback: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<platform::ScriptedBackend> console;
  console = std::make_unique<platform::ScriptedBackend>();
  platform::setbackend(console.get());
  platform::resetinput();
  defaultsettings();

  static uint8_t nothing = 0;  // the empty record still needs a buffer to point at
  FILE* record = fmemopen(size ? const_cast<uint8_t*>(data) : &nothing, size, "rb");
  check(record != nullptr, "cannot open the input as a stream");

  playbackframelimit = FRAMELIMIT;
  playrecordfile(record);

  check(playbackopened == 1, "the record was not played");
  check(playbackframes <= FRAMELIMIT, "the replay ran past its frame limit");
  check(explosions == 0, "explosions left over after the replay");
  check(recording == 0, "recording changed by the replay");
  for (int i = 0; i < 4; ++i) check(player[i].penalty == penalize[i], "a handicap from the file outlived the replay");
  return 0;
}
