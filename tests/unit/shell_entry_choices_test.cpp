// Run entry's two choice screens: the bar's rows under the pointer, clicks,
// and which choice wins when a key and a click meet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

constexpr const char* kWorkedExampleLine = "T, 3  15 87 5.2  40  30 \r\n";

// A program run of its own in a fresh folder, on the confirmation screen of
// the worked example run.
struct RunAtConfirmation {
  ScratchFolder folder;
  ProgramRun run;

  RunAtConfirmation() {
    run.machine.files.setDirectory(folder.path);
    typeRunUpToConfirmation(run);
  }

  std::string yearFile() const { return folder.fileBytes("87.DAT"); }
  void expectBarOn(int row, const std::string& what) {
    run.waitUntil([row](const Machine& m,
                        const ProgramState&) { return barRows(m, 1, 25) == std::vector<int>{row}; },
                  what + ": the bar on row " + std::to_string(row), 2);
  }
};

TEST(EntryChoices, ConfirmationBarRowsFollowThePointerY) {
  RunAtConfirmation entry;
  entry.expectBarOn(15, "at first");
  const std::pair<int, int> moves[] = {{127, 16}, {128, 17}, {199, 17}, {120, 16},
                                       {119, 15}, {0, 15},   {150, 17}};
  for (const auto& [y, row] : moves) {
    entry.run.mouse(300, y, 0);
    entry.expectBarOn(row, "pointer y " + std::to_string(y));
  }
  EXPECT_EQ(entry.run.run(), std::nullopt);
}

TEST(EntryChoices, AddAnotherBarRowsFollowThePointerY) {
  RunAtConfirmation entry;
  entry.run.type("C");
  entry.run.waitUntil(addAnotherShown, "the add-another screen");
  entry.expectBarOn(15, "at first");
  const std::pair<int, int> moves[] = {{120, 16}, {119, 15}, {199, 16}, {0, 15}};
  for (const auto& [y, row] : moves) {
    entry.run.mouse(300, y, 0);
    entry.expectBarOn(row, "pointer y " + std::to_string(y));
  }
  EXPECT_EQ(entry.run.run(), std::nullopt);
}

// A key and a left click seen in the same pass: correct is tested before
// incorrect, incorrect before cancel. After a write the button is still
// down: the add-another screen waits until it is released and pressed again,
// and then takes the row under the pointer.
TEST(EntryChoices, KeyAndClickInOnePassTakeTheEarlierChoice) {
  enum class Next { Form, Menu };
  struct Case {
    const char* key;
    int pointerY;
    bool written;
    Next next;
  };
  const Case cases[] = {
      {"R", 100, true, Next::Form},   // correct by click before cancel by key; then another entry
      {"c", 150, true, Next::Menu},   // correct by key before cancel by click; then return
      {"I", 150, false, Next::Form},  // incorrect by key before cancel by click
      {"R", 125, false, Next::Form},  // incorrect by click before cancel by key
      {"r", 0, true, Next::Form},     // the correct row also takes every y above row 16
      {"x", 140, false, Next::Menu},  // cancel by click alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with the pointer at y " + std::to_string(c.pointerY));
    RunAtConfirmation entry;
    entry.run.typeWithMouse(c.key, 300, c.pointerY, 1);
    if (c.written) {
      entry.run.waitUntil(addAnotherShown, "the add-another screen", 3);
      entry.run.idle(3);
      entry.run.waitUntil(addAnotherShown, "still the add-another screen, the button held", 1);
      entry.run.mouse(300, c.pointerY, 0);
      entry.run.mouse(300, c.pointerY, 1);
    }
    if (c.next == Next::Form) {
      entry.run.waitUntil(kindPromptShown, "the form", 3);
    } else {
      entry.run.waitUntil(menuShown, "the menu", 3);
    }
    EXPECT_EQ(entry.run.run(), std::nullopt);
    EXPECT_EQ(entry.yearFile(), c.written ? kWorkedExampleLine : "");
  }
}

}  // namespace
}  // namespace paceward::testing
