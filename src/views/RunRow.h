#pragma once
// One run as a table line, and the pieces the run tables share: the header,
// the column divider and the average rate of their runs.

#include <cstdint>
#include <string_view>

#include "base/ProgramState.h"
#include "log/TrainingLog.h"

namespace paceward {

inline constexpr std::string_view kRunTableHeader = " DATE       MILES    E.T.   MIN/MILE ";

// Prints one run at the cursor through the row template and ends the line.
// In the 16-colour mode the line is coloured by its miles and colour 7 is
// set again after it; in the two-colour mode no colour is set.
void printRunRow(ProgramState& state, ColorMode colorMode, float month, float day, float year,
                 float miles, float minutes, float seconds, float paceMinutes, float paceSeconds);

// The eight values of a run in printRunRow's order; the day becomes a real.
struct RunRowValues {
  float month = 0;
  float day = 0;
  float year = 0;
  float miles = 0;
  float minutes = 0;
  float seconds = 0;
  float paceMinutes = 0;
  float paceSeconds = 0;
};
RunRowValues runRowValues(const RunRecord& run);
void printRunRow(ProgramState& state, ColorMode colorMode, const RunRowValues& row);

// The colour of a run's line by its miles: 13 from 10 miles, 14 from 5, else 3.
int runRowColor(float miles);

// At row 2 of this column the header, line ended, then an empty line, so the
// first line of runs goes to row 4.
void printRunTableHeader(Machine& machine, int column);

// Code 179 at column 40 of each row from firstRow to lastRow, each line ended.
void drawColumnDivider(Machine& machine, int firstRow, int lastRow);

// An average pace as printed: whole minutes and seconds, 60 seconds carried
// into the minutes.
struct PaceSplit {
  float minutes = 0;
  float seconds = 0;
};
// The plain mean of the paces (not total time over total miles), split;
// 0:00 when the pace sum is 0; a sum past the single range raises 6.
PaceSplit averageRate(float paceSum, std::int16_t count);

}  // namespace paceward
