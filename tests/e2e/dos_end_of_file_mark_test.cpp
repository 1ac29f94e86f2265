// Year files saved on DOS end in Ctrl+Z, their end-of-file mark.

#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// A year file saved on DOS ends in Ctrl+Z. It loads whole, and so does a run
// added after it.
TEST(DosEndOfFileMark, AFileEndingInCtrlZLoadsWholeAlsoWithRunsAddedAfterIt) {
  const std::string before = "T, 3  15 87 5.2  40  30 \r\n\x1a";
  ScriptRun run = runScript(kAddOneRunAndReload, {}, {{"87.DAT", before}});
  EXPECT_EQ(run.exitStatus, 2) << run.standardError;
  EXPECT_EQ(run.fileBytes("87.DAT"), before + "T, 3  20 87 6  45  0 \r\n");
  EXPECT_EQ(run.shotLines("loaded").at(7).find("Ready to access data from 1987.DAT"), 22u)
      << run.shotText("loaded");
}

}  // namespace
}  // namespace paceward::e2e
