// The command line: the program as before, and import and export with their
// options; --help for each, and usage errors as status 64.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/common/CommandLine.h"

namespace paceward {
namespace {

TEST(CommandLine, ImportAndExportTakeTheirOptions) {
  const CommandLine import = parseCommandLine(
      {"import", "--units", "mi", "--races", "race|parkrun", "--tz", "Europe/Berlin", "--dry-run",
       "--dir", "runs", "--keep-close", "--combine-days", "a.csv", "b.gpx"});
  ASSERT_FALSE(import.exitStatus) << import.standardError;
  EXPECT_EQ(import.command, CommandLine::Command::Import);
  EXPECT_EQ(import.importFiles, (std::vector<std::string>{"a.csv", "b.gpx"}));
  EXPECT_EQ(import.import.units, exchange::DistanceUnit::Miles);
  EXPECT_EQ(import.import.racePattern, "race|parkrun");
  EXPECT_EQ(import.import.timeZone, "Europe/Berlin");
  EXPECT_TRUE(import.import.dryRun);
  EXPECT_EQ(import.import.directory, "runs");
  EXPECT_TRUE(import.import.keepClose);
  EXPECT_TRUE(import.import.combineDays);

  const CommandLine plain = parseCommandLine({"import", "activities.csv"});
  EXPECT_EQ(plain.import.units, std::nullopt);
  EXPECT_FALSE(plain.import.dryRun);
  EXPECT_FALSE(plain.import.keepClose);
  EXPECT_FALSE(plain.import.combineDays);
  EXPECT_EQ(plain.import.directory, ".");

  const CommandLine exporting =
      parseCommandLine({"export", "--output", "runs.csv", "87.DAT", "88.DAT"});
  ASSERT_FALSE(exporting.exitStatus) << exporting.standardError;
  EXPECT_EQ(exporting.command, CommandLine::Command::Export);
  EXPECT_EQ(exporting.exportFiles, (std::vector<std::string>{"87.DAT", "88.DAT"}));
  EXPECT_EQ(exporting.exportOutput, "runs.csv");
  EXPECT_EQ(parseCommandLine({"export"}).exportFiles.size(), 0u);

  const CommandLine program = parseCommandLine({"--adapter", "cga", "--no-mouse"});
  EXPECT_EQ(program.command, CommandLine::Command::Program);
  EXPECT_EQ(program.host.adapter, Adapter::Cga);
  EXPECT_FALSE(program.host.mousePresent);
}

TEST(CommandLine, HelpForEachAndUsageErrors) {
  for (const auto& [arguments, named] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--help"}, "import"},
           {{"import", "--help"}, "--units"},
           {{"export", "-h"}, "--output"}}) {
    const CommandLine help = parseCommandLine(arguments);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.standardOutput.find(named), std::string::npos) << help.standardOutput;
  }
  const std::vector<std::vector<std::string>> bad = {{"import"},
                                                     {"import", "--units", "ft", "a.csv"},
                                                     {"import", "--tz"},
                                                     {"export", "--bogus"},
                                                     {"import", "a.csv", "--adapter", "cga"},
                                                     {"--no-mouse", "export"},
                                                     {"87.DAT", "export"},
                                                     {"87.DAT", "import", "a.csv"},
                                                     {"87.DAT", "88.DAT"}};
  for (const auto& arguments : bad) {
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_EQ(line.exitStatus, 64) << arguments.back();
    EXPECT_FALSE(line.standardError.empty());
  }
}

// An --output path holding control bytes comes back escaped in export's
// messages, never as an escape sequence on the terminal.
TEST(CommandLine, ExportMessagesShowControlBytesEscaped) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "paceward-export-escapes";
  std::filesystem::create_directories(folder);
  // One output name with a year file's extension and one with that of a CSV file, as both have to
  // escape the path in their messages.
  for (const char* name : {"87.DAT", "runs.csv"}) {
    CommandLine line = parseCommandLine({"export"});
    line.exportDirectory = folder.string();
    // This subfolder is never created, so the output cannot be opened and the path has to turn up
    // in a message.
    line.exportOutput = (folder / "no\x1b[2Jsuch" / name).string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_NE(runExchangeCommand(line, out, err), 0) << name;
    std::string said(4096, '\0');
    // The stream was just written to, so it must be repositioned before it can be read.
    std::rewind(err);
    // The buffer is cut to the bytes really read; otherwise the filler NULs would stay in the text
    // printed on a failure.
    said.resize(std::fread(said.data(), 1, said.size(), err));
    std::fclose(out);
    std::fclose(err);
    // The doubled backslash stands for the four visible characters \x1b, while the next check
    // looks for the escape byte itself.
    EXPECT_NE(said.find("no\\x1b[2Jsuch"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << name;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace paceward
