// The month table's runs of one month and their sums.

#include "views/month/MonthTableRuns.h"

#include "numbers/Arithmetic.h"

namespace paceward {

MonthTableRuns monthTableRuns(const TrainingLog& log, std::int16_t month) {
  MonthTableRuns result;
  for (const RunRecord& run : log.runs()) {
    if (run.month != static_cast<float>(month)) continue;
    result.totalMiles = addReals(result.totalMiles, run.miles);
    result.paceSum = addReals(result.paceSum, run.pace);
    ++result.runCount;
    result.rows.push_back(runRowValues(run));
  }
  return result;
}

}  // namespace paceward
