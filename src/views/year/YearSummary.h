#pragma once
// The year graph's numbers: each month's sums and the bounds of the two scales.
// Pure: the graph draws from what this returns.

#include <array>
#include <cstdint>

#include "log/TrainingLog.h"

namespace paceward {

struct MonthSummary {
  float totalMiles = 0;  // miles of the month's runs
  float paceSum = 0;     // sum of the runs' paces, minutes per mile
  std::int16_t runCount = 0;
  float averagePace = 0;  // paceSum / runCount; set only for a month with runs
};

struct YearSummary {
  std::array<MonthSummary, 12> months{};  // January first
  float yearMiles = 0;                    // every run's miles, whatever its month
  // The scales' bounds after widening: pace on the left, miles on the right.
  std::int16_t paceLow = 300;
  std::int16_t paceHigh = 0;
  std::int16_t milesLow = 800;
  std::int16_t milesHigh = 0;

  const MonthSummary& month(int number) const {
    return months[static_cast<std::size_t>(number - 1)];
  }
};

// Sums all 365 slots in single precision and widens the bounds around the
// months with runs. A bound past the range of a whole number raises 6.
YearSummary summarizeYear(const TrainingLog& log);

}  // namespace paceward
