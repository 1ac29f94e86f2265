// The main menu: eight choices by key or by the bar that follows the pointer.

#include <array>
#include <string>
#include <string_view>

#include "coaching/CoachingAdvice.h"
#include "entry/RunEntry.h"
#include "log/YearFiles.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"
#include "shell/ControlFlow.h"
#include "shell/Location.h"
#include "shell/MainMenu.h"
#include "views/month/MonthGraph.h"
#include "views/month/MonthTable.h"
#include "views/year/RaceTable.h"
#include "views/year/YearGraph.h"

namespace paceward {

namespace {

constexpr int kFirstChoiceRow = 11;
constexpr int kBarRight = 560;
constexpr int kPointerX = 62;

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
constexpr int barYOfRow(int row) { return 8 * (row - 1); }

struct MenuChoice {
  char letter;
  int barY;
  void (*action)(ProgramState&);
};

// The order in which a key and a click seen in the same pass are tested.
constexpr std::array<MenuChoice, 8> kChoiceOrder{{
    {'A', barYOfRow(11), addRuns},
    {'C', barYOfRow(17), showCoachingAdvice},
    {'E', barYOfRow(18), endProgram},
    {'Y', barYOfRow(16), loadYearFile},
    {'G', barYOfRow(12), showMonthGraph},
    {'T', barYOfRow(13), showMonthTable},
    {'M', barYOfRow(14), showYearGraph},
    {'R', barYOfRow(15), showRaceTable},
}};

// The pointer's y over a choice row puts the bar there; elsewhere it stays.
void followPointer(ProgramState& state) {
  const int y = state.pointerState.y;
  for (int k = 0; k < 8; ++k) {
    const int top = barYOfRow(kFirstChoiceRow) + 8 * k;
    if (top <= y && y < top + 8) state.choiceBar.barY = static_cast<std::int16_t>(top);
  }
}

// Polls until a choice is taken; returns it.
const MenuChoice& chooseFromMenu(ProgramState& state) {
  Machine& machine = state.machine;
  ChoiceBar& bar = state.choiceBar;
  for (;;) {
    const KeyText key = upperCase(pollKey(machine));
    if (state.pointerPresent == -1) {
      pointerRead(machine, state.pointerState);
      followPointer(state);
      if (bar.previousBarY != bar.barY) {
        hidePointer(state);
        moveChoiceBar(state);
        showPointerAt(state);
      }
    }
    const bool leftButtonAlone = state.pointerState.buttons == 1;
    for (const MenuChoice& choice : kChoiceOrder) {
      const bool typed = key.size() == 1 && key[0] == choice.letter;
      const bool clicked = bar.barY == choice.barY && leftButtonAlone;
      if (typed || clicked) return choice;
    }
    bar.previousBarY = bar.barY;
  }
}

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
  if (state.colorMode != 0) setColor(machine, 7, 1);
  moveCursor(machine, 8, 23);
  if (state.log.logEnd == 0) {
    printText(machine, "PACEWARD Version 4.3", PrintEnding::NewLine);
  } else {
    printText(machine, "Ready to access data from 19" + state.yearFileName, PrintEnding::NewLine);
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
  for (;;) {
    try {
      state.locationNumber = Location::kMenuAndEntry;
      drawMainMenu(state);
      const MenuChoice& choice = chooseFromMenu(state);
      choice.action(state);
    } catch (const BackToMainMenu&) {
      // Whatever was abandoned, its year file is closed before the menu.
      state.yearFile.reset();
    }
  }
}

void moveChoiceBar(ProgramState& state) {
  ChoiceBar& bar = state.choiceBar;
  // Exclusive-or twice: the old place comes back as it was, the new one lights up.
  xorImage(state.machine, {ChoiceBar::kLeft, bar.previousBarY}, bar.barImage);
  xorImage(state.machine, {ChoiceBar::kLeft, bar.barY}, bar.barImage);
}

void showPointerAt(ProgramState& state) {
  LocationScope location(state, Location::kSharedScreens);
  pointerMoveTo(state.machine, state.pointerState, kPointerX, state.choiceBar.barY);
  pointerShow(state.machine);
}

void hidePointer(ProgramState& state) {
  LocationScope location(state, Location::kSharedScreens);
  pointerHide(state.machine);
}

}  // namespace paceward
