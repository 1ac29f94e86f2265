// paceward import and export given what no export is: devices, FIFOs,
// folders, files of gigabytes, a million bad rows, outputs that are devices
// or links, a pattern that takes the matcher for ever. Each is refused or
// bounded with a message and a sysexits status, under a 1 GB address space,
// and never aborts or hangs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;
// ulimit -v 1000000
constexpr std::uint64_t kAddressSpace = 1000000ull * 1024;

const std::string kStravaHeader =
    "Activity Date,Activity Name,Activity Type,Distance,Moving Time\n";

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool underAsan() {
#ifdef PACEWARD_UNDER_ASAN
  return true;
#else
  return false;
#endif
}

struct HostileCase {
  const char* what;
  // Makes the input in the folder; the arguments after "paceward".
  std::function<std::vector<std::string>(const fs::path& folder)> prepare;
  int status;
  const char* message;  // in standard error
  std::uint64_t addressSpace = kAddressSpace;
};

TEST(HostileInputs, AreRefusedWithAMessageAndAStatusNeverAnAbort) {
  const std::vector<HostileCase> cases = {
      {"import /dev/zero",
       [](const fs::path&) {
         return std::vector<std::string>{"import", "/dev/zero"};
       },
       66, "/dev/zero: is a device, not a regular file; not imported"},
      {"import /dev/urandom",
       [](const fs::path&) {
         return std::vector<std::string>{"import", "/dev/urandom"};
       },
       66, "is a device"},
      {"import a FIFO nobody writes to",
       [](const fs::path& folder) {
         ::mkfifo((folder / "pipe.csv").c_str(), 0644);
         return std::vector<std::string>{"import", (folder / "pipe.csv").string()};
       },
       66, "pipe.csv: is a FIFO, not a regular file; not imported"},
      {"import a 2 GB sparse file",
       [](const fs::path& folder) {
         writeFile(folder / "big.csv", "");
         fs::resize_file(folder / "big.csv", 2 * kGigabyte);
         return std::vector<std::string>{"import", (folder / "big.csv").string()};
       },
       65, "big.csv: larger than 256 MiB; not imported"},
      {"import a CSV of one 1 GB field",
       [](const fs::path& folder) {
         // The field's bytes are a hole: the size is refused before any is read.
         writeFile(folder / "field.csv", kStravaHeader + "\"Sep 12, 2018, 3:02:23 PM\",\"");
         fs::resize_file(folder / "field.csv", kGigabyte);
         return std::vector<std::string>{"import", (folder / "field.csv").string()};
       },
       65, "field.csv: larger than 256 MiB; not imported"},
      {"import a GPX of 65 MiB",
       [](const fs::path& folder) {
         writeFile(folder / "track.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n");
         fs::resize_file(folder / "track.gpx", 65ull * 1024 * 1024);
         return std::vector<std::string>{"import", (folder / "track.gpx").string()};
       },
       65, "track.gpx: larger than 64 MiB; not imported"},
      {"import a million bad rows",
       [](const fs::path& folder) {
         std::string csv = kStravaHeader;
         for (int row = 0; row < 1000000; ++row) csv += "x,\n";
         writeFile(folder / "bad.csv", csv);
         return std::vector<std::string>{"import", "--tz", "UTC", (folder / "bad.csv").string()};
       },
       65, "bad.csv: 999980 more problems, not shown; not imported"},
      {"import a CSV of one 150 MB field, with memory for less",
       [](const fs::path& folder) {
         // NOLINTNEXTLINE(bugprone-string-constructor): far past the reader's cap on purpose
         const std::string field(150000000, 'a');
         writeFile(folder / "field.csv",
                   kStravaHeader + "\"Sep 12, 2018, 3:02:23 PM\",\"" + field + "\",Run,5.0,1500\n");
         return std::vector<std::string>{"import", "--tz", "UTC", (folder / "field.csv").string()};
       },
       70, "paceward import: out of memory; stopped", 300000ull * 1024},
      {"export /dev/zero",
       [](const fs::path&) {
         return std::vector<std::string>{"export", "/dev/zero"};
       },
       66, "/dev/zero: is a device, not a regular file; not exported"},
      {"export a FIFO named like a year file",
       [](const fs::path& folder) {
         ::mkfifo((folder / "88.DAT").c_str(), 0644);
         return std::vector<std::string>{"export", (folder / "88.DAT").string()};
       },
       66, "88.DAT: is a FIFO, not a regular file; not exported"},
      {"export a folder",
       [](const fs::path& folder) {
         fs::create_directory(folder / "89.DAT");
         return std::vector<std::string>{"export", (folder / "89.DAT").string()};
       },
       66, "89.DAT: is a directory, not a file; not exported"},
      {"export ''",
       [](const fs::path&) {
         return std::vector<std::string>{"export", ""};
       },
       66, "is a directory, not a file; not exported"},
      {"export a 2 GB sparse year file of NUL bytes",
       [](const fs::path& folder) {
         writeFile(folder / "90.DAT", "");
         fs::resize_file(folder / "90.DAT", 2 * kGigabyte);
         return std::vector<std::string>{"export", (folder / "90.DAT").string()};
       },
       65, "90.DAT:1: a field longer than 255 characters, where the program stops reading"},
      {"--tz naming a file of the zone database that is no zone",
       [](const fs::path& folder) {
         writeFile(folder / "one.csv", kStravaHeader);
         return std::vector<std::string>{"import", "--tz", "zone.tab",
                                         (folder / "one.csv").string()};
       },
       64, "--tz: \"zone.tab\" is not a time zone of this system"},
      {"--races= with its value left empty",
       [](const fs::path&) {
         return std::vector<std::string>{"import", "--races=", "activities.csv"};
       },
       64, "--races needs a value after the ="},
      {"--units= with its value left empty",
       [](const fs::path&) {
         return std::vector<std::string>{"import", "--units=", "activities.csv"};
       },
       64, "--units needs a value after the ="},
  };
  for (const HostileCase& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    // AddressSanitizer reserves more address space than the limit allows.
    if (underAsan() && hostile.addressSpace != kAddressSpace) continue;
    ScriptRun run = prepareRun();
    const std::vector<std::string> arguments = hostile.prepare(run.folder);
    CommandSetting setting;
    if (!underAsan()) setting.addressSpaceLimit = hostile.addressSpace;
    setting.timeoutSeconds = 30;
    const auto started = std::chrono::steady_clock::now();
    const CommandRun result = runCommand(run.directory, run.folder, arguments, setting);
    EXPECT_EQ(result.exitStatus, hostile.status) << result.standardError;
    EXPECT_NE(result.standardError.find(hostile.message), std::string::npos)
        << result.standardError;
    EXPECT_LT(result.standardError.size(), 8000u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
}

const std::string kYear = "T, 3  15 87 5.2  40  30 \r\nR, 4  2 87 6.2  38  5 \r\n";

TEST(ExportOutput, GoesToStandardOutputForDashAndDevStdout) {
  for (const char* output : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    ScriptRun run = prepareRun({{"87.DAT", kYear}});
    const CommandRun plain = runCommand(run.directory, run.folder, {"export"});
    ASSERT_NE(plain.standardOutput.find("\r\n1987-03-15,training,5.2,8.37,0:40:30,"),
              std::string::npos);
    ASSERT_NE(plain.standardOutput.find("\r\n1987-04-02,race,6.2,"), std::string::npos);
    const CommandRun result = runCommand(run.directory, run.folder, {"export", "--output", output});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, plain.standardOutput);
    EXPECT_EQ(namesIn(run.directory), (std::set<std::string>{"87.DAT"}));
  }
}

// A link is never replaced, nor what it leads to: the year file stays as it was.
TEST(ExportOutput, OntoALinkToAYearFileIsRefused) {
  ScriptRun run = prepareRun({{"87.DAT", kYear}});
  fs::create_symlink("87.DAT", run.directory / "runs.csv");
  const CommandRun result =
      runCommand(run.directory, run.folder, {"export", "--output", "runs.csv"});
  EXPECT_EQ(result.exitStatus, 73);
  EXPECT_NE(result.standardError.find("runs.csv: is a symbolic link; not replaced"),
            std::string::npos)
      << result.standardError;
  EXPECT_EQ(bytesOf(run.directory / "87.DAT"), kYear);
  EXPECT_TRUE(fs::is_symlink(run.directory / "runs.csv"));
}

// A full device says so (74), and stays the device. As root, the program
// could replace /dev/full itself: it runs in a mount namespace of its own,
// on a /dev of its own, where such a fault harms nothing.
TEST(ExportOutput, OntoDevFullIs74AndLeavesTheDevice) {
  ScriptRun run = prepareRun({{"87.DAT", kYear}});
  if (::geteuid() != 0) {
    const CommandRun result =
        runCommand(run.directory, run.folder, {"export", "--output", "/dev/full"});
    EXPECT_EQ(result.exitStatus, 74) << result.standardError;
    EXPECT_NE(result.standardError.find("/dev/full: writing failed"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    return;
  }
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no unshare -m here";
  writeFile(run.folder / "full.sh",
            "mount -t tmpfs none /dev && mknod -m 666 /dev/full c 1 7 && "
            "mknod -m 666 /dev/null c 1 3 || exit 90\n"
            "cd \"$1\" && \"$2\" export --output /dev/full 2>\"$3\"\n"
            "status=$?\n"
            "test -c /dev/full || exit 91\n"
            "exit $status\n");
  const std::string command = "unshare -m sh '" + (run.folder / "full.sh").string() + "' '" +
                              run.directory.string() + "' '" PACEWARD_BINARY "' '" +
                              (run.folder / "err").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 90) GTEST_SKIP() << "no private /dev can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 74) << bytesOf(run.folder / "err");
  EXPECT_NE(bytesOf(run.folder / "err").find("/dev/full: writing failed"), std::string::npos);
}

// The report reaches standard output through a full disk or a closed
// stream, or the status says it did not.
TEST(ImportReport, ThatCannotBeWrittenIs74) {
  for (const char* output : {"/dev/full", "-"}) {
    SCOPED_TRACE(output);
    ScriptRun run = prepareRun();
    writeFile(run.folder / "activities.csv",
              kStravaHeader + "\"Sep 12, 2018, 3:02:23 PM\",Lunch Run,Run,5.0,1500\n");
    CommandSetting setting;
    setting.standardOutputPath = output;
    const CommandRun result =
        runCommand(run.directory, run.folder,
                   {"import", "--tz", "UTC", (run.folder / "activities.csv").string()}, setting);
    EXPECT_EQ(result.exitStatus, 74) << result.standardError;
    EXPECT_NE(result.standardError.find("writing the report failed"), std::string::npos);
    // The run itself went in.
    EXPECT_EQ(run.fileBytes("18.DAT"), "T, 9  12 18 3.11  25  0 \r\n");
  }
}

// An activity's sport as the file spells it, escape sequences and all,
// reaches the terminal only as text.
TEST(ImportReport, CarriesNoControlBytesFromTheFile) {
  ScriptRun run = prepareRun();
  writeFile(run.folder / "activities.csv",
            kStravaHeader +
                "\"Sep 12, 2018, 3:02:23 PM\",Title,\x1b]0;OWNED\x07\x1b[2J,5.0,1500\n"
                "\"Sep 13, 2018, 3:02:23 PM\",\x1b[31mRed,Run,5.0,1500\n");
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "for real");
    std::vector<std::string> arguments = {"import", "--tz", "UTC"};
    if (dryRun) arguments.push_back("--dry-run");
    arguments.push_back((run.folder / "activities.csv").string());
    const CommandRun result = runCommand(run.directory, run.folder, arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput.find('\x1b'), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find('\x07'), std::string::npos);
    EXPECT_NE(result.standardOutput.find("\\x1b]0;OWNED\\x07\\x1b[2J"), std::string::npos)
        << result.standardOutput;
  }
}

// A pattern whose matching grows faster than the name stays fast on a
// name of 10 MB, since only its start is matched; a back-reference, which
// no bound keeps fast, is refused.
TEST(RacePatterns, StayFastOrAreRefused) {
  ScriptRun run = prepareRun();
  const fs::path csv = run.folder / "activities.csv";
  // NOLINTNEXTLINE(bugprone-string-constructor): a field far past the reader's cap on purpose
  writeFile(csv, kStravaHeader + "\"Sep 12, 2018, 3:02:23 PM\"," + std::string(10000000, 'a') +
                     "!,Run,5.0,1500\n");
  const auto started = std::chrono::steady_clock::now();
  const CommandRun fast = runCommand(run.directory, run.folder,
                                     {"import", "--tz", "UTC", "--races", "(a+)+$", csv.string()});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(fast.exitStatus, 0) << fast.standardError;
  EXPECT_LT(took, std::chrono::seconds(1));
  // The first 255 characters are all a's: a race.
  EXPECT_EQ(run.fileBytes("18.DAT"), "R, 9  12 18 3.11  25  0 \r\n");

  for (const char* pattern : {"(a*)*\\1x", "((a{0,255}){0,255}){0,255}"}) {
    SCOPED_TRACE(pattern);
    const CommandRun refused =
        runCommand(run.directory, run.folder, {"import", "--races", pattern, csv.string()});
    EXPECT_EQ(refused.exitStatus, 64);
    EXPECT_NE(refused.standardError.find("nothing imported"), std::string::npos);
  }
}

}  // namespace
}  // namespace paceward::e2e

namespace paceward::e2e {
namespace {

int countFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// export --output killed at any moment, onto a new name and over an old
// file: the output is the old file or the whole new one, and no temporary
// stays. A kill in the moment between naming the finished file and the
// rename over the old one leaves its named temporary; the next export
// removes it.
//
// PACEWARD_EXPORT_KILL_TRIALS raises the count for longer runs (bench/kill.sh).
TEST(ExportKilled, AtAnyMomentLeavesTheOldFileOrTheNewAndNoTemporary) {
  const int trials = countFromEnvironment("PACEWARD_EXPORT_KILL_TRIALS", 30);
  std::map<std::string, std::string> years;
  for (int year = 0; year < 40; ++year) {
    std::string lines;
    for (int run = 0; run < 365; ++run) {
      lines += "T, " + std::to_string(run / 31 + 1) + "  " + std::to_string(run % 28 + 1) + " " +
               std::to_string(year + 60) + " " + std::to_string(3 + run % 7) + "  " +
               std::to_string(20 + run % 40) + "  " + std::to_string(run % 60) + " \r\n";
    }
    years[std::to_string(year + 60) + ".DAT"] = lines;
  }
  ScriptRun run = prepareRun(years);
  const fs::path output = run.folder / "out" / "runs.csv";
  fs::create_directory(output.parent_path());
  const std::vector<std::string> exporting = {"export", "--dir", run.directory.string(), "--output",
                                              output.string()};
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_EQ(waitForProgram(startProgram(run.directory, exporting)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begun);
  const std::string complete = bytesOf(output);
  ASSERT_GT(complete.size(), 500000u);
  const std::string old = "an older export\r\n";

  std::mt19937 random(29);
  std::uniform_int_distribution<long> moment(0, whole.count());
  int leftByAKill = 0;
  int replaced = 0;
  std::set<std::string> leftBehind;  // the temporaries killed exports may have left
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // Every other trial onto a name not there yet.
    const bool over = trial % 2 == 1;
    fs::remove(output);
    if (over) writeFile(output, old);
    const pid_t child = startProgram(run.directory, exporting);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    waitForProgram(child);
    std::set<std::string> names = namesIn(output.parent_path());
    const std::string temporary = ".runs.csv." + std::to_string(child) + ".tmp";
    if (names.erase(temporary) == 1) ++leftByAKill;
    // What an earlier killed export left stays until an export gets as far
    // as removing it, which one killed early does not.
    for (const std::string& earlier : leftBehind) names.erase(earlier);
    leftBehind.insert(temporary);
    ASSERT_TRUE(names.empty() || names == std::set<std::string>{"runs.csv"});
    if (names.empty()) {
      ASSERT_FALSE(over) << "the old file went";
      continue;
    }
    const std::string now = bytesOf(output);
    ASSERT_TRUE(now == complete || (over && now == old)) << now.size() << " bytes";
    replaced += now == complete && over;
  }
  // The next export removes what a killed one left.
  ASSERT_EQ(waitForProgram(startProgram(run.directory, exporting)), 0);
  EXPECT_EQ(namesIn(output.parent_path()), std::set<std::string>{"runs.csv"});
  EXPECT_EQ(bytesOf(output), complete);
  std::printf(
      "%d kills in an export of %ld us: %d old files replaced whole, %d left a named "
      "temporary for the next export to remove\n",
      trials, static_cast<long>(whole.count()), replaced, leftByAKill);
}

}  // namespace
}  // namespace paceward::e2e
