// The runs the month table lists and the sums below it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ErrorCode.h"
#include "log/TrainingLog.h"
#include "views/month/MonthTableRuns.h"

namespace paceward {
namespace {

struct StoredRun {
  const char* kind;
  float month;
  std::int16_t day;
  float miles;
  float pace;
};

TrainingLog logOf(std::initializer_list<StoredRun> runs) {
  TrainingLog log;
  std::size_t slot = 1;
  for (const StoredRun& run : runs) {
    RunRecord& record = log.slots[slot++];
    record.kind = run.kind;
    record.month = run.month;
    record.day = run.day;
    record.year = 87;
    record.miles = run.miles;
    record.pace = run.pace;
    record.minutes = run.miles * run.pace;
  }
  log.logEnd = static_cast<std::int16_t>(slot);
  return log;
}

TEST(MonthTableRuns, TakesTheMonthsRunsInStoredOrderRacesToo) {
  const TrainingLog log = logOf({{"T", 6, 20, 10, 7.5f},
                                 {"R", 6, 3, 5, 6.25f},
                                 {"T", 5, 30, 8, 7.0f},
                                 {"T", 6, 1, 4.9f, 8.0f},
                                 {"r", 7, 6, 3, 9.0f}});
  const MonthTableRuns june = monthTableRuns(log, 6);
  ASSERT_EQ(june.rows.size(), 3u);
  EXPECT_EQ(june.runCount, 3);
  EXPECT_EQ(june.rows[0].day, 20.0f);
  EXPECT_EQ(june.rows[1].day, 3.0f);
  EXPECT_EQ(june.rows[2].day, 1.0f);
  EXPECT_EQ(june.rows[2].miles, 4.9f);
  EXPECT_EQ(june.totalMiles, 10.0f + 5.0f + 4.9f);
  EXPECT_EQ(june.paceSum, 7.5f + 6.25f + 8.0f);
}

TEST(MonthTableRuns, AMonthWithoutRunsHasNothingToSum) {
  const TrainingLog log = logOf({{"T", 3, 15, 5.2f, 7.8f}});
  const MonthTableRuns april = monthTableRuns(log, 4);
  EXPECT_TRUE(april.rows.empty());
  EXPECT_EQ(april.runCount, 0);
  EXPECT_EQ(april.totalMiles, 0.0f);
  EXPECT_EQ(april.paceSum, 0.0f);
}

// The sums are rounded to single precision after every run: these paces
// give a mean of 6.47500038 (6:29), where a sum held in double would give
// 6.4749999 (6:28).
TEST(MonthTableRuns, SumsInSinglePrecisionRunByRun) {
  const TrainingLog log = logOf({{"T", 2, 1, 0.1f, 5.0f},
                                 {"T", 2, 2, 0.2f, 5.5f},
                                 {"T", 2, 3, 0.3f, 7.1f},
                                 {"T", 2, 4, 0.4f, 8.3f}});
  const MonthTableRuns february = monthTableRuns(log, 2);
  float paces = 0.0f;
  float miles = 0.0f;
  for (float pace : {5.0f, 5.5f, 7.1f, 8.3f}) paces = paces + pace;
  for (float mile : {0.1f, 0.2f, 0.3f, 0.4f}) miles = miles + mile;
  EXPECT_EQ(february.paceSum, paces);
  EXPECT_EQ(february.totalMiles, miles);
  const PaceSplit rate = averageRate(february.paceSum, february.runCount);
  EXPECT_EQ(rate.minutes, 6.0f);
  EXPECT_EQ(rate.seconds, 29.0f);
}

// Two runs a day are common: a month of 40 runs keeps every one of them.
TEST(MonthTableRuns, KeepsEveryRunOfABusyMonth) {
  TrainingLog log;
  for (std::size_t slot = 1; slot <= 40; ++slot) {
    log.slots[slot].month = 10;
    log.slots[slot].day = static_cast<std::int16_t>((slot + 1) / 2);
    log.slots[slot].miles = 1;
    log.slots[slot].pace = 8;
  }
  log.logEnd = 41;
  const MonthTableRuns october = monthTableRuns(log, 10);
  EXPECT_EQ(october.runCount, 40);
  EXPECT_EQ(october.rows.size(), 40u);
  EXPECT_EQ(october.totalMiles, 40.0f);
}

// A sum past the largest single is an overflow, as on the PC, rather than a
// total or a rate that cannot be shown.
TEST(MonthTableRuns, ASumPastTheLargestSingleIsAnOverflow) {
  const TrainingLog paces = logOf({{"T", 3, 1, 1, 2e38f}, {"T", 3, 2, 1, 2e38f}});
  EXPECT_EQ(testing::errorCodeOf([&] { monthTableRuns(paces, 3); }), 6);
  const TrainingLog miles = logOf({{"T", 3, 1, 2e38f, 1}, {"T", 3, 2, 2e38f, 1}});
  EXPECT_EQ(testing::errorCodeOf([&] { monthTableRuns(miles, 3); }), 6);
  // Near the top but still inside the range: no failure.
  const TrainingLog near = logOf({{"T", 3, 1, 1, 1.5e38f}, {"T", 3, 2, 1, 1.5e38f}});
  EXPECT_EQ(testing::errorCodeOf([&] { monthTableRuns(near, 3); }), 0);
}

}  // namespace
}  // namespace paceward
