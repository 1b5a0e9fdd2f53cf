// Saving the picture: numbered files that never replace one already there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "snapshot.h"

namespace {

using platform::sdl::savesnapshot;

// Each test gets its own temporary directory and a 6 by 4 picture, one byte a pixel; save() passes
// both to savesnapshot, and path(n) gives the name expected for number n.
class Snapshot : public ::testing::Test {
 protected:
  std::string dir;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(6 * 4, 15);

  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char name[] = "/tmp/quarv-snapshot-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so a test that leaves files numbered above 5 must
    // raise this bound.
    for (int n = 1; n <= 5; ++n) unlink(path(n).c_str());
    rmdir(dir.c_str());
  }

  std::string path(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "/quarv-%04d.png", n);
    return dir + name;
  }
  void put(int n, const std::string& content) const {
    FILE* f = std::fopen(path(n).c_str(), "w");
    std::fputs(content.c_str(), f);
    std::fclose(f);
  }
  std::string content(int n) const {
    std::string s;
    FILE* f = std::fopen(path(n).c_str(), "rb");
    if (!f) return s;
    // An int keeps the byte 0xFF apart from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) s += static_cast<char>(c);
    std::fclose(f);
    return s;
  }
  std::string save() {
    std::string error;
    std::string p = savesnapshot(dir, pixels.data(), 6, 4, error);
    EXPECT_TRUE(error.empty()) << error;
    return p;
  }
};

TEST_F(Snapshot, NumbersThePicturesFromOne) {
  EXPECT_EQ(save(), path(1));
  EXPECT_EQ(save(), path(2));
  std::string png = content(2);
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // PNG stores the width in bytes 16 to 19, highest first, so 6 sits in the last.
  EXPECT_EQ(static_cast<uint8_t>(png[19]), 6);  // width
  EXPECT_EQ(static_cast<uint8_t>(png[23]), 4);  // height
}

TEST_F(Snapshot, NeverReplacesAFileThatIsThere) {
  put(1, "someone's file");
  put(3, "another");
  // With 1 and 3 taken, the gap at 2 is filled before 4.
  EXPECT_EQ(save(), path(2));
  EXPECT_EQ(save(), path(4));
  EXPECT_EQ(content(1), "someone's file");
  EXPECT_EQ(content(3), "another");
}

TEST_F(Snapshot, SaysWhyWhenTheDirectoryCannotTakeIt) {
  std::string error;
  // Nothing creates this subdirectory, so no file can be opened in it.
  EXPECT_EQ(savesnapshot(dir + "/missing", pixels.data(), 6, 4, error), "");
  EXPECT_NE(error.find("missing/quarv-0001.png"), std::string::npos) << error;
}

}  // namespace
