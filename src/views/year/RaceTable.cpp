// The race table: the year's races, 17 lines a column and two columns a
// screen, then the average racing rate.

#include "views/year/RaceTable.h"

#include <cstdint>
#include <string_view>

#include "base/Location.h"
#include "base/ScreenColors.h"
#include "base/ViewEnding.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"
#include "views/RunRow.h"
#include "views/year/RaceResults.h"
#include "yearfiles/YearLoading.h"

namespace paceward {

namespace {

constexpr int kLeftColumn = 1;
constexpr int kRightColumn = 43;
constexpr int kDividerFirstRow = 3;
constexpr int kDividerLastRow = 20;

// What happens before the k-th race's line: the right column opens at the
// 18th and the 52nd race, the second screen at the 35th.
enum class BeforeLine { Nothing, OpenRightColumn, NextScreen };
struct Placing {
  int firstRace;  // from this race on, up to the next entry's
  BeforeLine before;
  int column;
};
constexpr Placing kPlacings[] = {
    {1, BeforeLine::Nothing, kLeftColumn},   {18, BeforeLine::OpenRightColumn, kRightColumn},
    {19, BeforeLine::Nothing, kRightColumn}, {35, BeforeLine::NextScreen, kLeftColumn},
    {36, BeforeLine::Nothing, kLeftColumn},  {52, BeforeLine::OpenRightColumn, kRightColumn},
    {53, BeforeLine::Nothing, kRightColumn},
};

constexpr std::string_view kNoRaces = "NO RACE DATA FOR YEAR SELECTED";
constexpr int kNoRacesRow = 3;
constexpr std::string_view kRateLabel = " AVERAGE RACING RATE :";
constexpr int kRateRow = 22;
constexpr int kRateLabelColumn = 27;
constexpr int kRateColumn = 49;
constexpr std::string_view kRateTemplate = "##:##";
constexpr int kRateColor = 4;

const Placing& placingOf(int race) {
  const Placing* found = &kPlacings[0];
  for (const Placing& placing : kPlacings) {
    if (race >= placing.firstRace) found = &placing;
  }
  return *found;
}

void openRightColumn(Machine& machine) {
  drawColumnDivider(machine, kDividerFirstRow, kDividerLastRow);
  printRunTableHeader(machine, kRightColumn);
}

void startScreen(Machine& machine) {
  clearScreen(machine);
  printRunTableHeader(machine, kLeftColumn);
}

// The pause between the two screens of races.
void nextScreen(ProgramState& state) {
  waitToContinue(state);
  startScreen(state.machine);
}

// Each line keeps the row the previous one left; the placing sets only the column.
void printRaces(ProgramState& state, const RaceResults& results) {
  int race = 0;
  for (const RunRowValues& row : results.races) {
    ++race;
    const Placing& placing = placingOf(race);
    if (race == placing.firstRace) {
      if (placing.before == BeforeLine::OpenRightColumn) openRightColumn(state.machine);
      if (placing.before == BeforeLine::NextScreen) nextScreen(state);
    }
    moveCursorToColumn(state.machine, placing.column);
    printRunRow(state, state.colorMode, row);
  }
}

void printNoRaces(ProgramState& state) {
  Machine& machine = state.machine;
  moveCursor(machine, kNoRacesRow, 1);
  printText(machine, kNoRaces, PrintEnding::NewLine);
  printText(machine, "YEAR: ", PrintEnding::Stay);
  printText(machine, state.yearFileName, PrintEnding::NewLine);
}

void printRate(ProgramState& state, const PaceSplit& rate) {
  Machine& machine = state.machine;
  useColor(state, kRateColor);
  moveCursor(machine, kRateRow, kRateLabelColumn);
  printText(machine, kRateLabel, PrintEnding::NewLine);
  moveCursor(machine, kRateRow, kRateColumn);
  printFormatted(machine, kRateTemplate, {rate.minutes, rate.seconds}, PrintEnding::NewLine);
  useColor(state, kPlainTextColor);
}

}  // namespace

void showRaceTable(ProgramState& state) {
  ScreenScope scope(state, Location::kRaceTableAndLoading);
  ensureYearLoaded(state);
  const RaceResults results = raceResults(state.log);
  startScreen(state.machine);
  printRaces(state, results);
  if (results.hasRate()) {
    printRate(state, results.rate);
  } else {
    printNoRaces(state);
  }
  waitToContinue(state);
}

}  // namespace paceward
