#pragma once
// The race table's numbers: the year's races in stored order and their
// average racing rate. Pure: the table prints from what this returns.

#include <cstdint>
#include <vector>

#include "log/TrainingLog.h"
#include "views/RunRow.h"

namespace paceward {

struct RaceResults {
  std::vector<RunRowValues> races;  // the lines of the table, in stored order
  float paceSum = 0;                // the races' paces, summed in single precision
  std::int16_t raceCount = 0;
  // The plain mean of the paces, split; meaningful only when paceSum is not 0.
  PaceSplit rate;

  // A sum of exactly 0 (no race, or paces adding up to 0) has no rate to show.
  bool hasRate() const { return paceSum != 0.0f; }
};

// A race is a run of kind exactly "R": a hand-edited lower-case "r" is not.
bool isRace(const RunRecord& run);

// Scans the slots from 1 to the log's count (runs plus one), at most to 365.
RaceResults raceResults(const TrainingLog& log);

}  // namespace paceward
