// A careless runner's year files: what run entry adds must still load.

#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// Title, run entry for 87, one training run confirmed, back to the menu, then
// the year loaded again.
const char* const kAddOneRunAndReload =
    "key Space\n"
    "type A\ntype 87\nkey Enter\n"
    "type t\nkey Enter\ntype 3\nkey Enter\ntype 20\nkey Enter\n"
    "type 6\nkey Enter\ntype 45\nkey Enter\ntype 0\nkey Enter\n"
    "type C\ntype R\n"
    "type Y\ntype 87\nkey Enter\n"
    "shot loaded\n";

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
