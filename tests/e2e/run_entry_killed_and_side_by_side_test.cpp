// Run entry killed at any moment, and several copies of the program adding
// runs to one year file at the same time: every line in the file is whole,
// none is doubled and none of those confirmed is lost.
//
// PACEWARD_KILL_TRIALS and PACEWARD_COPIES_RUNS raise the counts for longer
// runs (bench/kill.sh).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int countFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// The day of run `run` (from 1): days 1 to 28 in turn, each a day of every month.
int dayOf(int run) { return (run - 1) % 28 + 1; }

// The line run entry writes for run `run` of month `month`: `run` miles, so
// that each run's line is its own.
std::string runLine(int month, int run) {
  return "T, " + std::to_string(month) + "  " + std::to_string(dayOf(run)) + " 87 " +
         std::to_string(run) + "  40  30 \r\n";
}

// From the title through run entry for 87: `runs` runs of month `month`,
// each confirmed; then back to the menu and the end.
std::string entryScript(int month, int runs) {
  std::string script = "key Space\ntype A\ntype 87\nkey Enter\n";
  for (int run = 1; run <= runs; ++run) {
    for (const std::string& value :
         {std::string("t"), std::to_string(month), std::to_string(dayOf(run)), std::to_string(run),
          std::string("40"), std::string("30")}) {
      script += "type " + value + "\nkey Enter\n";
    }
    script += run < runs ? "type C\ntype A\n" : "type C\ntype R\ntype E\n";
  }
  return script;
}

// Starts paceward on the script in the folder; the caller waits for it.
pid_t start(const fs::path& folder, const fs::path& script) {
  return startProgram(folder,
                      {"--script", script.string(), "--shots", (folder / "shots").string()});
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file's lines with their line ends; a last line without one stays as it is.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

TEST(RunEntryKilled, AtAnyMomentTheFileHoldsTheFirstRunsWholeAndOnce) {
  constexpr int kRuns = 60;
  const int trials = countFromEnvironment("PACEWARD_KILL_TRIALS", 36);
  ScriptRun run = prepareRun();
  const fs::path script = run.folder / "entry.txt";
  std::ofstream(script) << entryScript(3, kRuns);

  // How long the whole entry takes undisturbed: the kills fall within it.
  const auto begun = Clock::now();
  ASSERT_EQ(waitForProgram(start(run.directory, script)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
  ASSERT_EQ(linesOf(bytesOf(run.directory / "87.DAT")).size(), static_cast<std::size_t>(kRuns));

  std::mt19937 random(12);
  std::uniform_int_distribution<long> moment(0, whole.count());
  std::set<std::size_t> linesSeen;
  int none = 0, some = 0, all = 0;
  for (int trial = 0; trial < trials; ++trial) {
    fs::remove(run.directory / "87.DAT");
    const pid_t child = start(run.directory, script);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    waitForProgram(child);
    const std::vector<std::string> lines = linesOf(bytesOf(run.directory / "87.DAT"));
    ASSERT_LE(lines.size(), static_cast<std::size_t>(kRuns)) << "trial " << trial;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i], runLine(3, static_cast<int>(i) + 1))
          << "trial " << trial << ", line " << i;
    }
    linesSeen.insert(lines.size());
    (lines.empty() ? none : lines.size() < kRuns ? some : all) += 1;
  }
  std::printf(
      "%d kills in an entry of %ld us: %d before the first run, %d part way, %d after the last\n",
      trials, static_cast<long>(whole.count()), none, some, all);
  // The kills did land at different moments of the entry.
  EXPECT_GE(linesSeen.size(), trials >= 10 ? 3u : 1u);
}

TEST(RunEntrySideBySide, CopiesAddingRunsAtOnceLeaveEveryLineWholeAndOnce) {
  const int runsEach = countFromEnvironment("PACEWARD_COPIES_RUNS", 25);
  for (const int copies : {2, 4, 8}) {
    SCOPED_TRACE(std::to_string(copies) + " copies");
    // The first copy starts after a last line without its line end.
    ScriptRun run = prepareRun({{"87.DAT", "R, 1  1 87 6.2  38  12 "}});
    std::vector<pid_t> children;
    for (int copy = 1; copy <= copies; ++copy) {
      const fs::path script = run.folder / ("entry" + std::to_string(copy) + ".txt");
      std::ofstream(script) << entryScript(copy, runsEach);
      children.push_back(start(run.directory, script));
    }
    for (const pid_t child : children) EXPECT_EQ(waitForProgram(child), 0);

    const std::vector<std::string> lines = linesOf(bytesOf(run.directory / "87.DAT"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(copies * runsEach + 1));
    EXPECT_EQ(lines[0], "R, 1  1 87 6.2  38  12 \r\n");
    std::vector<int> nextRun(static_cast<std::size_t>(copies) + 1, 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // Each copy's runs in the order it added them, none missing between.
      const int month = std::atoi(lines[i].c_str() + 3);
      ASSERT_TRUE(month >= 1 && month <= copies) << ::testing::PrintToString(lines[i]);
      int& next = nextRun[static_cast<std::size_t>(month)];
      ASSERT_EQ(lines[i], runLine(month, next)) << "line " << i;
      ++next;
    }
  }
}

}  // namespace
}  // namespace paceward::e2e
