// The main menu: its choices by key or by the bar that follows the pointer.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ChoiceBar.h"
#include "base/ScreenColors.h"
#include "entry/RunEntry.h"
#include "shell/MenuChoices.h"
#include "yearfiles/ErrorRouting.h"
#include "yearfiles/YearLoading.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"
#include "screen/Keyboard.h"
#include "screen/TextScreen.h"
#include "base/ControlFlow.h"
#include "base/Location.h"
#include "log/YearFileFormat.h"
#include "shell/MainMenu.h"

namespace paceward {

namespace {

constexpr int kBarRight = 560;
constexpr int kPointerX = 62;  // where the pointer waits, over the first choice

// The top pixel row of the bar over a choice row.
constexpr std::int16_t barYOfRow(int row) { return static_cast<std::int16_t>(8 * (row - 1)); }

int firstChoiceRow() { return menuChoices().front().row; }
int lastChoiceRow() { return menuChoices().back().row; }

// The choices' letters and bar rows in the order a key and a click seen in
// the same pass are tested, with the table's index of each.
struct TestOrder {
  std::vector<BarChoice> bar;
  std::vector<std::size_t> tableIndex;
};

TestOrder testOrder() {
  const std::span<const MenuChoice> choices = menuChoices();
  TestOrder made;
  for (std::size_t i = 0; i < choices.size(); ++i) made.tableIndex.push_back(i);
  std::stable_sort(
      made.tableIndex.begin(), made.tableIndex.end(),
      [&choices](std::size_t a, std::size_t b) { return choices[a].order < choices[b].order; });
  for (const std::size_t i : made.tableIndex)
    made.bar.push_back({choices[i].letter, barYOfRow(choices[i].row)});
  return made;
}

void setUpChoiceBar(ProgramState& state) {
  Machine& machine = state.machine;
  ChoiceBar& bar = state.choiceBar;
  const std::int16_t firstBarY = barYOfRow(firstChoiceRow());
  bar.barY = firstBarY;
  bar.previousBarY = firstBarY;
  // Drawn once in the blank strip above the first choice, captured, and wiped again.
  const Point stripTopLeft{ChoiceBar::kLeft, firstBarY - 9};
  const Point stripBottomRight{kBarRight, firstBarY - 2};
  fillBox(machine, stripTopLeft, stripBottomRight, showsColors(state) ? 14 : kDefaultColor);
  captureImage(machine, stripTopLeft, stripBottomRight, bar.barImage);
  xorImage(machine, stripTopLeft, bar.barImage);
  xorImage(machine, {ChoiceBar::kLeft, bar.barY}, bar.barImage);
  pointerMoveTo(machine, state.pointerState, kPointerX, firstBarY);
}

}  // namespace

void drawMainMenu(ProgramState& state) {
  Machine& machine = state.machine;
  clearScreen(machine);
  useColor(state, kPlainTextColor);
  moveCursor(machine, 8, 23);
  if (state.log.logEnd == 0) {
    printText(machine, "PACEWARD Version 4.3", PrintEnding::NewLine);
  } else {
    // A name that says its year shows it whole (2026.DAT for 26.DAT); any
    // other name keeps the 19 in front of it.
    const std::optional<std::string> year = fourDigitYear(state.yearFileName);
    printText(machine,
              year ? "Ready to access data from " + *year + ".DAT"
                   : "Ready to access data from 19" + state.yearFileName,
              PrintEnding::NewLine);
  }
  for (const MenuChoice& choice : menuChoices()) {
    moveCursor(machine, choice.row, 13);
    printText(machine, choice.text, PrintEnding::NewLine);
  }
  // The frame, and the divider between the header band and the choice band:
  // the divider 10 pixel rows above the first choice, the frame's foot 6 below the last.
  const int divider = barYOfRow(firstChoiceRow()) - 10;
  const int foot = barYOfRow(lastChoiceRow()) + 8 + 6;
  drawLine(machine, Point{40, 47}, Point{580, 47});
  drawLine(machine, Point{580, 47}, Point{580, foot});
  drawLine(machine, Point{580, foot}, Point{40, foot});
  drawLine(machine, Point{40, foot}, Point{40, 47});
  drawLine(machine, Point{40, divider}, Point{580, divider});
  if (state.pointerPresent) setUpChoiceBar(state);
}

[[noreturn]] void mainMenuLoop(ProgramState& state) {
  bool newYearAsked = false;
  for (;;) {
    try {
      // The program's top from here on: what fails in a pass and is not
      // handled on its way ends here, where it arose decides how.
      runHandlingFailures(state, [&state, &newYearAsked] {
        ScreenScope scope(state, Location::kMenuAndEntry);
        if (state.startingYear) {
          // The year the program was started with, loaded as Y would.
          const std::string year = *state.startingYear;
          state.startingYear.reset();
          loadYearFileNamed(state, year);
          return;
        }
        if (newYearAsked) {
          // N on the file-not-found screen, from whichever screen loaded the year.
          newYearAsked = false;
          startNewYear(state);
          return;
        }
        drawMainMenu(state);
        const TestOrder order = testOrder();
        const std::size_t taken = chooseWithBar(state, order.bar, BarPointer::FollowsBar);
        menuChoices()[order.tableIndex[taken]].action(state);
      });
    } catch (const BackToMainMenu&) {
      state.failedIn.reset();
    } catch (const StartNewYear&) {
      state.failedIn.reset();
      newYearAsked = true;
    }
  }
}

}  // namespace paceward
