// Coaching advice: a recent 5 km or 10 km time, then a week of training
// paces from the pace table. Needs no year loaded and never reads the log.

#include "coaching/CoachingAdvice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ChoiceBar.h"
#include "base/Location.h"
#include "base/ScreenColors.h"
#include "base/ViewEnding.h"
#include "coaching/TrainingPaces.h"
#include "screen/Graphics.h"
#include "screen/LineInput.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"

namespace paceward {

namespace {

constexpr std::string_view kTimePrompt =
    "ENTER YOUR LATEST 5K OR 10K TIME IN MINUTES (CAN INCLUDE DECIMALS) ";
constexpr int kTimePromptRow = 8;

struct ScreenText {
  int row;
  int column;
  std::string_view text;
};

constexpr int kDistanceColumn = 20;
constexpr std::array<ScreenText, 2> kDistanceLines{{
    {15, kDistanceColumn, "IF TIME IS FOR A 5K,            TYPE `A'"},
    {16, kDistanceColumn, "IF TIME IS FOR A 10K,           TYPE `B'"},
}};
constexpr ScreenText kSelectHint{14, 1, "           SELECT A OR B"};

// The bar over the 5K line (row 15) and the 10K line (row 16).
constexpr std::array<BarChoice, 2> kDistanceChoices{{{'A', 112}, {'B', 120}}};
constexpr std::array<RaceDistance, 2> kDistanceOfChoice{RaceDistance::FiveK, RaceDistance::TenK};

// Two double frames: the regular runs on the left, the intervals on the right.
constexpr std::array<std::array<Point, 2>, 4> kFrames{{
    {{{10, 10}, {210, 180}}},
    {{{12, 10}, {212, 180}}},
    {{{424, 10}, {629, 180}}},
    {{{426, 10}, {631, 180}}},
}};
constexpr int kFrameColor = 2;  // green

// What a line of the advice shows before its text: nothing, or a pace or a
// time as minutes, ":" and seconds.
enum class Figure { None, SlowestPace, EvenPace, IntervalPace, HalfMile, QuarterMile };

struct AdviceLine {
  int row;
  int column;
  Figure figure;
  std::string_view text;  // the whole line, or what follows the figure
};

// Printed in this order, each ending its line.
constexpr std::array<AdviceLine, 25> kAdviceLines{{
    {4, 5, Figure::None, "3-4 TIMES PER WEEK"},
    {7, 3, Figure::None, "Run three miles or more"},
    {8, 3, Figure::None, "at a pace no slower than"},
    {9, 5, Figure::SlowestPace, " per mile"},
    {10, 5, Figure::None, "but not as fast as"},
    {11, 5, Figure::EvenPace, "per mile."},
    {4, 33, Figure::None, "1 TIME PER WEEK"},
    {7, 32, Figure::None, "Run 3 to 5 miles"},
    {8, 31, Figure::None, "at an even pace of"},
    {9, 31, Figure::EvenPace, " per mile"},
    {4, 60, Figure::None, "1 TIME PER WEEK"},
    {7, 57, Figure::None, "Run 3 to 6, 880 yard"},
    {8, 58, Figure::None, "(1/2 mi.) intervals"},
    {9, 66, Figure::None, "or"},
    {10, 57, Figure::None, "run 8 to 12, 440 yard"},
    {11, 58, Figure::None, "(1/4 mi.) intervals"},
    {12, 61, Figure::None, "at a pace of"},
    {13, 58, Figure::IntervalPace, " per mile"},
    {14, 59, Figure::None, "and jog or walk"},
    {15, 56, Figure::None, "to recover your breath"},
    {16, 58, Figure::None, "between intervals."},
    {18, 56, Figure::None, "(Run the 880's in:"},
    {19, 68, Figure::HalfMile, ")"},
    {20, 56, Figure::None, "(Run the 440's in:"},
    {21, 68, Figure::QuarterMile, ")"},
}};

float askTime(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, kTimePromptRow, 1);
  return inputReal(state.machine, kTimePrompt, QuestionMark::No);
}

void showSelectHint(ProgramState& state) {
  moveCursor(state.machine, kSelectHint.row, kSelectHint.column);
  printText(state.machine, kSelectHint.text, PrintEnding::NewLine);
}

RaceDistance askDistance(ProgramState& state) {
  clearScreen(state.machine);
  for (const ScreenText& line : kDistanceLines) {
    moveCursor(state.machine, line.row, line.column);
    printText(state.machine, line.text, PrintEnding::NewLine);
  }
  // The menu's bar image; this screen moves it without touching the pointer.
  placeBar(state, kDistanceChoices.front().barY);
  const std::size_t choice =
      chooseWithBar(state, kDistanceChoices, BarPointer::Untouched, showSelectHint);
  return kDistanceOfChoice[choice];
}

SplitTime figureOf(const TrainingPaces& paces, Figure figure) {
  const PaceRow& row = paces.row;
  switch (figure) {
    case Figure::SlowestPace: return {row.slowestPaceMinutes, row.slowestPaceSeconds};
    case Figure::EvenPace: return {row.evenPaceMinutes, row.evenPaceSeconds};
    case Figure::IntervalPace: return {row.intervalPaceMinutes, row.intervalPaceSeconds};
    case Figure::HalfMile: return paces.halfMile;
    case Figure::QuarterMile: return paces.quarterMile;
    case Figure::None: break;
  }
  return {};
}

void showAdvice(ProgramState& state, const TrainingPaces& paces) {
  Machine& machine = state.machine;
  clearScreen(machine);
  useColor(state, kFrameColor);
  for (const auto& [corner1, corner2] : kFrames) drawBox(machine, corner1, corner2);
  useColor(state, kPlainTextColor);
  for (const AdviceLine& line : kAdviceLines) {
    moveCursor(machine, line.row, line.column);
    if (line.figure != Figure::None) {
      const SplitTime time = figureOf(paces, line.figure);
      printNumber(machine, time.minutes, PrintEnding::Stay);
      printText(machine, ":", PrintEnding::Stay);
      printNumber(machine, time.seconds, PrintEnding::Stay);
    }
    printText(machine, line.text, PrintEnding::NewLine);
  }
}

}  // namespace

void showCoachAdvice(ProgramState& state) {
  ScreenScope scope(state, Location::kCoaching);
  const float typedTime = askTime(state);
  const RaceDistance distance = askDistance(state);
  const TrainingPaces paces = trainingPacesFor(typedTime, distance);  // no screen here
  showAdvice(state, paces);
  waitToContinue(state);
}

}  // namespace paceward
