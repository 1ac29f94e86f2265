// The main menu: eight choices by key or by the bar that follows the pointer.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/ChoiceBar.h"
#include "base/ScreenColors.h"
#include "coaching/CoachingAdvice.h"
#include "entry/RunEntry.h"
#include "yearfiles/YearLoading.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"
#include "screen/Keyboard.h"
#include "screen/TextScreen.h"
#include "base/ControlFlow.h"
#include "base/Location.h"
#include "log/YearFileFormat.h"
#include "shell/MainMenu.h"
#include "views/month/MonthGraph.h"
#include "views/month/MonthTable.h"
#include "views/year/RaceTable.h"
#include "views/year/YearGraph.h"

namespace paceward {

namespace {

constexpr int kFirstChoiceRow = 11;
constexpr int kBarRight = 560;
constexpr int kPointerX = 62;  // where the pointer waits, over the first choice

// In screen order, rows 11 to 18.
constexpr std::array<std::string_view, 8> kChoiceTexts{
    "To add data to the file,                      type `A'",
    "For a graph of a specific month's training,   type `G'",
    "For a table of a specific month's training,   type `T'",
    "For a year's graph of monthly averages,       type `M'",
    "For a table of race results,                  type `R'",
    "To access a different year of data,           type `Y'",
    "For coaching advice,                          type `C'",
    "To end,                                       type `E'",
};

// The top pixel row of the bar over a choice row.
constexpr std::int16_t barYOfRow(int row) { return static_cast<std::int16_t>(8 * (row - 1)); }

// The order in which a key and a click seen in the same pass are tested.
constexpr std::array<BarChoice, 8> kChoiceOrder{{
    {'A', barYOfRow(11)},
    {'C', barYOfRow(17)},
    {'E', barYOfRow(18)},
    {'Y', barYOfRow(16)},
    {'G', barYOfRow(12)},
    {'T', barYOfRow(13)},
    {'M', barYOfRow(14)},
    {'R', barYOfRow(15)},
}};
// What each choice of kChoiceOrder runs, in the same order.
constexpr std::array<void (*)(ProgramState&), 8> kChoiceActions{
    addRuns,      showCoachAdvice, endProgram,   loadYearFile,
    showMonthGraph, showMonthTable, showYearGraph, showRaceTable,
};

void setUpChoiceBar(ProgramState& state) {
  Machine& machine = state.machine;
  ChoiceBar& bar = state.choiceBar;
  bar.barY = 80;
  bar.previousBarY = 80;
  // Drawn once in the blank strip above row 11, captured, and wiped again.
  const Point stripTopLeft{ChoiceBar::kLeft, 71};
  const Point stripBottomRight{kBarRight, 78};
  fillBox(machine, stripTopLeft, stripBottomRight, state.colorMode != 0 ? 14 : kDefaultColor);
  captureImage(machine, stripTopLeft, stripBottomRight, bar.barImage);
  xorImage(machine, stripTopLeft, bar.barImage);
  xorImage(machine, {ChoiceBar::kLeft, bar.barY}, bar.barImage);
  pointerMoveTo(machine, state.pointerState, kPointerX, 80);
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
    printText(machine, year ? "Ready to access data from " + *year + ".DAT"
                            : "Ready to access data from 19" + state.yearFileName,
              PrintEnding::NewLine);
  }
  for (std::size_t i = 0; i < kChoiceTexts.size(); ++i) {
    moveCursor(machine, kFirstChoiceRow + static_cast<int>(i), 13);
    printText(machine, kChoiceTexts[i], PrintEnding::NewLine);
  }
  // The frame, and the divider between the header band and the choice band.
  drawLine(machine, Point{40, 47}, Point{580, 47});
  drawLine(machine, Point{580, 47}, Point{580, 150});
  drawLine(machine, Point{580, 150}, Point{40, 150});
  drawLine(machine, Point{40, 150}, Point{40, 47});
  drawLine(machine, Point{40, 70}, Point{580, 70});
  if (state.pointerPresent == -1) setUpChoiceBar(state);
}

[[noreturn]] void mainMenuLoop(ProgramState& state) {
  bool newYearAsked = false;
  for (;;) {
    try {
      ScreenScope scope(state, Location::kMenuAndEntry, ActiveHandler::GeneralErrorScreen);
      if (newYearAsked) {
        // N on the file-not-found screen, from whichever screen loaded the year.
        newYearAsked = false;
        startNewYear(state);
        continue;
      }
      drawMainMenu(state);
      const std::size_t choice =
          chooseWithBar(state, kChoiceOrder, BarFollow::OverRowsOnly, BarPointer::FollowsBar);
      kChoiceActions[choice](state);
    } catch (const BackToMainMenu&) {
    } catch (const StartNewYear&) {
      newYearAsked = true;
    }
  }
}

}  // namespace paceward
