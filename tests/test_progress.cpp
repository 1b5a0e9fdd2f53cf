// The progress bar's line: how much is done, of what, and the time left.
#include <gtest/gtest.h>

#include "progress.h"

namespace {

TEST(ProgressBar, SaysHowFarAndHowLongStill) {
  struct Case {
    uint64_t done, total;
    double elapsed;
    const char* line;
  };
  const Case cases[] = {
      {0, 2301, 0.5, "[--------------------]   0%  0/2301 frames"},  // no rate yet: no time left
      {812, 2301, 2.0, "[#######-------------]  35%  812/2301 frames  0:04 left"},
      {50, 100, 75.0, "[##########----------]  50%  50/100 frames  1:15 left"},
      {2301, 2301, 9.0, "[####################] 100%  2301/2301 frames"},
      {3000, 2301, 9.0, "[####################] 100%  2301/2301 frames"},  // never more than all
      {0, 0, 0.0, "[####################] 100%  0/0 frames"},
  };
  for (const Case& c : cases) EXPECT_EQ(progress::Bar::line(c.done, c.total, "frames", c.elapsed), c.line);
}

}  // namespace
