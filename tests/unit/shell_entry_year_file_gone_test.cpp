// Run entry when the year file goes away under it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

namespace fs = std::filesystem;

bool driveNotReadyShown(const Machine& m, const ProgramState&) {
  return showsText(m, 10, 1, "** ERROR - Disk drive not ready");
}

// A year file removed (with its folder) while the run waits for C is not
// written to nowhere: the drive is not ready, and C, once the folder is back,
// writes the run under the year file's name.
TEST(RunEntryYearFileGone, AYearFileThatWentAwayIsReportedAndCWritesTheRunWhenItIsBack) {
  const ScratchFolder folder;
  const fs::path& directory = folder.path;
  ProgramRun run;
  run.machine.files.setDirectory(directory);
  typeRunUpToConfirmation(run);
  run.act([&](Machine&, ProgramState&) { fs::remove_all(directory); });
  run.type("C");
  run.waitUntil(driveNotReadyShown, "the drive-not-ready screen");
  // Still gone: C finds the drive not ready again.
  run.type("C");
  run.idle(1);
  run.waitUntil(driveNotReadyShown, "the drive-not-ready screen again");
  run.act([&](Machine&, ProgramState&) { fs::create_directory(directory); });
  run.type("C");
  run.waitUntil(addAnotherShown, "the add-another screen");
  EXPECT_EQ(run.run(), std::nullopt);
  EXPECT_EQ(folder.fileBytes("87.DAT"), "T, 3  15 87 5.2  40  30 \r\n");
}

// An editor saving the year file anew while the run waits for C gives the
// name to a new file, the old one kept as a backup. The run belongs under the
// year file's name, not in the backup: the drive is not ready, and C writes
// the run into the file that now has the name.
TEST(RunEntryYearFileGone, AYearFileSavedAnewUnderItsNameTakesTheRunThere) {
  const ScratchFolder folder;
  const std::string before = "R, 10  4 87 6.2  38  12 \r\n";
  folder.writeFile("87.DAT", before);
  ProgramRun run;
  run.machine.files.setDirectory(folder.path);
  typeRunUpToConfirmation(run);
  run.act([&](Machine&, ProgramState&) {
    fs::rename(folder.path / "87.DAT", folder.path / "87.BAK");
    folder.writeFile("87.DAT", before);
  });
  run.type("C");
  run.waitUntil(driveNotReadyShown, "the drive-not-ready screen");
  run.type("C");
  run.waitUntil(addAnotherShown, "the add-another screen");
  EXPECT_EQ(run.run(), std::nullopt);
  EXPECT_EQ(folder.fileBytes("87.DAT"), before + "T, 3  15 87 5.2  40  30 \r\n");
  EXPECT_EQ(folder.fileBytes("87.BAK"), before);
}

}  // namespace
}  // namespace paceward::testing
