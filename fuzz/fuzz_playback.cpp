// Fuzzes the record reader and the replay: every input is written as a
// record file and played back as a record named on the command line is,
// with no window, no delay and no keyboard, and at most a few thousand
// frames, since a record in which nobody moves ends only by a key.
//
// Besides what the sanitizers catch, a replay must leave things as it found
// them: no explosion left in the list, recording as it was, every handicap
// back to the menu's value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "EXPLOS.h"
#include "PLAYDEMO.h"
#include "PLAYER.h"
#include "QUARV2SW.h"
#include "headless.h"
#include "platform.h"

namespace {

constexpr uint32_t FRAMELIMIT = 3000;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_playback: %s\n", what);
  std::abort();
}

// The record's base name: one file per fuzzing process, written afresh for
// every input.
const std::string& basename() {
  static const std::string name = "/tmp/quarv-fuzz-" + std::to_string(getpid());
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = basename() + ".qrv";
  FILE* file = std::fopen(path.c_str(), "wb");
  check(file != nullptr, "cannot write the record file");
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  static std::unique_ptr<platform::ScriptedBackend> console;
  console = std::make_unique<platform::ScriptedBackend>();
  platform::setbackend(console.get());
  platform::resetinput();

  std::string name = basename();
  char program[] = "quarv";
  char* argv[] = {program, name.data(), nullptr};
  playbackframelimit = FRAMELIMIT;
  checkparams(2, argv);

  check(playbackopened == 1, "the record file was not opened");
  check(playbackframes <= FRAMELIMIT, "the replay ran past its frame limit");
  check(explosions == 0, "explosions left over after the replay");
  check(recording == 0, "recording changed by the replay");
  for (int i = 0; i < 4; ++i) check(player[i].penalty == penalize[i], "a handicap from the file outlived the replay");
  return 0;
}
