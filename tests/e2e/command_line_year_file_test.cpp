// A year file named on the command line: the program starts in its folder
// with that year loaded; anything else named there is refused with 66 before
// the program starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kScriptUsedUp = 2;
constexpr int kNotAYearFile = 66;
constexpr const char* kRun = "T, 3  15 87 5.2  40  30 \r\n";
constexpr const char* kRace = "R, 4  1 87 6.2  38  12 \r\n";

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The menu with the year already loaded, its month table asking for no year,
// then one run added to the year typed at A.
constexpr const char* kLoadedThenOneRun =
    "key Space\nshot menu\n"
    "type T\nshot month\n"
    "type 3\nwait 2.5\nshot table\nkey Space\n"
    "type A\ntype 87\nkey Enter\nshot form\n"
    "type r\nkey Enter\ntype 4\nkey Enter\ntype 1\nkey Enter\n"
    "type 6.2\nkey Enter\ntype 38\nkey Enter\ntype 12\nkey Enter\n"
    "type C\ntype R\nshot back\n";

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CommandLineYearFile, StartsInItsFolderWithTheYearLoaded) {
  struct Case {
    const char* what;
    std::string folder;  // below the run's current directory; "" for the directory itself
    bool absolute;
    std::string given;  // the file's name as given
  };
  const Case cases[] = {
      {"a bare name", "", false, "87.DAT"},
      {"a path to another folder", "other/runs", false, "87.DAT"},
      {"an absolute path", "away", true, "87.DAT"},
      {"a name in lower case", "", false, "87.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run = prepareRun();
    const fs::path folder = c.folder.empty() ? run.directory : run.directory / c.folder;
    fs::create_directories(folder);
    writeFile(folder / "87.DAT", kRun);
    std::string argument = c.folder.empty() ? c.given : c.folder + "/" + c.given;
    if (c.absolute) argument = (run.directory / c.folder / c.given).string();
    run.execute(kLoadedThenOneRun, {argument});

    EXPECT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
    EXPECT_EQ(run.shotLines("menu")[7], padded("                      Ready to access data from "
                                               "1987.DAT"));
    EXPECT_EQ(run.shotLines("month")[6],
              padded("                      MONTH TO BE TABULATED OR GRAPHED"));
    EXPECT_NE(run.shotText("table").find(" 3/15/87"), std::string::npos) << run.shotText("table");
    // The year typed at A is a file of that folder, not a new year.
    EXPECT_EQ(run.shotLines("form")[4], padded(""));
    EXPECT_EQ(readFile(folder / "87.DAT"), std::string(kRun) + kRace);
    EXPECT_EQ(run.shotLines("back")[7], padded("                      PACEWARD Version 4.3"));
    if (!c.folder.empty()) {
      const std::set<std::string> onlyTheFolder = {c.folder.substr(0, c.folder.find('/'))};
      EXPECT_EQ(namesIn(run.directory), onlyTheFolder);
    }
  }
}

// A year typed later names a file of the year file's folder by its own name:
// the path given never becomes part of a year's name.
TEST(CommandLineYearFile, YearsTypedLaterAreFilesOfThatFolder) {
  ScriptRun run = prepareRun();
  fs::create_directories(run.directory / "runs");
  writeFile(run.directory / "runs" / "87.DAT", kRun);
  run.execute(
      "key Space\ntype A\ntype 88\nkey Enter\nshot form\n"
      "type t\nkey Enter\ntype 1\nkey Enter\ntype 2\nkey Enter\n"
      "type 3\nkey Enter\ntype 30\nkey Enter\ntype 0\nkey Enter\ntype C\ntype R\n"
      "type Y\ntype ../87\nkey Enter\nshot asked_again\n",
      {"runs/87.DAT"});
  EXPECT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  EXPECT_EQ(run.shotLines("form")[4], padded("NEW YEAR: 88.DAT"));
  EXPECT_EQ(readFile(run.directory / "runs" / "88.DAT"), "T, 1  2 88 3  30  0 \r\n");
  EXPECT_EQ(namesIn(run.directory), std::set<std::string>{"runs"});
  EXPECT_EQ(run.shotLines("asked_again")[7],
            padded("Enter the last two digits of the year of new data (YR) "));
}

TEST(CommandLineYearFile, WhatIsNotAYearFileIsRefusedWith66) {
  struct Case {
    const char* what;
    std::string given;
    std::string said;  // in the message after the name
  };
  const Case cases[] = {
      {"another kind of file", "notes.txt", "is not a year file"},
      {"a year file's name with more digits", "1987.DAT", "is not a year file"},
      {"another extension", "87.TXT", "is not a year file"},
      {"a word", "frobnicate", "is not a year file"},
      {"a folder's path", "runs/", "is not a year file"},
      {"a missing year file", "88.DAT", "does not load as a year file (error 53: no such file)"},
      {"a file that ends inside a run", "86.DAT",
       "does not load as a year file (error 62: the file ends inside a line)"},
      {"a folder under a year's name", "85.DAT", "does not load as a year file"},
  };
  for (const bool window : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (window ? " (window)" : " (script)"));
      ScriptRun run = prepareRun({{"87.DAT", kRun}, {"86.DAT", "T, 3  15"}});
      fs::create_directories(run.directory / "runs");
      fs::create_directories(run.directory / "85.DAT");
      const std::set<std::string> before = namesIn(run.directory);
      std::string said;
      int status = 0;
      if (window) {
        // Said before any window is opened: no display is needed to hear it.
        const fs::path errors = run.folder / "window-stderr.txt";
        const std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
        status = waitForProgram(startProgram(run.directory, {c.given}, errors, &environment));
        said = readFile(errors);
      } else {
        run.execute("key Space\nshot menu\n", {c.given});
        status = run.exitStatus;
        said = run.standardError;
        EXPECT_FALSE(run.hasShot("menu"));
        EXPECT_EQ(run.standardOutput, "");
      }
      EXPECT_EQ(status, kNotAYearFile);
      EXPECT_EQ(said.rfind("paceward: " + c.given + " ", 0), 0U) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_EQ(namesIn(run.directory), before);
      EXPECT_EQ(readFile(run.directory / "87.DAT"), kRun);
    }
  }
}

}  // namespace
}  // namespace paceward::e2e
