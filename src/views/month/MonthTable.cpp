// The month table: every run of one month, in two columns, with the month's
// total miles and average rate below.

#include "views/month/MonthTable.h"

#include <string_view>

#include "base/Location.h"
#include "base/ScreenColors.h"
#include "base/ViewEnding.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"
#include "views/month/MonthPicker.h"
#include "views/month/MonthTableRuns.h"
#include "views/RunRow.h"
#include "yearfiles/YearLoading.h"

namespace paceward {

namespace {

constexpr int kLeftColumn = 1;
constexpr int kRightColumn = 43;
// The run that opens the right column, after the divider and its header.
constexpr std::int16_t kFirstRightRun = 16;
constexpr int kDividerFirstRow = 3;
constexpr int kDividerLastRow = 18;

constexpr std::string_view kNoData = "NO DATA FOR MONTH SELECTED";

constexpr int kTotalsLabelColumn = 27;
constexpr int kTotalsValueColumn = 49;
constexpr int kMilesRow = 21;
constexpr std::string_view kMilesLabel = " MONTH'S TOTAL MILES :";
constexpr std::string_view kMilesTemplate = "###.#";
constexpr int kMilesColor = 6;
constexpr int kRateRow = 22;
constexpr std::string_view kRateLabel = " MONTH'S AVERAGE RATE:";
constexpr std::string_view kRateTemplate = "##:##";
constexpr int kRateColor = 4;

// Each line keeps the row the line before left; only the column is set.
void placeRun(ProgramState& state, std::int16_t runNumber) {
  Machine& machine = state.machine;
  if (runNumber < kFirstRightRun) {
    moveCursorToColumn(machine, kLeftColumn);
    return;
  }
  if (runNumber == kFirstRightRun) {
    drawColumnDivider(machine, kDividerFirstRow, kDividerLastRow);
    printRunTableHeader(machine, kRightColumn);
  }
  moveCursorToColumn(machine, kRightColumn);
}

// From 33 runs on the right column reaches the totals' rows and, further
// down, scrolls the text area.
void printRunColumns(ProgramState& state, const MonthTableRuns& runs) {
  printRunTableHeader(state.machine, kLeftColumn);
  std::int16_t runNumber = 0;
  for (const RunRowValues& row : runs.rows) {
    ++runNumber;
    placeRun(state, runNumber);
    printRunRow(state, state.colorMode, row);
  }
  if (runs.paceSum == 0.0f) printText(state.machine, kNoData, PrintEnding::NewLine);
}

void printMonthTotals(ProgramState& state, const MonthTableRuns& runs) {
  Machine& machine = state.machine;
  const PaceSplit rate = averageRate(runs.paceSum, runs.runCount);
  useColor(state, kMilesColor);
  printTextAt(machine, kMilesRow, kTotalsLabelColumn, kMilesLabel, PrintEnding::NewLine);
  moveCursor(machine, kMilesRow, kTotalsValueColumn);
  printFormatted(machine, kMilesTemplate, {runs.totalMiles}, PrintEnding::NewLine);
  useColor(state, kRateColor);
  printTextAt(machine, kRateRow, kTotalsLabelColumn, kRateLabel, PrintEnding::NewLine);
  moveCursor(machine, kRateRow, kTotalsValueColumn);
  printFormatted(machine, kRateTemplate, {rate.minutes, rate.seconds}, PrintEnding::NewLine);
  useColor(state, kPlainTextColor);
}

}  // namespace

void showMonthTable(ProgramState& state) {
  ScreenScope scope(state, Location::kMonthTable);
  ensureYearLoaded(state);
  const std::int16_t month = askMonth(state, MonthAsk::ClearBeforeEveryAsk);
  const MonthTableRuns runs = monthTableRuns(state.log, month);
  printRunColumns(state, runs);
  printMonthTotals(state, runs);
  waitToContinue(state);
}

}  // namespace paceward
