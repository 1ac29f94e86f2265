#pragma once
// What the month graph shows, worked out from the log before anything is
// drawn: the month's runs, the pace scale, each bar's top and the average.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "log/TrainingLog.h"

namespace paceward {

// The run lists hold this many runs; later runs of the month get no bar.
inline constexpr std::size_t kMonthGraphBarCapacity = 31;

// One run of the month as its bar needs it.
struct MonthGraphRun {
  float pace = 0;  // minutes per mile, as loading derived it
  float miles = 0;
  std::int16_t day = 0;
  float barTop = 0;  // y of the bar's top: y(pace)
};

struct MonthGraphScale {
  std::int16_t runCount = 0;        // every run of the month, drawn or not
  std::vector<MonthGraphRun> bars;  // the first kMonthGraphBarCapacity runs, in stored order
  float monthMiles = 0;             // the miles of every run of the month
  // The scale in whole minutes per mile, one minute wider than the runs'
  // rounded paces at each end: paceLow on the base line, paceHigh at the top.
  std::int16_t paceLow = 0;
  std::int16_t paceHigh = 0;
  // The scale's labels at a quarter, a half and three quarters of the span.
  float quarterPace = 0;
  float halfPace = 0;
  float threeQuarterPace = 0;
  float averagePace = 0;  // plain mean of every run's pace
  float averageY = 0;     // y(averagePace)
  int averageRow = 1;     // text row of "AVE": floor(averageY / 7), at least 1

  // The pixel row of a pace: paceLow at y = 170, paceHigh at y = 0.
  float y(float pace) const;
};

// The month's runs from the stored runs in stored order (training runs and
// races alike) and everything the graph derives from them. With no run of
// the month, runCount is 0 and the rest stays 0.
MonthGraphScale monthGraphScale(std::span<const RunRecord> runs, std::int16_t month);

}  // namespace paceward
