// The month graph's numbers: which runs it takes, the pace scale, each bar's
// top, the scale labels and the average line, in single precision.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "log/TrainingLog.h"
#include "platform/BasicError.h"
#include "views/month/MonthGraphScale.h"

namespace paceward {
namespace {

struct StoredRun {
  float month;
  float pace;
  float miles = 3;
  std::int16_t day = 1;
  const char* kind = "T";
};

std::vector<RunRecord> recordsOf(const std::vector<StoredRun>& runs) {
  std::vector<RunRecord> records;
  for (const StoredRun& run : runs) {
    RunRecord record;
    record.kind = run.kind;
    record.month = run.month;
    record.day = run.day;
    record.year = 87;
    record.miles = run.miles;
    record.pace = run.pace;
    records.push_back(record);
  }
  return records;
}

struct ScaleCase {
  std::string name;
  std::vector<StoredRun> runs;
  std::int16_t month;
  std::int16_t paceLow, paceHigh;
  float quarter, half, threeQuarter;
  std::vector<float> barTops;
  float averagePace, averageY;
  int averageRow;
};

class MonthGraphScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MonthGraphScaleTable, GivesTheScaleBarsAndAverage) {
  const ScaleCase& c = GetParam();
  const std::vector<RunRecord> records = recordsOf(c.runs);
  const MonthGraphScale graph = monthGraphScale(records, c.month);
  EXPECT_EQ(graph.paceLow, c.paceLow);
  EXPECT_EQ(graph.paceHigh, c.paceHigh);
  EXPECT_EQ(graph.quarterPace, c.quarter);
  EXPECT_EQ(graph.halfPace, c.half);
  EXPECT_EQ(graph.threeQuarterPace, c.threeQuarter);
  ASSERT_EQ(graph.bars.size(), c.barTops.size());
  for (std::size_t i = 0; i < c.barTops.size(); ++i)
    EXPECT_EQ(graph.bars[i].barTop, c.barTops[i]) << "bar " << i;
  EXPECT_EQ(graph.averagePace, c.averagePace);
  EXPECT_EQ(graph.averageY, c.averageY);
  EXPECT_EQ(graph.averageRow, c.averageRow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonthGraphScaleTable,
    ::testing::Values(
        ScaleCase{"OneRunAtEight", {{3, 8.0f}}, 3, 7, 9, 7.5f, 8, 8.5f, {85}, 8, 85, 12},
        // 7.5 rounds to 8 and 6.5 to 6: halves go to the even neighbour.
        ScaleCase{"OneRunAtSevenAndAHalf",
                  {{3, 7.5f}},
                  3,
                  7,
                  9,
                  7.5f,
                  8,
                  8.5f,
                  {127.5f},
                  7.5f,
                  127.5f,
                  18},
        ScaleCase{
            "OneRunAtSixAndAHalf", {{3, 6.5f}}, 3, 5, 7, 5.5f, 6, 6.5f, {42.5f}, 6.5f, 42.5f, 6},
        // The plain mean of the paces, whatever the miles.
        ScaleCase{"TwoRunsAtSixAndNine",
                  {{3, 6, 2}, {3, 9, 12}},
                  3,
                  5,
                  10,
                  6.25f,
                  7.5f,
                  8.75f,
                  {136, 34},
                  7.5f,
                  85,
                  12},
        // The exact pace against the whole bound: 6.75 < 8 lowers the bound to round(6.75).
        ScaleCase{"SpanOfThreeShowsQuarters",
                  {{3, 7.5f}, {3, 6.75f}},
                  3,
                  6,
                  9,
                  6.75f,
                  7.5f,
                  8.25f,
                  {85, 127.5f},
                  7.125f,
                  106.25f,
                  15},
        // Other months stay out; races count like training runs; stored order, not by day.
        ScaleCase{"OnlyTheMonthInStoredOrder",
                  {{4, 20}, {3, 8, 3, 20, "R"}, {2, 3}, {3, 8, 3, 5}},
                  3,
                  7,
                  9,
                  7.5f,
                  8,
                  8.5f,
                  {85, 85},
                  8,
                  85,
                  12},
        // A sum of 5 + 5.1 + 5.1 kept in doubles would give 0x1.444444p+2.
        ScaleCase{"PaceSumRoundedAfterEachAddition",
                  {{3, 5}, {3, 5.1f}, {3, 5.1f}},
                  3,
                  4,
                  6,
                  4.5f,
                  5,
                  5.5f,
                  {85, 0x1.320002p+6f, 0x1.320002p+6f},
                  0x1.444446p+2f,
                  0x1.3d554cp+6f,
                  11}),
    [](const ::testing::TestParamInfo<ScaleCase>& caseInfo) { return caseInfo.param.name; });

// A wide spread of paces puts the average line above y = 7, where floor(y / 7)
// would be row 0, off the grid: "AVE" goes on row 1.
TEST(MonthGraphScale, AnAverageAboveTheTopRowKeepsAveOnRowOne) {
  std::vector<StoredRun> runs{{3, 1}};
  for (int i = 0; i < 27; ++i) runs.push_back({3, 200});
  const MonthGraphScale graph = monthGraphScale(recordsOf(runs), 3);
  EXPECT_EQ(graph.paceLow, 0);
  EXPECT_EQ(graph.paceHigh, 201);
  EXPECT_EQ(graph.averagePace, 5401.0f / 28);
  EXPECT_LT(graph.averageY, 7);
  EXPECT_GT(graph.averageY, 0);
  EXPECT_EQ(graph.averageRow, 1);
}

TEST(MonthGraphScale, MilesAreSummedInSinglePrecision) {
  // Kept in doubles, 0.1 + 0.2 + 0.4 would round to 0x1.666666p-1.
  const auto records = recordsOf({{6, 8, 0.1f}, {6, 8, 0.2f}, {6, 8, 0.4f}});
  EXPECT_EQ(monthGraphScale(records, 6).monthMiles, 0x1.666668p-1f);
}

TEST(MonthGraphScale, AMonthWithoutRunsHasNoBars) {
  const auto records = recordsOf({{4, 8}, {5, 9}});
  const MonthGraphScale graph = monthGraphScale(records, 3);
  EXPECT_EQ(graph.runCount, 0);
  EXPECT_TRUE(graph.bars.empty());
  EXPECT_EQ(graph.monthMiles, 0);
}

// Two runs a day fill more than the 31 bars: the bars stop at the 31st run,
// while the count, the miles, the scale and the average take every run.
TEST(MonthGraphScale, RunsPastTheThirtyFirstCountButGetNoBar) {
  std::vector<StoredRun> runs;
  runs.reserve(33);
  for (int i = 0; i < 31; ++i) runs.push_back({7, 8, 5, static_cast<std::int16_t>(i / 2 + 1)});
  runs.push_back({7, 12, 10, 16});
  runs.push_back({7, 12, 10, 17});
  const MonthGraphScale graph = monthGraphScale(recordsOf(runs), 7);
  EXPECT_EQ(graph.runCount, 33);
  EXPECT_EQ(graph.bars.size(), kMonthGraphBarCapacity);
  EXPECT_EQ(graph.bars.back().day, 16);
  EXPECT_EQ(graph.monthMiles, 175);
  EXPECT_EQ(graph.paceHigh, 13);
  float paceSum = 0;
  for (const StoredRun& run : runs) paceSum = paceSum + run.pace;
  EXPECT_EQ(graph.averagePace, paceSum / 33);
}

void expectOverflow(const std::vector<StoredRun>& runs) {
  try {
    monthGraphScale(recordsOf(runs), 3);
    ADD_FAILURE() << "no error raised";
  } catch (const BasicError& error) {
    EXPECT_EQ(error.code, kOverflow);
  }
}

// A pace whose whole number does not fit 16 bits is an overflow, as it was.
TEST(MonthGraphScale, APaceBeyondSixteenBitsOverflows) { expectOverflow({{3, 40000}}); }

// The month's miles passing the largest single overflow on the way, as on
// the PC, rather than printing an infinity as stray characters.
TEST(MonthGraphScale, MilesPastTheLargestSingleOverflow) {
  expectOverflow({{3, 1, 3e38f}, {3, 1, 3e38f}});
  expectOverflow({{3, 1, -3e38f}, {3, 1, -3e38f}});
}

}  // namespace
}  // namespace paceward
