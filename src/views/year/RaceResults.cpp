// The race table's numbers: the year's races and their average racing rate.

#include "views/year/RaceResults.h"

#include <algorithm>

namespace paceward {

bool isRace(const RunRecord& run) { return run.kind == RunKind::kRace; }

RaceResults raceResults(const TrainingLog& log) {
  RaceResults results;
  const int lastSlot = std::min<int>(log.logEnd, log.logCapacity);
  for (int slot = 1; slot <= lastSlot; ++slot) {
    const RunRecord& run = log.slots[static_cast<std::size_t>(slot)];
    if (!isRace(run)) continue;
    results.races.push_back(runRowValues(run));
    results.paceSum = results.paceSum + run.pace;
    ++results.raceCount;
  }
  results.rate = averageRate(results.paceSum, results.raceCount);
  return results;
}

}  // namespace paceward
