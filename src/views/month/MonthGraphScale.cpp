// The month graph's numbers, worked out before anything is drawn: runs, scale, bars, average.

#include "views/month/MonthGraphScale.h"

#include <algorithm>
#include <cmath>

#include "numbers/Arithmetic.h"

namespace paceward {

namespace {

constexpr float kBaseLineY = 170;
// The scale reaches one minute past the runs' rounded paces at each end:
// rounded halves-to-even, a bound minus 0.51 is the bound minus 1.
constexpr float kWidening = 0.51f;
// "AVE" stands on the text row of the average line's y divided by 7 (not by
// the 8 pixel rows of a text row). A line above y = 7 would give row 0, off
// the grid: it gets row 1, as a line just below y = 7 does.
constexpr float kPixelsPerAveRow = 7;
constexpr int kTopRow = 1;

}  // namespace

float MonthGraphScale::y(float pace) const {
  const float span = static_cast<float>(paceHigh - paceLow);
  const float share = (pace - static_cast<float>(paceLow)) / span;
  return kBaseLineY - share * kBaseLineY;
}

MonthGraphScale monthGraphScale(std::span<const RunRecord> runs, std::int16_t month) {
  MonthGraphScale graph;
  float paceSum = 0;
  for (const RunRecord& run : runs) {
    if (run.month != static_cast<float>(month)) continue;
    // The exact pace is tested against the whole-number bounds.
    if (graph.runCount == 0) {
      graph.paceLow = toInteger(run.pace);
      graph.paceHigh = graph.paceLow;
    }
    if (run.pace < static_cast<float>(graph.paceLow)) graph.paceLow = toInteger(run.pace);
    if (run.pace > static_cast<float>(graph.paceHigh)) graph.paceHigh = toInteger(run.pace);
    ++graph.runCount;
    // Every run counts in the miles and the average, also past the bars' room;
    // a sum past the largest single is an overflow, not an infinity.
    graph.monthMiles = addReals(graph.monthMiles, run.miles);
    paceSum = addReals(paceSum, run.pace);
    if (graph.bars.size() < kMonthGraphBarCapacity)
      graph.bars.push_back({run.pace, run.miles, run.day, 0});
  }
  if (graph.runCount == 0) return graph;

  graph.paceLow = toInteger(static_cast<float>(graph.paceLow) - kWidening);
  graph.paceHigh = toInteger(static_cast<float>(graph.paceHigh) + kWidening);
  const float span = static_cast<float>(graph.paceHigh - graph.paceLow);
  const float low = static_cast<float>(graph.paceLow);
  graph.quarterPace = low + 0.25f * span;
  graph.halfPace = low + 0.5f * span;
  graph.threeQuarterPace = low + 0.75f * span;

  for (MonthGraphRun& bar : graph.bars) bar.barTop = graph.y(bar.pace);
  graph.averagePace = divideReals(paceSum, static_cast<float>(graph.runCount));
  graph.averageY = graph.y(graph.averagePace);
  const float aveRow = std::floor(graph.averageY / kPixelsPerAveRow);
  graph.averageRow = std::max(kTopRow, static_cast<int>(aveRow));
  return graph;
}

}  // namespace paceward
