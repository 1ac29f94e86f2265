#pragma once
// Runs the whole program on an emulated PC whose keyboard and mouse follow a
// list of steps: each time the program finds the keyboard empty, the next
// step is carried out. When the steps run out the host stops the program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Machine.h"
#include "base/ProgramState.h"
#include "shell/Program.h"
#include "TestHost.h"
#include "../MenuOnScreen.h"

namespace paceward::testing {

using Condition = std::function<bool(const Machine&, const ProgramState&)>;

struct ProgramRun {
  Machine machine;
  StepHost host;
  ProgramState state{machine};

  ProgramRun() { machine.host = &host; }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Keys typed ahead in one go.
  void type(std::string_view text) { host.addText(std::string(text)); }
  void mouse(int x, int y, int buttons) {
    host.steps.push_back([x, y, buttons](Machine& m) { setMouse(m, x, y, buttons); });
  }
  void mouse(PicturePoint at, int buttons) { mouse(at.x, at.y, buttons); }
  // A key and a mouse state that the program sees in the same pass.
  void typeWithMouse(std::string_view text, int x, int y, int buttons) {
    host.steps.push_back([keys = std::string(text), x, y, buttons](Machine& m) {
      setMouse(m, x, y, buttons);
      pushKeys(m, keys);
    });
  }
  // Changes the program's state the next time it waits.
  void act(std::function<void(Machine&, ProgramState&)> change) {
    host.steps.push_back([this, change = std::move(change)](Machine& m) { change(m, state); });
  }
  // Lets the program poll until the condition holds; a test failure when it never does.
  void waitUntil(Condition ready, std::string what, int polls = 50) {
    host.steps.push_back(
        waitStep(std::make_shared<Waiter>(Waiter{std::move(ready), std::move(what), polls})));
  }
  // Lets the program poll a few times with nothing new.
  void idle(int polls) {
    for (int i = 0; i < polls; ++i) host.steps.push_back([](Machine&) {});
  }

  // The exit status, or nothing when the host had to stop the program.
  std::optional<int> run() {
    try {
      return runProgram(state);
    } catch (const HostStop&) {
      return std::nullopt;
    }
  }

 private:
  struct Waiter {
    Condition ready;
    std::string what;
    int pollsLeft;
  };
  std::function<void(Machine&)> waitStep(const std::shared_ptr<Waiter>& waiter) {
    return [this, waiter](Machine& m) {
      if (waiter->ready(m, state)) return;
      if (--waiter->pollsLeft <= 0) {
        ADD_FAILURE() << "never seen: " << waiter->what;
        return;
      }
      host.steps.push_front(waitStep(waiter));
    };
  }
  // Through the driver's input, as a host gives it, so that presses count.
  static void setMouse(Machine& m, int x, int y, int buttons) {
    m.movePointer(x, y);
    m.setButtons(buttons);
  }
};

inline constexpr std::string_view kYearPrompt =
    "Enter the last two digits of the year of new data (YR) ";

// The main menu, with a year loaded or none: every choice's text at its row.
inline bool menuShownOn(const Machine& m) {
  for (const MenuChoice& choice : menuChoices()) {
    if (!showsText(m, choice.row, kMenuTextColumn, choice.text)) return false;
  }
  return true;
}

// Which screen the program stands on, told by a text only that screen shows.
inline bool menuShown(const Machine& m, const ProgramState&) { return menuShownOn(m); }
inline bool yearPromptShown(const Machine& m, const ProgramState&) {
  return showsText(m, 8, 1, kYearPrompt);
}
inline bool kindPromptShown(const Machine& m, const ProgramState&) {
  return showsText(m, 8, 1, "ENTER `T' FOR TRAINING RUN, `R' FOR RACE ") && m.video.cursorRow == 8;
}
inline bool confirmationShown(const Machine& m, const ProgramState&) {
  return showsText(m, 17, 1, "           TO CANCEL ENTRY AND RETURN TO MAIN MENU,        TYPE `R'");
}
inline bool addAnotherShown(const Machine& m, const ProgramState&) {
  return showsText(m, 16, 1, "                     TO RETURN TO MAIN MENU,      TYPE `R'");
}

// The rows from firstRow to lastRow on which the bar now stands, seen at
// x 61 where no text is: pixel 14 in the bar.
inline std::vector<int> barRows(const Machine& m, int firstRow, int lastRow) {
  std::vector<int> rows;
  for (int row = firstRow; row <= lastRow; ++row) {
    const int top = 8 * (row - 1);
    bool lit = true;
    for (int y = top; y < top + 8; ++y) lit = lit && m.video.pixel(61, y) == 14;
    if (lit) rows.push_back(row);
  }
  return rows;
}

// A fresh folder of its own for year files, removed with it.
struct ScratchFolder {
  std::filesystem::path path;

  ScratchFolder() {
    char pattern[] = "/tmp/paceward-shell-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  // The bytes of a file in it ("" when missing).
  std::string fileBytes(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// From the main menu through A and the year 87 to the kind prompt of run entry.
inline void typeFromMenuUpToKindPrompt(ProgramRun& run) {
  run.type("A");
  run.waitUntil(yearPromptShown, "the year prompt");
  run.type("87\r");
  run.waitUntil(kindPromptShown, "the kind prompt");
}

// From the main menu through A and the year 87 to the confirmation screen of
// a training run of 5.2 miles in 40:30 on 3/15.
inline void typeRunFromMenuUpToConfirmation(ProgramRun& run) {
  typeFromMenuUpToKindPrompt(run);
  run.type("t\r3\r15\r5.2\r40\r30\r");
  run.waitUntil(confirmationShown, "the confirmation screen");
}

// The same from the title screen on.
inline void typeRunUpToConfirmation(ProgramRun& run) {
  run.type("x");
  run.waitUntil(menuShown, "the menu");
  typeRunFromMenuUpToConfirmation(run);
}

}  // namespace paceward::testing
