// One run as a table line, and the header, divider and average rate the run tables share.

#include "views/RunRow.h"

#include <cmath>

#include "base/Location.h"
#include "base/ScreenColors.h"
#include "numbers/Arithmetic.h"
#include "platform/BasicError.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"

namespace paceward {

namespace {

constexpr std::string_view kRowTemplate = "##/##/##    ##.#   ###:##    ##:##";
constexpr int kLongRunColor = 13;    // 10 miles and more
constexpr int kMiddleRunColor = 14;  // 5 to under 10 miles
constexpr int kShortRunColor = 3;
constexpr float kLongRunMiles = 10.0f;
constexpr float kMiddleRunMiles = 5.0f;

constexpr int kHeaderRow = 2;
constexpr int kDividerColumn = 40;
constexpr char kDivider = '\xB3';  // code 179, the thin vertical line

}  // namespace

int runRowColor(float miles) {
  if (miles >= kLongRunMiles) return kLongRunColor;
  if (miles >= kMiddleRunMiles) return kMiddleRunColor;
  return kShortRunColor;
}

void printRunRow(ProgramState& state, ColorMode colorMode, float month, float day, float year,
                 float miles, float minutes, float seconds, float paceMinutes, float paceSeconds) {
  ScreenScope scope(state, Location::kSharedScreens);
  Machine& machine = state.machine;
  if (showsColors(colorMode)) setColor(machine, runRowColor(miles), kScreenBackground);
  printFormatted(machine, kRowTemplate,
                 {month, day, year, miles, minutes, seconds, paceMinutes, paceSeconds},
                 PrintEnding::NewLine);
  if (showsColors(colorMode)) setColor(machine, kPlainTextColor, kScreenBackground);
}

RunRowValues runRowValues(const RunRecord& run) {
  return {run.month,       static_cast<float>(run.day),
          run.year,        run.miles,
          run.minutes,     run.seconds,
          run.paceMinutes, run.paceSeconds};
}

void printRunRow(ProgramState& state, ColorMode colorMode, const RunRowValues& row) {
  printRunRow(state, colorMode, row.month, row.day, row.year, row.miles, row.minutes, row.seconds,
              row.paceMinutes, row.paceSeconds);
}

void printRunTableHeader(Machine& machine, int column) {
  moveCursor(machine, kHeaderRow, column);
  printText(machine, kRunTableHeader, PrintEnding::NewLine);
  printText(machine, "", PrintEnding::NewLine);
}

void drawColumnDivider(Machine& machine, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    moveCursor(machine, row, kDividerColumn);
    printText(machine, std::string_view(&kDivider, 1), PrintEnding::NewLine);
  }
}

PaceSplit averageRate(float paceSum, std::int16_t count) {
  // A sum that ran past the largest single overflowed on its way, as on the PC.
  if (!std::isfinite(paceSum)) raiseError(kOverflow);
  if (paceSum == 0.0f) return {};
  const float average = divideReals(paceSum, static_cast<float>(count));
  const float wholeMinutes = std::floor(average);
  // The seconds come from the exact product, as a run's own pace seconds do:
  // held as a single it could land on a half and round the other way.
  const double seconds = (static_cast<double>(average) - wholeMinutes) * 60;
  PaceSplit split{wholeMinutes, static_cast<float>(roundHalfEven(seconds))};
  if (split.seconds == 60.0f) {
    split.minutes = split.minutes + 1.0f;
    split.seconds = 0.0f;
  }
  return split;
}

}  // namespace paceward
