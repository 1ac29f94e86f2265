// A careless runner's year files: what run entry adds must still load.

#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// A file whose last line was saved without its line end loads whole; a run
// added to it must not run into that line and turn the file corrupt.
TEST(DamagedYearFile, ARunAddedAfterALastLineWithoutLineEndLoadsWithIt) {
  for (const std::string before :
       {"T, 3  15 87 5.2  40  30", "T, 3  15 87 5.2  40  30 \nT, 3  16 87 5.2  40  30"}) {
    ScriptRun run = runScript(kAddOneRunAndReload, {}, {{"87.DAT", before}});
    EXPECT_EQ(run.exitStatus, 2) << run.standardError;
    EXPECT_EQ(run.fileBytes("87.DAT"), before + "\r\nT, 3  20 87 6  45  0 \r\n");
    EXPECT_EQ(run.shotLines("loaded").at(7).find("Ready to access data from 1987.DAT"), 22u)
        << run.shotText("loaded");
  }
}

}  // namespace
}  // namespace paceward::e2e
