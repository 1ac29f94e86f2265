// What the import and the export take from outside, bounded: only regular
// files of a size they can hold, zone files that are zones, race patterns
// that match in bounded time, at most twenty problems per file, a year file
// read no further than the load reads it, and outputs written without
// replacing what is no regular file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FaultyCalls.h"
#include "exchange/Calendar.h"
#include "exchange/Export.h"
#include "exchange_OutcomeCheck.h"
#include "exchange/Import.h"
#include "exchange/InputLimits.h"
#include "exchange/RacePattern.h"
#include "exchange_ImportFolder.h"
#include "log/YearFileFormat.h"

namespace paceward::exchange {
namespace {

using testing::ImportFolder;
using BoundedInputs = ImportFolder;

const std::string kHeader = "Activity Date,Activity Name,Activity Type,Distance,Moving Time\n";
const std::string kOneRun = kHeader + "\"Sep 12, 2018, 3:02:23 PM\",Lunch Run,Run,5.0,1500\n";

TEST(RacePatterns, MatchTheNamesStartAndRefuseWhatNoBoundKeepsFast) {
  const struct {
    const char* pattern;
    bool taken;
    std::string name;
    bool matches;
  } cases[] = {
      {"race|parkrun", true, "Saturday Parkrun", true},
      {"race|parkrun", true, "Long run", false},
      {"b$", true, std::string(254, 'a') + "b", true},
      // Only the first 255 characters are matched.
      {"b$", true, std::string(255, 'a') + "b", false},
      {"^a{255}$", true, std::string(300, 'a'), true},
      // Not cut inside a character: the "é" at 255 goes whole.
      {"a$", true, std::string(254, 'a') + "\xC3\xA9", true},
      {"(a*)*\\1x", false, "", false},
      {"(race)\\1", false, "", false},
      // Inside a bracket expression a backslash is one of its members.
      {"[\\1]x", true, "\\x", true},
      {"[[:digit:]]{2}K", true, "Club 10K", true},
      {"((a{0,255}){0,255}){0,255}", false, "", false},
      {"(a{1,100}){1,100}", false, "", false},
      {"x{300}", true, std::string(300, 'x'), false},
      {"(race", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    RacePattern pattern;
    const Outcome<void> compiled = pattern.compile(c.pattern);
    ASSERT_TRUE(testing::endsWith(compiled, c.taken ? 0 : 64));
    if (!c.taken) {
      EXPECT_FALSE(compiled.failure().message.empty());
      continue;
    }
    EXPECT_EQ(pattern.matches(c.name), c.matches);
  }
}

TEST_F(BoundedInputs, OnlyRegularFilesAreReadAndNoneTooLarge) {
  write("activities.csv", kOneRun);
  ASSERT_EQ(::mkfifo((directory / "pipe.csv").c_str(), 0644), 0);
  // Holes: a file of that size that takes no disk.
  write("huge.csv", kHeader);
  std::filesystem::resize_file(directory / "huge.csv", kMostCsvBytes + 1);
  write("huge.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">");
  std::filesystem::resize_file(directory / "huge.gpx", kMostActivityFileBytes + 1);
  // A CSV may be larger than an activity file.
  std::string large = kHeader;
  while (large.size() <= kMostActivityFileBytes)
    large += "\"Sep 12, 2018, 3:02:23 PM\",x,Ride,5.0,1500\n";
  write("large.csv", large);
  const struct {
    std::string path;
    int status;
    const char* why;
  } cases[] = {
      {(directory / "activities.csv").string(), 0, ""},
      {(directory / "large.csv").string(), 0, ""},
      {(directory / "pipe.csv").string(), 66, ": is a FIFO, not a regular file; not imported\n"},
      {"/dev/null", 66, ": is a device, not a regular file; not imported\n"},
      {(directory / "missing.csv").string(), 66,
       ": cannot be opened (No such file or directory); not imported\n"},
      {"", 66, ": no file named; not imported\n"},
      {(directory / "huge.csv").string(), 65, ": larger than 256 MiB; not imported\n"},
      {(directory / "huge.gpx").string(), 65, ": larger than 64 MiB; not imported\n"},
  };
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  options.dryRun = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ImportOutcome outcome = importPaths({c.path}, options);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.messages, c.status == 0 ? "" : c.path + c.why);
  }
}

TEST_F(BoundedInputs, AZoneIsAZoneFile) {
  std::filesystem::create_directories(directory / "zones" / "Europe");
  write("zones/Europe/Berlin", "TZif2 and the rest of a zone");
  write("zones/zone.tab", "DE\t+5230+01322\tEurope/Berlin\n");
  write("zones/tzdata.zi", "# version 2024a\n");
  ASSERT_EQ(::mkfifo((directory / "zones" / "Fifo").c_str(), 0644), 0);
  const char* before = std::getenv("TZDIR");
  const std::string kept = before ? before : "";
  ::setenv("TZDIR", (directory / "zones").c_str(), 1);
  const struct {
    const char* zone;
    int status;
  } cases[] = {{"Europe/Berlin", 0},
               {"UTC", 0},
               {"zone.tab", 64},
               {"tzdata.zi", 64},
               {"Europe", 64},
               {"Mars/Olympus", 64},
               {"../zones/Europe/Berlin", 64},
               {"Fifo", 66}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const Outcome<void> zone = checkZone(c.zone);
    EXPECT_TRUE(testing::endsWith(zone, c.status));
    if (c.status == 66) {
      EXPECT_EQ(zone.failure().message, "is a FIFO, not a regular file");
    }
  }
  if (before) {
    ::setenv("TZDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TZDIR");
  }
}

TEST_F(BoundedInputs, AtMostTwentyProblemsAreReportedPerFile) {
  std::string csv = kHeader;
  for (int row = 0; row < 30; ++row)
    csv += "yesterday,Run " + std::to_string(row) + ",Run,5.0,1500\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome = importFiles({{"bad.csv", csv}, {"good.csv", kOneRun}}, options);
  EXPECT_EQ(outcome.status, 65);
  std::size_t lines = 0;
  for (const char c : outcome.messages) lines += c == '\n';
  EXPECT_EQ(lines, 21u) << outcome.messages;
  EXPECT_NE(outcome.messages.find("bad.csv:21: "), std::string::npos);
  EXPECT_EQ(outcome.messages.find("bad.csv:22: "), std::string::npos);
  EXPECT_NE(outcome.messages.find("bad.csv: 10 more problems, not shown; not imported\n"),
            std::string::npos);
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  12 18 3.11  25  0 \r\n");

  // The export likewise, for one year file.
  std::string year;
  for (int line = 0; line < 25; ++line) year += "T, 13  1 87 5  40  0 \r\n";
  write("87.DAT", year);
  const ExportOutcome exported = exportYearFiles(directory, {"87.DAT"});
  EXPECT_EQ(exported.status, 65);
  const std::string file = (directory / "87.DAT").string();
  EXPECT_NE(exported.messages.find(file + ":20: cannot be read"), std::string::npos);
  EXPECT_EQ(exported.messages.find(file + ":21: "), std::string::npos);
  EXPECT_NE(exported.messages.find(file + ": 5 more problems, not shown\n"), std::string::npos);
}

// The load takes 365 runs and stops at a field longer than a PC string: the
// export stops there too, says so, and never holds the file whole.
TEST_F(BoundedInputs, TheExportReadsAYearFileNoFurtherThanTheLoad) {
  std::string year;
  for (int run = 0; run < 370; ++run) year += "T, 3  15 87 5.2  40  30 \r\n";
  write("87.DAT", year);
  write("88.DAT", "T, 3  15 88 5.2  40  30 \r\nT, 3  16 88 5.2  40  " + std::string(300, '3') +
                      " \r\nT, 3  17 88 5.2  40  30 \r\n");
  write("89.DAT", "T, 3  15 89 5.2  40  30 \r\n");
  std::filesystem::resize_file(directory / "89.DAT", 1ull << 31);
  const ExportOutcome outcome = exportYearFiles(directory, {});
  EXPECT_EQ(outcome.status, 65);
  const std::string folder = directory.string() + "/";
  EXPECT_EQ(outcome.messages,
            folder +
                "87.DAT:366: more than the 365 runs the program loads from a year file; the "
                "rest not exported\n" +
                folder +
                "88.DAT:2: a field longer than 255 characters, where the program stops "
                "reading; the rest not exported\n" +
                folder +
                "89.DAT:2: a field longer than 255 characters, where the program stops "
                "reading; the rest not exported\n");
  std::size_t rows = 0;
  for (const char c : outcome.csv) rows += c == '\n';
  EXPECT_EQ(rows, 1u + 365 + 1 + 1);
}

// A year file that cannot be read is named with the line where its reading
// went wrong: a line of too few fields runs into the next, which the reader
// takes for its fields, and only the line after fails.
TEST_F(BoundedInputs, ACorruptYearIsNamedWithTheLineThatIsBad) {
  write("18.DAT", "T, 1  5 18 3  24  0 \r\nT, 1  6 18\r\nT, 1  7 18 3  24  0 \r\n");
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome = importFiles({{"activities.csv", kOneRun}}, options);
  EXPECT_EQ(outcome.status, 65);
  EXPECT_EQ(outcome.messages.substr(0, 10), "18.DAT:2: ") << outcome.messages;
}

// The disk full at the first run of a new year: no empty year file stays.
TEST_F(BoundedInputs, ANewYearFileTheImportCouldNotFillIsRemoved) {
  auto faulty = std::make_shared<paceward::testing::FaultyCalls>();
  faulty->plan = [](paceward::testing::Call call, int) -> std::optional<paceward::testing::Fault> {
    if (call == paceward::testing::Call::Write) return paceward::testing::Fault{ENOSPC};
    return std::nullopt;
  };
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  options.systemCalls = faulty;
  const ImportOutcome outcome = importFiles({{"activities.csv", kOneRun}}, options);
  EXPECT_EQ(outcome.status, 74);
  EXPECT_NE(outcome.messages.find("18.DAT: writing failed (error 61: disk full)"),
            std::string::npos)
      << outcome.messages;
  EXPECT_FALSE(exists("18.DAT"));
}

TEST_F(BoundedInputs, TheOutputReplacesOnlyARegularFileAndLeavesNoTemporary) {
  // A temporary an export killed before its rename left: removed by the next.
  write(".runs.csv.999999999.tmp", "half");
  EXPECT_TRUE(testing::endsWith(writeOutputFile(directory / "runs.csv", "new\r\n"), 0));
  EXPECT_EQ(bytesOf("runs.csv"), "new\r\n");
  EXPECT_FALSE(exists(".runs.csv.999999999.tmp"));
  // One whose export is still running stays.
  write(".runs.csv." + std::to_string(::getppid()) + ".tmp", "busy");
  EXPECT_TRUE(testing::endsWith(writeOutputFile(directory / "runs.csv", "newer\r\n"), 0));
  EXPECT_EQ(bytesOf("runs.csv"), "newer\r\n");
  EXPECT_TRUE(exists(".runs.csv." + std::to_string(::getppid()) + ".tmp"));
  std::filesystem::remove(directory / (".runs.csv." + std::to_string(::getppid()) + ".tmp"));

  write("87.DAT", "T, 3  15 87 5.2  40  30 \r\n");
  std::filesystem::create_symlink("87.DAT", directory / "link.csv");
  std::filesystem::create_symlink("nowhere.csv", directory / "dangling.csv");
  std::filesystem::create_directory(directory / "folder.csv");
  for (const char* name : {"link.csv", "dangling.csv", "folder.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(testing::endsWith(writeOutputFile(directory / name, "csv\r\n"), 73));
  }
  EXPECT_EQ(bytesOf("87.DAT"), "T, 3  15 87 5.2  40  30 \r\n");
  EXPECT_FALSE(exists("nowhere.csv"));
  // A device is written in place and stays the device.
  EXPECT_TRUE(testing::endsWith(writeOutputFile("/dev/null", "csv\r\n"), 0));
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_TRUE(testing::endsWith(writeOutputFile("/dev/full", "csv\r\n"), 74));
  // Nothing but the files of the test is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"87.DAT", "dangling.csv", "folder.csv", "link.csv",
                                             "runs.csv"}));
}

}  // namespace
}  // namespace paceward::exchange
