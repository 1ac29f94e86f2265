// From a typed race time to the advice's figures: the 10 km time, the table
// row with its limits, and the half-mile and quarter-mile repeats.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "coaching/PaceTable.h"
#include "coaching/TrainingPaces.h"

namespace paceward {
namespace {

// Expected figures for one table row. kRows fills the members by position, so their order here
// must match the order in its braces; each SplitTime is minutes, then seconds.
struct RowCase {
  std::int16_t tenKMinutes;
  SplitTime interval;
  SplitTime even;
  SplitTime slowest;
  // The repeats follow from the interval pace per mile: in the 27-minute row 4:08 is 248 seconds,
  // so the half-mile is 124 seconds (2:04) and the quarter-mile 62 (1:02).
  SplitTime halfMile;
  SplitTime quarterMile;
};

// Every row of the table as a 10 km time of its own minutes. The 40-minute
// row's half-mile (2:59.5 rounded to even) carries into 3:00.
const RowCase kRows[] = {
    {27, {4, 8}, {4, 41}, {5, 50}, {2, 4}, {1, 2}},
    {28, {4, 16}, {4, 51}, {6, 3}, {2, 8}, {1, 4}},
    {29, {4, 25}, {5, 2}, {6, 15}, {2, 12}, {1, 6}},
    {30, {4, 33}, {5, 12}, {6, 27}, {2, 16}, {1, 8}},
    {31, {4, 42}, {5, 22}, {6, 40}, {2, 21}, {1, 10}},
    {32, {4, 50}, {5, 31}, {6, 52}, {2, 25}, {1, 12}},
    {33, {4, 58}, {5, 41}, {7, 4}, {2, 29}, {1, 14}},
    {34, {5, 7}, {5, 51}, {7, 17}, {2, 34}, {1, 17}},
    {35, {5, 16}, {6, 1}, {7, 29}, {2, 38}, {1, 19}},
    {36, {5, 25}, {6, 11}, {7, 41}, {2, 42}, {1, 21}},
    {37, {5, 33}, {6, 21}, {7, 53}, {2, 46}, {1, 23}},
    {38, {5, 41}, {6, 31}, {8, 5}, {2, 50}, {1, 25}},
    {39, {5, 50}, {6, 40}, {8, 17}, {2, 55}, {1, 27}},
    {40, {5, 59}, {6, 50}, {8, 29}, {3, 0}, {1, 30}},
    {41, {6, 8}, {7, 0}, {8, 41}, {3, 4}, {1, 32}},
    {42, {6, 16}, {7, 10}, {8, 53}, {3, 8}, {1, 34}},
    {43, {6, 25}, {7, 19}, {9, 4}, {3, 12}, {1, 36}},
    {44, {6, 33}, {7, 29}, {9, 16}, {3, 16}, {1, 38}},
    {45, {6, 42}, {7, 38}, {9, 28}, {3, 21}, {1, 40}},
    {46, {6, 50}, {7, 48}, {9, 39}, {3, 25}, {1, 42}},
    {47, {6, 58}, {7, 58}, {9, 51}, {3, 29}, {1, 44}},
    {48, {7, 7}, {8, 7}, {10, 2}, {3, 34}, {1, 47}},
    {49, {7, 15}, {8, 16}, {10, 14}, {3, 38}, {1, 49}},
    {50, {7, 24}, {8, 26}, {10, 25}, {3, 42}, {1, 51}},
    {51, {7, 32}, {8, 35}, {10, 36}, {3, 46}, {1, 53}},
    {52, {7, 41}, {8, 45}, {10, 48}, {3, 50}, {1, 55}},
    {53, {7, 49}, {8, 34}, {10, 59}, {3, 54}, {1, 57}},
    {54, {7, 57}, {9, 4}, {11, 10}, {3, 58}, {1, 59}},
    {55, {8, 6}, {9, 13}, {11, 21}, {4, 3}, {2, 2}},
    {56, {8, 14}, {9, 22}, {11, 32}, {4, 7}, {2, 4}},
    {57, {8, 22}, {9, 32}, {11, 43}, {4, 11}, {2, 6}},
    {58, {8, 31}, {9, 41}, {11, 54}, {4, 16}, {2, 8}},
    {59, {8, 39}, {9, 50}, {12, 5}, {4, 20}, {2, 10}},
    {60, {8, 47}, {10, 0}, {12, 6}, {4, 24}, {2, 12}},
};

// Compares minutes and seconds apart, so a failure shows which of the two differs. The label names
// the figure, and the caller's SCOPED_TRACE names the row.
void expectSplit(SplitTime actual, SplitTime expected, const char* what) {
  EXPECT_EQ(actual.minutes, expected.minutes) << what;
  EXPECT_EQ(actual.seconds, expected.seconds) << what;
}

TEST(TrainingPaces, EveryRowOfTheTable) {
  // An ASSERT, not an EXPECT: the loop indexes the table by positions in kRows, so a shorter table
  // must end the test before it is read past its end.
  ASSERT_EQ(paceTable().size(), std::size(kRows));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const RowCase& c = kRows[i];
    SCOPED_TRACE("the " + std::to_string(c.tenKMinutes) + "-minute row");
    // Checks the table directly by position, whereas the checks below go through the lookup:
    // position 0 must hold 27, position 33 must hold 60.
    EXPECT_EQ(paceTable()[i].tenKMinutes, c.tenKMinutes) << "rows in rising order";
    // Whole minutes from 27 to 60 given as a 10K time need no doubling, rounding or limiting, so
    // each row must be found under its own number.
    const TrainingPaces paces = trainingPacesFor(c.tenKMinutes, RaceDistance::TenK);
    EXPECT_EQ(paces.tableMinutes, c.tenKMinutes);
    const PaceRow& row = paces.row;
    EXPECT_EQ(row.tenKMinutes, c.tenKMinutes);
    expectSplit({row.intervalPaceMinutes, row.intervalPaceSeconds}, c.interval, "interval pace");
    expectSplit({row.evenPaceMinutes, row.evenPaceSeconds}, c.even, "even pace");
    expectSplit({row.slowestPaceMinutes, row.slowestPaceSeconds}, c.slowest, "slowest pace");
    expectSplit(paces.halfMile, c.halfMile, "half-mile");
    expectSplit(paces.quarterMile, c.quarterMile, "quarter-mile");
  }
}

// A typed time and what it must become: first the 10 km time, then the whole minutes that pick the
// row.
struct TimeCase {
  const char* what;
  float typed;
  RaceDistance distance;
  // Neither rounded nor held to the table's limits: 61 stays 61 here although the row used is 60.
  float tenKTime;
  // The 10 km time rounded, with ties going to the even number, then held to 27 through 60.
  std::int16_t tableMinutes;
};

// The largest finite float. Doubling it gives infinity, and its negative gives minus infinity, so
// both ends of the overflow can be tested.
constexpr float kHuge = std::numeric_limits<float>::max();

// The 5K times 16384 and -16385 become 32769 and -32769, each just outside 16 bits. Wrapped round,
// they would change sign and land on the opposite end of the table, so the expected 60 and 27
// would catch that.
const TimeCase kTimes[] = {
    {"a 10K half rounds to the even 40", 40.5f, RaceDistance::TenK, 40.5f, 40},
    {"a 10K half rounds to the even 42", 41.5f, RaceDistance::TenK, 41.5f, 42},
    {"a 5K time counts twice and a minute more", 20, RaceDistance::FiveK, 41, 41},
    {"a 5K time that comes to a half", 19.75f, RaceDistance::FiveK, 40.5f, 40},
    {"a 5K time that comes to the other half", 20.25f, RaceDistance::FiveK, 41.5f, 42},
    {"a 5K time that rounds below the table", 12, RaceDistance::FiveK, 25, 27},
    // 15.75 and one step of the last bit: twice it and a minute more is a tie in
    // single precision, 32.5, and rounds to the even 32 (33 in double precision).
    {"a 5K time doubled and a minute added in single precision", 15.750000953674316f,
     RaceDistance::FiveK, 32.5f, 32},
    {"a 10K time below the table", 20, RaceDistance::TenK, 20, 27},
    {"26.5 rounds to 26, below the table", 26.5f, RaceDistance::TenK, 26.5f, 27},
    {"27.5 rounds to 28", 27.5f, RaceDistance::TenK, 27.5f, 28},
    {"60.5 rounds to the even 60", 60.5f, RaceDistance::TenK, 60.5f, 60},
    {"above the table", 61, RaceDistance::TenK, 61, 60},
    {"zero", 0, RaceDistance::TenK, 0, 27},
    {"a negative 5K time", -5, RaceDistance::FiveK, -9, 27},
    {"a 5K time past the largest whole number", 16384, RaceDistance::FiveK, 32769, 60},
    {"a 5K time past the smallest whole number", -16385, RaceDistance::FiveK, -32769, 27},
    {"a 10K time past the largest whole number", 1e30f, RaceDistance::TenK, 1e30f, 60},
    {"a 5K time that doubles past the largest real", kHuge, RaceDistance::FiveK,
     std::numeric_limits<float>::infinity(), 60},
    {"a 5K time that doubles past the smallest real", -kHuge, RaceDistance::FiveK,
     -std::numeric_limits<float>::infinity(), 27},
};

TEST(TrainingPaces, TypedTimeToTableMinutes) {
  for (const TimeCase& c : kTimes) {
    SCOPED_TRACE(c.what);
    const TrainingPaces paces = trainingPacesFor(c.typed, c.distance);
    // Exact equality is meant: a tolerance would hide a sum done in double precision, and infinity
    // equals itself here.
    EXPECT_EQ(paces.tenKTime, c.tenKTime);
    EXPECT_EQ(paces.tableMinutes, c.tableMinutes);
    // The row handed back must be the one for the limited minutes, so a time of 20 has to bring
    // the 27-minute row along with the number 27.
    EXPECT_EQ(paces.row.tenKMinutes, c.tableMinutes);
  }
}

}  // namespace
}  // namespace paceward
