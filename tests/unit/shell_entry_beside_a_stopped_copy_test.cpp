// Copies of the program on one folder, one of them stopped (SIGSTOP, as a
// debugger or a frozen terminal stops it) in the middle of its append, so
// that it holds the year file: the others wait a few seconds at most, then
// show the drive-not-ready screen; C after the stopped copy goes on writes
// their runs, each once.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FaultyCalls.h"
#include "platform/LockWait.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* kBefore = "R, 10  4 87 6.2  38  12 \r\n";

std::string runLine(int day) { return "T, 3  " + std::to_string(day) + " 87 5.2  40  30 \r\n"; }

bool driveNotReadyShown(const Machine& m) {
  return showsText(m, 10, 1, "** ERROR - Disk drive not ready");
}

enum class Task { Entry, Load };

// One copy: a runner who enters one run on 3/day for 87 (or loads 87), in a
// child process of its own. On `report` it says "H" once it holds the year
// file and stops (the stopped copy), and "D<ms>" when the drive-not-ready
// screen comes, that many milliseconds after the key that started the file
// work; it then waits for a byte on `go` before it types C. Exits 0 when its
// run was confirmed (or the year loaded with the stopped copy's run in it).
[[noreturn]] void runCopy(const std::filesystem::path& folder, Task task, int day, int report,
                          int go, bool stopInsideAppend) {
  int status = 1;
  try {
    ProgramRun run;
    run.machine.files.setDirectory(folder);
    auto calls = std::make_shared<FaultyCalls>();
    if (stopInsideAppend) {
      calls->watch = [report, stopped = false](Call call, int) mutable {
        if (call != Call::Write || stopped) return;
        stopped = true;
        if (::write(report, "H", 1) != 1) ::_exit(3);
        ::raise(SIGSTOP);
      };
    }
    run.machine.files.setSystemCalls(calls);
    bool done = false;
    bool reported = false;
    int menus = 0;
    int passes = 0;
    auto started = steady_clock::now();
    std::function<void(Machine&)> answer = [&](Machine& m) {
      run.host.steps.push_front(answer);
      if (++passes > 500) throw HostStop{3, "the runner got lost"};
      if (driveNotReadyShown(m)) {
        if (!reported) {
          reported = true;
          const auto waited =
              std::chrono::duration_cast<milliseconds>(steady_clock::now() - started);
          const std::string message = "D" + std::to_string(waited.count()) + "\n";
          char byte = 0;
          if (::write(report, message.data(), message.size()) !=
                  static_cast<ssize_t>(message.size()) ||
              ::read(go, &byte, 1) != 1) {
            throw HostStop{4, "the test went away"};
          }
        }
        pushKeys(m, "C");
      } else if (menuShownOn(m)) {
        if (++menus == 1) {
          pushKeys(m, task == Task::Entry ? "A" : "Y");
        } else {
          if (task == Task::Load) done = run.state.log.logEnd >= 3;
          pushKeys(m, "E");
        }
      } else if (yearPromptShown(m, run.state) && m.video.cursorRow <= 9) {
        started = steady_clock::now();
        pushKeys(m, "87\r");
      } else if (kindPromptShown(m, run.state)) {
        pushKeys(m, "t\r3\r" + std::to_string(day) + "\r5.2\r40\r30\r");
      } else if (confirmationShown(m, run.state)) {
        started = steady_clock::now();
        pushKeys(m, "C");
      } else if (addAnotherShown(m, run.state)) {
        done = true;
        pushKeys(m, "R");
      }
    };
    run.type("x");
    run.host.steps.push_back(answer);
    const std::optional<int> exitStatus = run.run();
    status = done && exitStatus == 0 ? 0 : 1;
  } catch (...) {
    status = 2;
  }
  ::_exit(status);
}

// The children of one test; any still there at the end (a failed test) are
// killed, the stopped one too.
struct Copies {
  struct Copy {
    pid_t pid = -1;
    int report = -1;  // read end
    int go = -1;      // write end
    Task task = Task::Entry;
    int day = 0;
  };
  std::vector<Copy> copies;

  ~Copies() {
    for (Copy& copy : copies) {
      if (copy.pid > 0) {
        ::kill(copy.pid, SIGKILL);
        ::waitpid(copy.pid, nullptr, 0);
      }
      ::close(copy.report);
      ::close(copy.go);
    }
  }

  Copy& start(const std::filesystem::path& folder, Task task, int day, bool stopInsideAppend) {
    int report[2], go[2];
    if (::pipe(report) != 0 || ::pipe(go) != 0) throw std::runtime_error("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("no fork");
    // Each copy in a process group of its own, so that only the test
    // continues the stopped one. In the test's group it would be continued
    // (and hung up) by job control as soon as that group lost its last
    // parent outside: the shell that started the tests in the background
    // ending meanwhile. Both sides set it, so it holds before either goes on.
    if (pid == 0) {
      ::setpgid(0, 0);
      ::close(report[0]);
      ::close(go[1]);
      runCopy(folder, task, day, report[1], go[0], stopInsideAppend);
    }
    ::setpgid(pid, pid);
    ::close(report[1]);
    ::close(go[0]);
    copies.push_back({pid, report[0], go[1], task, day});
    return copies.back();
  }
};

// What a copy says next, up to its line end (or its one-byte "H"); nothing
// when it says nothing within the time.
std::optional<std::string> nextMessage(int fd, milliseconds within) {
  std::string message;
  const auto deadline = steady_clock::now() + within;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1)
      return std::nullopt;
    char byte = 0;
    if (::read(fd, &byte, 1) != 1) return std::nullopt;
    if (byte == '\n') return message;
    message += byte;
    if (message == "H") return message;
  }
}

int exitStatusOf(pid_t& pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(EntryBesideAStoppedCopy, OthersSeeTheDriveNotReadyWithinTheWaitAndCWritesTheirRunsOnce) {
  const auto wait = std::chrono::duration_cast<milliseconds>(kLockWait);
  // Two copies (the stopped one and one adding a run), then four (two adding
  // runs and one loading the year beside the stopped one).
  const std::vector<std::vector<Task>> rounds = {{Task::Entry},
                                                 {Task::Entry, Task::Entry, Task::Load}};
  for (const std::vector<Task>& others : rounds) {
    SCOPED_TRACE(std::to_string(others.size() + 1) + " copies");
    const ScratchFolder folder;
    folder.writeFile("87.DAT", kBefore);
    Copies copies;
    copies.copies.reserve(others.size() + 1);  // the references below stay good
    Copies::Copy& stopped = copies.start(folder.path, Task::Entry, 1, true);
    ASSERT_EQ(nextMessage(stopped.report, milliseconds(10000)), std::optional<std::string>("H"));
    int status = 0;
    ASSERT_EQ(::waitpid(stopped.pid, &status, WUNTRACED), stopped.pid);
    ASSERT_TRUE(WIFSTOPPED(status));

    for (std::size_t i = 0; i < others.size(); ++i)
      copies.start(folder.path, others[i], static_cast<int>(i) + 2, false);
    for (std::size_t i = 1; i < copies.copies.size(); ++i) {
      const std::optional<std::string> said =
          nextMessage(copies.copies[i].report, wait + milliseconds(5000));
      ASSERT_TRUE(said && said->front() == 'D')
          << "copy " << i << " showed no drive-not-ready screen";
      const long waited = std::stol(said->substr(1));
      std::printf("%zu copies: copy %zu (%s) saw the drive not ready after %ld ms\n",
                  copies.copies.size(), i,
                  copies.copies[i].task == Task::Entry ? "adding a run" : "loading", waited);
      EXPECT_GE(waited, wait.count() - 100) << "copy " << i;
      EXPECT_LE(waited, wait.count() + 2500) << "copy " << i;
    }
    // Nothing of theirs is in the file meanwhile.
    EXPECT_EQ(folder.fileBytes("87.DAT"), kBefore);

    ::kill(stopped.pid, SIGCONT);
    for (std::size_t i = 1; i < copies.copies.size(); ++i)
      ASSERT_EQ(::write(copies.copies[i].go, "g", 1), 1);
    for (Copies::Copy& copy : copies.copies) {
      EXPECT_EQ(exitStatusOf(copy.pid), 0) << "the copy of day " << copy.day;
    }

    // Every run once, each line whole, the year file's own first.
    std::istringstream lines(folder.fileBytes("87.DAT"));
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) found.push_back(line + "\n");
    std::vector<std::string> expected = {kBefore};
    for (const Copies::Copy& copy : copies.copies) {
      if (copy.task == Task::Entry) expected.push_back(runLine(copy.day));
    }
    ASSERT_EQ(found.size(), expected.size()) << folder.fileBytes("87.DAT");
    EXPECT_EQ(found.front(), kBefore);
    std::sort(found.begin() + 1, found.end());
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace paceward::testing
