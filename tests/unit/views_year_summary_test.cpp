// The year graph's monthly sums and scale bounds, from runs put straight into a log.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "log/TrainingLog.h"
#include "views/year/YearSummary.h"

namespace paceward {
namespace {

struct MonthRun {
  float month;
  float miles;
  float pace;
};

TrainingLog logOf(const std::vector<MonthRun>& runs) {
  TrainingLog log;
  std::size_t slot = 1;
  for (const MonthRun& run : runs) {
    RunRecord& record = log.slots.at(slot++);
    record.kind = "T";
    record.month = run.month;
    record.miles = run.miles;
    record.pace = run.pace;
  }
  log.logEnd = static_cast<std::int16_t>(slot);
  return log;
}

struct BoundsCase {
  std::string name;
  std::vector<MonthRun> runs;
  int paceLow, paceHigh, milesLow, milesHigh;
};

TEST(YearSummary, WidensTheBoundsAroundTheMonthsWithRuns) {
  const std::vector<BoundsCase> cases = {
      // The start values widened: labels 1 to 299 and 20 to 780.
      {"no runs", {}, 299, 1, 780, 20},
      {"one month at 8.0", {{5, 6, 8.0f}}, 7, 9, 0, 20},
      {"5 and 43 miles", {{1, 5, 8}, {2, 43, 8}}, 7, 9, 0, 60},
      {"95 and 143 miles", {{1, 95, 8}, {2, 143, 8}}, 7, 9, 70, 160},
      // The low miles bound goes down by truncation toward zero: 37 - 20
      // is 1.7 tens, so 10; 15 - 20 is -0.5 tens, so 0, not -10.
      {"37 and 50 miles", {{3, 37, 8}, {4, 50, 8}}, 7, 9, 10, 70},
      {"15 miles", {{3, 15, 8}}, 7, 9, 0, 30},
      // Every month over 800: milesLow keeps its start value, 780 once widened.
      {"900 and 1000 miles", {{6, 900, 8}, {7, 1000, 8}}, 7, 9, 780, 1020},
      // The month values round halves to even: 42.5 to 42, 8.5 to 8, 7.5 to 8.
      {"halves to even", {{1, 42.5f, 8.5f}, {2, 60, 7.5f}}, 7, 9, 20, 80},
      {"paces 6.4 to 11.6", {{1, 30, 6.4f}, {2, 30, 11.6f}}, 5, 13, 10, 50},
      // A month whose paces add to 0 still sets the bounds.
      {"pace 0", {{8, 3, 0}}, -1, 1, 0, 20},
      // Runs outside the whole months 1 to 12 leave the bounds alone.
      {"no whole month", {{3.5f, 50, 8}, {13, 50, 8}, {0, 50, 8}}, 299, 1, 780, 20},
  };
  for (const BoundsCase& c : cases) {
    const YearSummary summary = summarizeYear(logOf(c.runs));
    EXPECT_EQ(summary.paceLow, c.paceLow) << c.name;
    EXPECT_EQ(summary.paceHigh, c.paceHigh) << c.name;
    EXPECT_EQ(summary.milesLow, c.milesLow) << c.name;
    EXPECT_EQ(summary.milesHigh, c.milesHigh) << c.name;
  }
}

TEST(YearSummary, AveragesTheRunsPacesNotTheTimeOverTheMiles) {
  // 1 mile at 10:00 and 10 miles at 7:00: 8.5, where 80 minutes over 11 miles would be 7.27.
  const YearSummary summary = summarizeYear(logOf({{4, 1, 10}, {4, 10, 7}}));
  const MonthSummary& april = summary.month(4);
  EXPECT_EQ(april.runCount, 2);
  EXPECT_EQ(april.paceSum, 17.0f);
  EXPECT_EQ(april.averagePace, 8.5f);
  EXPECT_EQ(april.totalMiles, 11.0f);
}

TEST(YearSummary, SumsInSinglePrecision) {
  // Ten runs of 0.1 mile: each addition rounded to a single gives 1.0000001,
  // a sum kept in double would give 1.
  std::vector<MonthRun> runs(10, MonthRun{2, 0.1f, 8});
  const YearSummary summary = summarizeYear(logOf(runs));
  EXPECT_EQ(summary.month(2).totalMiles, 0x1.000002p+0f);
  EXPECT_EQ(summary.yearMiles, 0x1.000002p+0f);
  EXPECT_EQ(summary.month(2).runCount, 10);
}

TEST(YearSummary, CountsARunOutsideTheWholeMonthsOnlyInTheYearsMiles) {
  const YearSummary summary = summarizeYear(logOf({{3.5f, 4, 8}, {13, 5, 8}, {3, 6, 9}}));
  EXPECT_EQ(summary.yearMiles, 15.0f);
  EXPECT_EQ(summary.month(3).totalMiles, 6.0f);
  EXPECT_EQ(summary.month(3).runCount, 1);
  EXPECT_EQ(summary.month(3).paceSum, 9.0f);
  int runsInMonths = 0;
  for (const MonthSummary& month : summary.months) runsInMonths += month.runCount;
  EXPECT_EQ(runsInMonths, 1);
}

TEST(YearSummary, LeavesMonthsWithoutRunsAtZero) {
  const YearSummary summary = summarizeYear(logOf({{12, 10, 8}}));
  for (int number = 1; number <= 11; ++number) {
    EXPECT_EQ(summary.month(number).runCount, 0) << number;
    EXPECT_EQ(summary.month(number).paceSum, 0.0f) << number;
    EXPECT_EQ(summary.month(number).averagePace, 0.0f) << number;
  }
  EXPECT_EQ(summary.month(12).averagePace, 8.0f);
}

TEST(YearSummary, AMonthTooLargeForAWholeNumberOverflows) {
  EXPECT_EQ(testing::errorCodeOf([] { summarizeYear(logOf({{1, 40000, 8}})); }), 6);
}

}  // namespace
}  // namespace paceward
