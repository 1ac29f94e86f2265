// The year graph's numbers: each month's sums and the bounds of the two scales.

#include "views/year/YearSummary.h"

#include <cmath>

#include "numbers/Arithmetic.h"

namespace paceward {

namespace {

// 0 for a month that is not a whole number from 1 to 12.
int wholeMonthOf(float month) {
  for (int number = 1; number <= 12; ++number) {
    if (month == static_cast<float>(number)) return number;
  }
  return 0;
}

void addSlots(const TrainingLog& log, YearSummary& summary) {
  for (int slot = 1; slot <= log.logCapacity; ++slot) {
    const RunRecord& run = log.slots[static_cast<std::size_t>(slot)];
    summary.yearMiles = summary.yearMiles + run.miles;
    const int number = wholeMonthOf(run.month);
    if (number == 0) continue;
    MonthSummary& month = summary.months[static_cast<std::size_t>(number - 1)];
    month.totalMiles = month.totalMiles + run.miles;
    month.paceSum = month.paceSum + run.pace;
    ++month.runCount;
  }
}

// The largest and smallest month, rounded; the low bounds never rise above
// their start values.
void boundMonths(YearSummary& summary) {
  for (MonthSummary& month : summary.months) {
    if (month.runCount <= 0) continue;
    month.averagePace = month.paceSum / static_cast<float>(month.runCount);
    if (month.totalMiles >= static_cast<float>(summary.milesHigh))
      summary.milesHigh = toInteger(month.totalMiles);
    if (month.totalMiles <= static_cast<float>(summary.milesLow))
      summary.milesLow = toInteger(month.totalMiles);
    if (month.averagePace >= static_cast<float>(summary.paceHigh))
      summary.paceHigh = toInteger(month.averagePace);
    if (month.averagePace <= static_cast<float>(summary.paceLow))
      summary.paceLow = toInteger(month.averagePace);
  }
}

// 20 miles of room each way on multiples of 10, never below 0, and one
// minute each way for the pace.
void widenBounds(YearSummary& summary) {
  const float milesHighTens = static_cast<float>(toInteger(summary.milesHigh + 20)) / 10.0f;
  summary.milesHigh = toInteger(10.0f * std::trunc(milesHighTens));
  const float milesLowTens = static_cast<float>(toInteger(summary.milesLow - 20)) / 10.0f;
  summary.milesLow = toInteger(10.0f * std::trunc(milesLowTens));
  if (summary.milesLow < 0) summary.milesLow = 0;
  summary.paceLow = toInteger(static_cast<float>(summary.paceLow) - 0.51f);
  summary.paceHigh = toInteger(static_cast<float>(summary.paceHigh) + 0.51f);
}

}  // namespace

YearSummary summarizeYear(const TrainingLog& log) {
  YearSummary summary;
  addSlots(log, summary);
  boundMonths(summary);
  widenBounds(summary);
  return summary;
}

}  // namespace paceward
