// Replaying a scene of bench/scenes as the game's command line would, on a
// scripted backend, with an add-on watching each frame.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "PLAYDEMO.h"
#include "QUARV2SW.h"
#include "addon.h"
#include "backend.h"
#include "headless.h"

// Plays the scene once for each of the benchmark's iterations, `watcher`
// seeing every frame.
inline void replayscene(benchmark::State& state, const char* scene, platform::Addon& watcher) {
  platform::ScriptedBackend backend;
  platform::setbackend(&backend);
  platform::addaddon(&watcher);
  std::string name = std::string(QUARV_SCENES) + "/" + scene;
  for (auto _ : state) {
    std::string program = "quarv", fname = name;  // the name gets its extension appended
    char* args[] = {program.data(), fname.data(), nullptr};
    checkparams(2, args);
    if (!playbackopened) {
      state.SkipWithError("the scene could not be opened");
      break;
    }
  }
  platform::removeaddon(&watcher);
}
