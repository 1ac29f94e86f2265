#pragma once
// The runs of one month as the month table lists them, and their sums.

#include <cstdint>
#include <vector>

#include "log/TrainingLog.h"
#include "views/RunRow.h"

namespace paceward {

struct MonthTableRuns {
  std::vector<RunRowValues> rows;  // the month's runs in stored order, races too
  float totalMiles = 0;            // summed in single precision, run by run
  float paceSum = 0;               // likewise: the paces, for their plain mean
  std::int16_t runCount = 0;
};

// Every stored run whose month is this one; the year is not tested, since
// one file holds one year.
MonthTableRuns monthTableRuns(const TrainingLog& log, std::int16_t month);

}  // namespace paceward
