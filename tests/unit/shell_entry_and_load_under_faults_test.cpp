// Run entry and a year load with one system call of the file layer failing,
// for every call of the road in turn: the year file holds what it held or
// exactly one more whole line, the runner sees the screen for the failure,
// a retry writes the line once, and a load retried after failed reads gives
// the same log as one without faults.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FaultyCalls.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

constexpr const char* kBefore = "R, 10  4 87 6.2  38  12 \r\n";
constexpr const char* kLine = "T, 3  15 87 5.2  40  30 \r\n";

bool driveNotReadyShown(const Machine& m) {
  return showsText(m, 10, 1, "** ERROR - Disk drive not ready");
}
bool generalErrorShown(const Machine& m) {
  return showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
}

// What the runner saw on the way.
struct Road {
  int driveNotReadyScreens = 0;
  int yearPromptsAfterConfirming = 0;      // the year asked for again after C on the typed run
  std::vector<std::string> generalErrors;  // row 5 of each general error screen
  bool runConfirmed = false;               // the add-another screen came
  bool loaded = false;                     // the menu came back after the load
  std::optional<int> exitStatus;
};

// A runner who answers whatever screen the program shows: C on the drive
// screen (Q once it has come more than driveRetries times), a key on the
// general error screen; otherwise either one run entered for 87 (entry) or
// the year 87 loaded (load), then E at the menu. A year asked for again once
// the run was confirmed is answered with laterYear.
Road walk(ProgramRun& run, bool entry, const char* laterYear = "87", int driveRetries = 1000) {
  Road road;
  int menus = 0;
  int passes = 0;
  bool confirming = false;
  run.type("x");
  // Answers each time the keyboard runs dry, and stays for the next time.
  std::function<void(Machine&)> answer;
  answer = [&](Machine& m) {
    run.host.steps.push_front(answer);
    if (++passes > 200) throw HostStop{3, "the runner got lost"};
    const ProgramState& state = run.state;
    if (driveNotReadyShown(m)) {
      pushKeys(m, ++road.driveNotReadyScreens > driveRetries ? "Q" : "C");
    } else if (generalErrorShown(m)) {
      road.generalErrors.push_back(cellText(m, 5, 1, 20));
      pushKeys(m, " ");
    } else if (menuShownOn(m)) {
      if (++menus == 1) {
        pushKeys(m, entry ? "A" : "Y");
      } else {
        road.loaded = !entry;
        pushKeys(m, "E");
      }
    } else if (yearPromptShown(m, state) && m.video.cursorRow <= 9) {
      if (confirming) ++road.yearPromptsAfterConfirming;
      pushKeys(m, std::string(confirming ? laterYear : "87") + "\r");
    } else if (kindPromptShown(m, state)) {
      pushKeys(m, "t\r3\r15\r5.2\r40\r30\r");
    } else if (confirmationShown(m, state)) {
      confirming = true;
      pushKeys(m, "C");
    } else if (addAnotherShown(m, state)) {
      road.runConfirmed = true;
      pushKeys(m, "R");
    }
  };
  run.host.steps.push_back(answer);
  road.exitStatus = run.run();
  run.host.steps.clear();
  return road;
}

struct Sweep {
  const char* name;
  int error;              // what the call fails with; 0 for a short write
  int nextWriteError;     // after a short write: the write of the rest fails so
  bool truncatesFailToo;  // the next cut-back after the fault fails as well
};

constexpr Sweep kSweeps[] = {
    {"EIO", EIO, 0, false},
    {"EINVAL", EINVAL, 0, false},
    {"EIO, the cut-back failing too", EIO, 0, true},
    {"ENOSPC", ENOSPC, 0, false},
    {"ENOSPC, the cut-back failing too", ENOSPC, 0, true},
    {"EINTR", EINTR, 0, false},
    {"short write", 0, 0, false},
    {"short write, then EIO, the cut-back failing too", 0, EIO, true},
    {"short write, then ENOSPC, the cut-back failing too", 0, ENOSPC, true},
};

// Calls that can be interrupted by a signal; the others never give EINTR.
bool interruptible(Call call) {
  return call == Call::Open || call == Call::Openat || call == Call::Pread || call == Call::Write ||
         call == Call::Fsync || call == Call::DirectoryFsync || call == Call::Ftruncate ||
         call == Call::Flock;
}

std::shared_ptr<FaultyCalls> faultAt(int k, const Sweep& sweep) {
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [k, sweep, faulted = false, truncateFailed = false, nextWriteFailed = false](
                     Call call, int number) mutable -> std::optional<Fault> {
    const bool shortWrite = sweep.error == 0;
    if (number == k) {
      if (shortWrite && call != Call::Write) return std::nullopt;
      if (sweep.error == EINTR && !interruptible(call)) return std::nullopt;
      faulted = true;
      return Fault{sweep.error, shortWrite};
    }
    if (shortWrite && sweep.nextWriteError != 0 && faulted && call == Call::Write &&
        !nextWriteFailed) {
      nextWriteFailed = true;
      return Fault{sweep.nextWriteError};
    }
    if (sweep.truncatesFailToo && faulted && call == Call::Ftruncate && !truncateFailed) {
      truncateFailed = true;
      return Fault{EIO};
    }
    return std::nullopt;
  };
  return faulty;
}

// The number of file-layer calls of the road without faults.
int callsOnTheRoad(const std::string& before, bool entry) {
  const ScratchFolder folder;
  if (!before.empty()) folder.writeFile("87.DAT", before);
  ProgramRun run;
  run.machine.files.setDirectory(folder.path);
  auto counting = std::make_shared<FaultyCalls>();
  run.machine.files.setSystemCalls(counting);
  const Road road = walk(run, entry);
  EXPECT_TRUE(entry ? road.runConfirmed : road.loaded);
  EXPECT_EQ(road.exitStatus, std::optional<int>(0));
  return counting->calls;
}

// With the year file there, missing (then run entry creates it, and its
// directory is synced), and with its last line saved without a line end
// (then the look at that line is on the road too).
TEST(EntryUnderFaults, EveryFailingCallLeavesTheFileWholeAndARetryWritesTheLineOnce) {
  const std::string unfinished = std::string(kBefore).substr(0, std::string(kBefore).size() - 3);
  for (const std::string& before : {std::string(kBefore), std::string(), unfinished}) {
    const std::string confirmed = before + (before == unfinished ? "\r\n" : "") + kLine;
    const int calls = callsOnTheRoad(before, true);
    ASSERT_GE(calls, 10);
    std::printf("run entry%s: %d calls, each failing in %zu ways\n",
                before.empty()         ? " of a new year"
                : before == unfinished ? ", last line unended"
                                       : "",
                calls, std::size(kSweeps));
    for (const Sweep& sweep : kSweeps) {
      for (int k = 1; k <= calls; ++k) {
        SCOPED_TRACE(std::string(sweep.name) + " at call " + std::to_string(k) +
                     (before.empty() ? ", new year" : ""));
        const ScratchFolder folder;
        if (!before.empty()) folder.writeFile("87.DAT", before);
        ProgramRun run;
        run.machine.files.setDirectory(folder.path);
        run.machine.files.setSystemCalls(faultAt(k, sweep));
        const Road road = walk(run, true);
        const std::string after = folder.fileBytes("87.DAT");
        EXPECT_EQ(road.exitStatus, std::optional<int>(0));
        const bool diskFull = sweep.error == ENOSPC || sweep.nextWriteError == ENOSPC;
        if (diskFull && !road.generalErrors.empty()) {
          // The disk is full: 61 is shown and the program ends, with the
          // line not in the file (a failed cut-back is tried again at the close).
          EXPECT_EQ(road.generalErrors.size(), 1u);
          EXPECT_EQ(road.generalErrors[0].substr(0, 3), " 61");
          EXPECT_FALSE(road.runConfirmed);
          EXPECT_EQ(after, before);
          // A new year whose file could not be made, or could not take its
          // first line, leaves none behind.
          if (before.empty()) {
            EXPECT_FALSE(std::filesystem::exists(folder.path / "87.DAT"));
          }
        } else {
          // Anything else ends with the run confirmed and written once.
          EXPECT_TRUE(road.generalErrors.empty()) << road.generalErrors[0];
          EXPECT_TRUE(road.runConfirmed);
          EXPECT_EQ(after, confirmed);
          // An opening that fails with EINVAL asks for the year again; the
          // other calls failing so are the drive's.
          if (sweep.error != EIO && sweep.error != EINVAL && sweep.nextWriteError != EIO) {
            EXPECT_EQ(road.driveNotReadyScreens, 0);
          }
          EXPECT_LE(road.driveNotReadyScreens, 2);
        }
      }
    }
  }
}

// EINVAL (and the other errnos an opening takes for a bad name) at any call
// from the C that confirms the run on, once or from then on: the run is in
// 87.DAT once or not at all, the year is never asked for again, and no other
// year's file is made, though the runner would type 88.
TEST(EntryUnderFaults, AFailureAfterTheOpeningNeverSendsTheRunToAnotherYear) {
  const std::string unfinished = std::string(kBefore).substr(0, std::string(kBefore).size() - 3);
  for (const std::string& before : {std::string(kBefore), unfinished}) {
    const std::string confirmed = before + (before == unfinished ? "\r\n" : "") + kLine;
    // The calls from the confirmation on, without faults.
    int callsAfterConfirming = 0;
    {
      const ScratchFolder folder;
      folder.writeFile("87.DAT", before);
      ProgramRun run;
      run.machine.files.setDirectory(folder.path);
      auto counting = std::make_shared<FaultyCalls>();
      counting->watch = [&](Call, int) {
        if (callsAfterConfirming > 0 || confirmationShown(run.machine, run.state))
          ++callsAfterConfirming;
      };
      run.machine.files.setSystemCalls(counting);
      ASSERT_TRUE(walk(run, true).runConfirmed);
      ASSERT_GE(callsAfterConfirming, 6);
    }
    std::printf(
        "run entry from C on%s: %d calls, each failing with EINVAL and ENAMETOOLONG, once and for "
        "good\n",
        before == unfinished ? ", last line unended" : "", callsAfterConfirming);
    for (const int error : {EINVAL, ENAMETOOLONG}) {
      for (const bool lasting : {false, true}) {
        for (int k = 1; k <= callsAfterConfirming; ++k) {
          SCOPED_TRACE("errno " + std::to_string(error) + (lasting ? " from" : " at") + " call " +
                       std::to_string(k) + " after C" +
                       (before == unfinished ? ", last line unended" : ""));
          const ScratchFolder folder;
          folder.writeFile("87.DAT", before);
          ProgramRun run;
          run.machine.files.setDirectory(folder.path);
          auto faulty = std::make_shared<FaultyCalls>();
          int after = 0;
          faulty->plan = [&](Call, int) -> std::optional<Fault> {
            if (after == 0 && !confirmationShown(run.machine, run.state)) return std::nullopt;
            ++after;
            if (after == k || (lasting && after > k)) return Fault{error};
            return std::nullopt;
          };
          run.machine.files.setSystemCalls(faulty);
          const Road road = walk(run, true, "88", 3);
          EXPECT_EQ(road.exitStatus, std::optional<int>(0));
          EXPECT_EQ(road.yearPromptsAfterConfirming, 0);
          EXPECT_TRUE(road.generalErrors.empty()) << road.generalErrors[0];
          EXPECT_FALSE(std::filesystem::exists(folder.path / "88.DAT"));
          const std::string left = folder.fileBytes("87.DAT");
          if (road.runConfirmed) {
            EXPECT_EQ(left, confirmed);
          } else {
            EXPECT_TRUE(left == before || left == confirmed) << left;
          }
        }
      }
    }
  }
}

// A year file that may be written but not read (mode 200; played through the
// calls, as the tests may run as root): run entry says so before the form,
// writes nothing, and C leads back to the menu.
TEST(EntryUnderFaults, AYearFileThatCannotBeReadIsRefusedWithAScreenThatSaysSo) {
  const ScratchFolder folder;
  folder.writeFile("87.DAT", kBefore);
  ProgramRun run;
  run.machine.files.setDirectory(folder.path);
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [&faulty](Call call, int) -> std::optional<Fault> {
    if (call == Call::Openat && (faulty->openFlags & O_ACCMODE) != O_WRONLY) return Fault{EACCES};
    return std::nullopt;
  };
  run.machine.files.setSystemCalls(faulty);
  run.type("x");
  run.waitUntil(menuShown, "the menu");
  run.type("A");
  run.waitUntil(yearPromptShown, "the year prompt");
  run.type("87\r");
  run.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return showsText(m, 10, 1, "** ERROR - Data file cannot be read") &&
               showsText(m, 11, 1, "No runs are added to it") &&
               showsText(m, 12, 1, "Press C to continue, Q to quit.");
      },
      "the screen saying the year file cannot be read");
  run.type("x");  // any other key is no answer
  run.idle(2);
  run.type("c");
  run.waitUntil(menuShown, "the menu again");
  run.type("E");
  EXPECT_EQ(run.run(), std::optional<int>(0));
  EXPECT_EQ(folder.fileBytes("87.DAT"), kBefore);
  EXPECT_EQ(std::count(faulty->made.begin(), faulty->made.end(), Call::Write), 0);
}

std::string logText(const TrainingLog& log) {
  std::string text = std::to_string(log.logEnd) + "\n";
  for (int i = 1; i < log.logEnd; ++i) {
    const RunRecord& r = log.slots[static_cast<std::size_t>(i)];
    text += r.kind + " " + std::to_string(r.month) + " " + std::to_string(r.day) + " " +
            std::to_string(r.year) + " " + std::to_string(r.miles) + " " +
            std::to_string(r.minutes) + " " + std::to_string(r.seconds) + " " +
            std::to_string(r.pace) + "\n";
  }
  return text;
}

std::string yearOfRuns(int runs) {
  std::string bytes;
  for (int i = 0; i < runs; ++i) {
    bytes += (i % 3 ? "T, " : "R, ") + std::to_string(i % 12 + 1) + "  " +
             std::to_string(i % 28 + 1) + " 87 " + std::to_string(3 + i % 9) + ".25  " +
             std::to_string(20 + i % 50) + "  " + std::to_string(i % 60) + " \r\n";
  }
  return bytes;
}

// A load of a file of several read buffers, a failing call anywhere on it;
// EIO is retried with C and gives the same log as a load without faults.
TEST(LoadUnderFaults, EveryRetriedFailureGivesTheLogOfALoadWithoutFaults) {
  const std::string year = yearOfRuns(360);
  ASSERT_GT(year.size(), 2 * 4096u);
  std::string expected;
  {
    const ScratchFolder folder;
    folder.writeFile("87.DAT", year);
    ProgramRun run;
    run.machine.files.setDirectory(folder.path);
    ASSERT_TRUE(walk(run, false).loaded);
    expected = logText(run.state.log);
    ASSERT_EQ(run.state.log.logEnd, 361);
  }
  const int calls = callsOnTheRoad(year, false);
  std::printf("load of %zu bytes: %d calls, each failing with EIO, EINVAL and EINTR\n", year.size(),
              calls);
  for (const Sweep& sweep : {kSweeps[0], kSweeps[1], kSweeps[5]}) {
    for (int k = 1; k <= calls; ++k) {
      SCOPED_TRACE(std::string(sweep.name) + " at call " + std::to_string(k));
      const ScratchFolder folder;
      folder.writeFile("87.DAT", year);
      ProgramRun run;
      run.machine.files.setDirectory(folder.path);
      run.machine.files.setSystemCalls(faultAt(k, sweep));
      const Road road = walk(run, false);
      EXPECT_TRUE(road.loaded);
      EXPECT_TRUE(road.generalErrors.empty());
      EXPECT_EQ(logText(run.state.log), expected);
      EXPECT_EQ(folder.fileBytes("87.DAT"), year);
    }
  }
  // Every read failing once before it works: many retries in one load.
  const ScratchFolder folder;
  folder.writeFile("87.DAT", year);
  ProgramRun run;
  run.machine.files.setDirectory(folder.path);
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [reads = 0](Call call, int) mutable -> std::optional<Fault> {
    if (call == Call::Pread && ++reads % 2 == 1) return Fault{EIO};
    return std::nullopt;
  };
  run.machine.files.setSystemCalls(faulty);
  const Road road = walk(run, false);
  EXPECT_GE(road.driveNotReadyScreens, 4);
  EXPECT_EQ(logText(run.state.log), expected);
}

}  // namespace
}  // namespace paceward::testing
