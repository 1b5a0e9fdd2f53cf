// Shared set-up for the game's tests: a scripted keyboard on a fake clock,
// the settings at their defaults and an empty explosion list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EXPLOS.h"
#include "PLAYER.h"
#include "QUARV2SW.h"
#include "backend.h"
#include "headless.h"
#include "platform.h"

// The generator value that makes random x n / 32768 come out as v.
inline int16_t rawfor(int v, int n) { return static_cast<int16_t>((v * 32768 + n - 1) / n); }

// Before a round's first frame every player in the game has an opening
// explosion of size -50, which waits 3 ms after each of its 49 steps (its
// gap closes by one a step; the step that wipes the last ring ends it
// without a wait).  The waits of all the opening explosions, and the
// milliseconds they take on the fake clock: frame n's keys are read
// openingms(players) + n * delaytime after game() starts.
inline uint64_t openingwaits(int players) { return static_cast<uint64_t>(players) * 49; }
inline uint32_t openingms(int players) { return static_cast<uint32_t>(openingwaits(players) * 3); }

class GameTest : public ::testing::Test {
 protected:
  platform::ScriptedBackend console;

  void SetUp() override {
    platform::setbackend(&console);
    platform::resetinput();
    platform::setrandomsource({});
    platform::seedrandom(1);
    platform::setendofinput([] { throw EndOfInput(); });
    defaults();
    platform::clearpixels();
  }

  void TearDown() override {
    freeexplosions();
    platform::setrandomsource({});
    platform::setendofinput({});
    if (recordfile) {
      std::fclose(recordfile);
      recordfile = nullptr;
    }
  }

  // The settings as checkparams leaves them, without opening the menu.
  static void defaults() {
    defaultsettings();
    for (PlayerClass& p : player) p = PlayerClass{};
  }

  static void freeexplosions() {
    ExplosionClass* e = explosions > 0 ? top : nullptr;
    for (int16_t n = explosions; e && n > 0; --n) {
      ExplosionClass* next = e->p;
      delete e;
      e = next;
    }
    explosions = 0;
    top = nullptr;
  }

 public:
  struct EndOfInput {};
};
