// The add-ons' seam: keys typed are offered to them first, the waits tell
// them where a frame begins, they see the console and may seed a round.
#include <string>
#include <vector>

#include "addon.h"
#include "harness.h"

namespace {

// Takes every 'x', notes every wait and every console text, seeds with 77.
struct Watcher : platform::Addon {
  std::vector<std::string> seen;
  std::string text;
  bool skipwait = false;
  bool typed(int16_t key) override { return key == 'x'; }
  bool wait(uint16_t ms) override {
    seen.push_back("wait " + std::to_string(ms));
    return skipwait;
  }
  void waited(uint16_t ms) override {
    seen.push_back("waited " + std::to_string(ms));
    platform::postkey('k');
  }
  void graphics(bool open) override { seen.push_back(open ? "open" : "close"); }
  void console(const char* text, size_t length) override { this->text.append(text, length); }
  void consolecleared() override { this->text += '|'; }
  bool seed(uint32_t& seed) override {
    seed = 77;
    return true;
  }
};

class AddonTest : public GameTest {
 protected:
  Watcher watcher;
  void SetUp() override {
    GameTest::SetUp();
    platform::addaddon(&watcher);
  }
  void TearDown() override {
    platform::removeaddon(&watcher);
    GameTest::TearDown();
  }
};

TEST_F(AddonTest, TakesTypedKeysBeforeTheGame) {
  console.type("axb");
  EXPECT_EQ(platform::readkey(), 'a');
  EXPECT_EQ(platform::readkey(), 'b');
  EXPECT_FALSE(platform::keywaiting());
  // A code put straight into the queue is not offered.
  platform::postkey('x');
  EXPECT_EQ(platform::readkey(), 'x');
}

TEST_F(AddonTest, KeysPostedAfterAWaitAreReadInThatFrame) {
  platform::delay(7);
  EXPECT_EQ(console.now, 7u);
  ASSERT_TRUE(platform::keywaiting());
  EXPECT_EQ(platform::readkey(), 'k');
  watcher.skipwait = true;
  platform::delay(2000);
  EXPECT_EQ(console.now, 7u) << "the add-on did the waiting";
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"wait 7", "waited 7", "wait 2000", "waited 2000"}));
}

TEST_F(AddonTest, SeesTheConsoleAndTheScreenAndSeedsTheRound) {
  console.type("12\n");
  platform::print("Pick: ");
  int16_t v = 0;
  ASSERT_TRUE(platform::scanint(v));
  platform::clearscreen();
  ASSERT_TRUE(startup());
  closedown();
  EXPECT_EQ(watcher.text, "Pick: 12\n||");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"open", "close"}));
  // The round's generator started from the add-on's seed, not the clock.
  ASSERT_TRUE(startup());
  int16_t first = platform::nextrandom();
  closedown();
  platform::seedrandom(77);
  EXPECT_EQ(first, platform::nextrandom());
  platform::seedrandom(console.fixedseconds);
  EXPECT_NE(first, platform::nextrandom());
}

TEST_F(AddonTest, AnAddonThatStillTypesKeepsTheKeyboardFromEnding) {
  struct Typist : platform::Addon {
    bool still = true;
    bool typing() override { return still; }
  } typist;
  console.inputends = true;  // the script is empty: the keyboard is at its end
  platform::addaddon(&typist);
  EXPECT_FALSE(platform::inputended()) << "keys may still come from the add-on";
  typist.still = false;
  EXPECT_TRUE(platform::inputended());
  platform::removeaddon(&typist);
}

}  // namespace
