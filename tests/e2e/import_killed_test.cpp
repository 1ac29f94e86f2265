// paceward import killed at any moment of an import of 1,000 runs, then run
// again: every run is in its year file exactly once, in whole lines; and the
// import's and export's exit statuses as the command line gives them.
//
// PACEWARD_IMPORT_KILL_TRIALS raises the count for longer runs (bench/kill.sh).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int countFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A Strava export of 1,000 runs, 250 in each of 2015 to 2018, each on a day
// of its own, with a ride between them now and then.
std::string thousandRuns() {
  std::string csv =
      "Activity ID,Activity Date,Activity Name,Activity Type,Elapsed Time,Distance,Elapsed Time,"
      "Moving Time,Distance,Workout Type\n";
  int id = 0;
  for (int year = 2015; year <= 2018; ++year) {
    for (int run = 0; run < 250; ++run) {
      const int month = run / 21 + 1;
      const int day = run % 21 + 1;
      const int metres = 3000 + (run * 137) % 20000;
      const int seconds = metres * 3 / 10 + run % 11;
      const std::string date = std::string("\"") + kMonths[month - 1] + " " + std::to_string(day) +
                               ", " + std::to_string(year) +
                               ", 7:" + std::to_string(10 + run % 50) + ":00 AM\"";
      ++id;
      csv += std::to_string(id) + "," + date + ",Run " + std::to_string(id) + ",Run," +
             std::to_string(seconds + 60) + ",0," + std::to_string(seconds + 60) + ".0," +
             std::to_string(seconds) + ".0," + std::to_string(metres) + ".0,\n";
      if (run % 10 == 0)
        csv += std::to_string(++id) + "," + date + ",Ride,Ride,3600,20.0,3600.0,3500.0,20000.0,\n";
    }
  }
  return csv;
}

int runPaceward(const fs::path& directory, const std::vector<std::string>& arguments) {
  return waitForProgram(startProgram(directory, arguments));
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The lines of a year file, or nothing when its bytes end inside a line.
std::optional<std::vector<std::string>> wholeLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < bytes.size(); start = end + 2) {
    end = bytes.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// The year files of the folder and their bytes.
std::map<std::string, std::string> yearFiles(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().extension() == ".DAT")
      files[entry.path().filename().string()] = bytesOf(entry.path());
  }
  return files;
}

TEST(ImportKilled, AtAnyMomentThenAgainEveryRunIsThereOnceInWholeLines) {
  const int trials = countFromEnvironment("PACEWARD_IMPORT_KILL_TRIALS", 30);
  ScriptRun run = prepareRun();
  const fs::path exportFile = run.folder / "activities.csv";
  std::ofstream(exportFile, std::ios::binary) << thousandRuns();
  const std::vector<std::string> import = {"import", "--tz", "UTC", exportFile.string()};

  // The import undisturbed: what every file must hold in the end.
  const auto begun = Clock::now();
  ASSERT_EQ(runPaceward(run.directory, import), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
  const std::map<std::string, std::string> expected = yearFiles(run.directory);
  ASSERT_EQ(expected.size(), 4u);
  for (const auto& [name, bytes] : expected) {
    const std::optional<std::vector<std::string>> fileLines = wholeLinesOf(bytes);
    ASSERT_TRUE(fileLines) << "a line without its end";
    const std::set<std::string> lines(fileLines->begin(), fileLines->end());
    const std::size_t count = fileLines->size();
    EXPECT_EQ(count, 250u) << name;
    EXPECT_EQ(lines.size(), 250u) << name << ": the runs' lines differ from one another";
  }

  std::mt19937 random(17);
  std::uniform_int_distribution<long> moment(0, whole.count());
  std::set<std::size_t> amountsSeen;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    for (const auto& [name, bytes] : expected) fs::remove(run.directory / name);
    const pid_t child = startProgram(run.directory, import);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    waitForProgram(child);
    // Each file is the start of what it will hold, cut at a line end.
    std::size_t amount = 0;
    for (const auto& [name, bytes] : yearFiles(run.directory)) {
      const std::string& complete = expected.at(name);
      ASSERT_EQ(complete.compare(0, bytes.size(), bytes), 0) << name;
      ASSERT_TRUE(bytes.empty() || bytes.back() == '\n') << name << " ends inside a line";
      amount += bytes.size();
    }
    amountsSeen.insert(amount);
    ASSERT_EQ(runPaceward(run.directory, import), 0);
    ASSERT_EQ(yearFiles(run.directory), expected);
  }
  std::printf("%d kills in an import of %ld us, %zu different amounts written when killed\n",
              trials, static_cast<long>(whole.count()), amountsSeen.size());
  EXPECT_GE(amountsSeen.size(), trials >= 10 ? 3u : 1u);
}

// Two imports of one export started together: the second waits for the
// first's lines and finds them there, so every run is in the file once.
TEST(ImportSideBySide, TwoImportsOfOneFileAtOnceAddEachRunOnce) {
  const int rounds = countFromEnvironment("PACEWARD_IMPORT_PAIR_ROUNDS", 50);
  ScriptRun run = prepareRun();
  std::string csv = "Activity Date,Activity Type,Distance,Moving Time\n";
  for (int i = 0; i < 300; ++i) {
    csv += std::string("\"") + kMonths[i / 28] + " " + std::to_string(i % 28 + 1) + ", 2018, " +
           std::to_string(i % 2 == 0 ? 7 : 6) + ":00:00 " + (i % 2 == 0 ? "AM" : "PM") + "\",Run," +
           std::to_string(5 + i % 9) + ".0," + std::to_string(1500 + i * 7) + "\n";
  }
  const fs::path exportFile = run.folder / "activities.csv";
  std::ofstream(exportFile, std::ios::binary) << csv;
  const std::vector<std::string> import = {"import", "--tz", "UTC", exportFile.string()};
  const fs::path yearFile = run.directory / "18.DAT";
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(yearFile);
    const pid_t first = startProgram(run.directory, import);
    const pid_t second = startProgram(run.directory, import);
    EXPECT_EQ(waitForProgram(first), 0);
    EXPECT_EQ(waitForProgram(second), 0);
    const std::string bytes = bytesOf(yearFile);
    const std::optional<std::vector<std::string>> fileLines = wholeLinesOf(bytes);
    ASSERT_TRUE(fileLines) << "a line without its end";
    const std::set<std::string> lines(fileLines->begin(), fileLines->end());
    const std::size_t count = fileLines->size();
    ASSERT_EQ(count, 300u);
    ASSERT_EQ(lines.size(), 300u);
  }
}

TEST(ImportAndExportCommands, GiveTheirExitStatuses) {
  ScriptRun run = prepareRun({{"87.DAT", "T, 3  15 87 5.2  40  30 \r\nT, 3  16 87\r\n"}});
  const std::string csv = (run.folder / "activities.csv").string();
  std::ofstream(csv) << "Activity Date,Activity Type,Distance,Moving Time\n\"Sep 12, 2018, 3:02:23 "
                        "PM\",Run,5.0,1500\n";
  EXPECT_EQ(runPaceward(run.directory, {"import", (run.folder / "missing.csv").string()}), 66);
  EXPECT_EQ(runPaceward(run.directory, {"import", "--dir", (run.folder / "nowhere").string(), csv}),
            73);
  EXPECT_EQ(runPaceward(run.directory, {"import"}), 64);
  EXPECT_EQ(runPaceward(run.directory, {"import", "--tz", "UTC", "--dry-run", csv}), 0);
  EXPECT_FALSE(fs::exists(run.directory / "18.DAT"));
  EXPECT_EQ(runPaceward(run.directory, {"import", "--tz", "UTC", csv}), 0);
  EXPECT_EQ(bytesOf(run.directory / "18.DAT").size(), 26u);
  // The second line of 87.DAT is cut short: reported, the rest exported.
  EXPECT_EQ(runPaceward(run.directory, {"export", "--output", "runs.csv"}), 65);
  EXPECT_EQ(bytesOf(run.directory / "runs.csv"),
            "date,kind,miles,km,time,pace_per_mile,pace_per_km\r\n"
            "1987-03-15,training,5.2,8.37,0:40:30,0:07:47,0:04:50\r\n"
            "2018-09-12,training,3.11,5.01,0:25:00,0:08:02,0:05:00\r\n");
  EXPECT_EQ(runPaceward(run.directory,
                        {"export", "--output", (run.folder / "nowhere" / "x.csv").string()}),
            73);
  // The CSV never takes a year file's place.
  const std::string before = bytesOf(run.directory / "87.DAT");
  EXPECT_EQ(runPaceward(run.directory, {"export", "--output", "87.DAT"}), 64);
  EXPECT_EQ(bytesOf(run.directory / "87.DAT"), before);
}

// Imported runs are year file lines like typed ones: the month table shows
// them, in the file's order, with the program's own paces.
TEST(ImportAndExportCommands, ImportedRunsShowInTheMonthTable) {
  ScriptRun run = prepareRun();
  const std::string csv = (run.folder / "activities.csv").string();
  std::ofstream(csv)
      << "Activity Date,Activity Name,Activity Type,Distance,Moving Time,Workout Type\n"
         "\"Sep 20, 2018, 7:00:00 AM\",Club 10K,Run,10.00,2399.6,1\n"
         "\"Sep 12, 2018, 3:02:23 PM\",Lunch Run,Run,10.01,2410.0,\n"
         "\"Sep 13, 2018, 6:10:00 AM\",Commute,Ride,20.50,3400.0,\n";
  ASSERT_EQ(runPaceward(run.directory, {"import", "--tz", "UTC", csv}), 0);
  run.execute("key Space\ntype T\ntype 18\nkey Enter\ntype 9\nshot table\n");
  const std::vector<std::string> rows = run.shotLines("table");
  EXPECT_EQ(rows[3].substr(0, 36), " 9/12/18     6.2    40:10     6:27  ");
  EXPECT_EQ(rows[4].substr(0, 36), " 9/20/18     6.2    40: 0     6:26  ");
}

}  // namespace
}  // namespace paceward::e2e
