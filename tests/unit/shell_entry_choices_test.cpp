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

// The bar follows the pointer over the choice rows only; off them it stays.
TEST(EntryChoices, ConfirmationBarFollowsThePointerOverItsRows) {
  RunAtConfirmation entry;
  entry.expectBarOn(15, "at first");
  const std::pair<int, int> moves[] = {{127, 16}, {128, 17}, {199, 17}, {120, 16}, {119, 15},
                                       {0, 15},   {135, 17}, {136, 17}, {36, 17}};
  for (const auto& [y, row] : moves) {
    entry.run.mouse(300, y, 0);
    entry.expectBarOn(row, "pointer y " + std::to_string(y));
  }
  EXPECT_EQ(entry.run.run(), std::nullopt);
}

TEST(EntryChoices, AddAnotherBarFollowsThePointerOverItsRows) {
  RunAtConfirmation entry;
  entry.run.type("C");
  entry.run.waitUntil(addAnotherShown, "the add-another screen");
  entry.expectBarOn(15, "at first");
  const std::pair<int, int> moves[] = {{120, 16}, {119, 15}, {199, 15}, {127, 16}, {0, 16}};
  for (const auto& [y, row] : moves) {
    entry.run.mouse(300, y, 0);
    entry.expectBarOn(row, "pointer y " + std::to_string(y));
  }
  EXPECT_EQ(entry.run.run(), std::nullopt);
}

// A key and a left click seen in the same pass: correct is tested before
// incorrect, incorrect before cancel; a click off the choice rows takes
// nothing. After a write the button is still down: the add-another screen
// waits until it is released and pressed again, and then takes the row
// under the pointer.
TEST(EntryChoices, KeyAndClickInOnePassTakeTheEarlierChoice) {
  enum class Next { Form, Menu, Confirmation };
  struct Case {
    const char* key;
    int pointerY;
    bool written;
    int addAnotherY;  // where the add-another screen is clicked after a write
    Next next;
  };
  const Case cases[] = {
      {"R", 116, true, 116, Next::Form},  // correct by click before cancel by key; another entry
      {"c", 130, true, 124, Next::Menu},  // correct by key before cancel by click; then return
      {"I", 130, false, 0, Next::Form},   // incorrect by key before cancel by click
      {"R", 125, false, 0, Next::Form},   // incorrect by click before cancel by key
      {"r", 0, false, 0, Next::Menu},     // a click above the rows takes nothing, r cancels
      {"x", 133, false, 0, Next::Menu},   // cancel by click alone
      {"x", 140, false, 0, Next::Confirmation},  // below the rows: nothing
      {"x", 36, false, 0, Next::Confirmation},   // on the date line: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with the pointer at y " + std::to_string(c.pointerY));
    RunAtConfirmation entry;
    entry.run.typeWithMouse(c.key, 300, c.pointerY, 1);
    if (c.written) {
      entry.run.waitUntil(addAnotherShown, "the add-another screen", 3);
      entry.run.idle(3);
      entry.run.waitUntil(addAnotherShown, "still the add-another screen, the button held", 1);
      entry.run.mouse(300, c.addAnotherY, 0);
      entry.run.mouse(300, c.addAnotherY, 1);
    }
    switch (c.next) {
      case Next::Form: entry.run.waitUntil(kindPromptShown, "the form", 3); break;
      case Next::Menu: entry.run.waitUntil(menuShown, "the menu", 3); break;
      case Next::Confirmation:
        entry.run.idle(3);
        entry.run.waitUntil(confirmationShown, "still the confirmation screen", 1);
        break;
    }
    EXPECT_EQ(entry.run.run(), std::nullopt);
    EXPECT_EQ(entry.yearFile(), c.written ? kWorkedExampleLine : "");
  }
}

}  // namespace
}  // namespace paceward::testing
