// The race table's races and rate, from runs put straight into a log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/TrainingLog.h"
#include "views/year/RaceResults.h"

namespace paceward {
namespace {

struct StoredRun {
  std::string kind;
  float month;
  float pace;
};

TrainingLog logOf(const std::vector<StoredRun>& runs) {
  TrainingLog log;
  std::size_t slot = 1;
  for (const StoredRun& run : runs) {
    RunRecord& record = log.slots.at(slot++);
    record.kind = run.kind;
    record.month = run.month;
    record.day = static_cast<std::int16_t>(slot);
    record.miles = 5;
    record.pace = run.pace;
  }
  log.logEnd = static_cast<std::int16_t>(slot);
  return log;
}

TEST(RaceResults, ListsRacesOfKindExactlyRInStoredOrder) {
  // Stored out of date order, mixed with training runs, a hand-edited "r",
  // an "R " with a blank and an empty kind: only the two "R" are races.
  const RaceResults results = raceResults(
      logOf({{"R", 10, 7}, {"T", 1, 8}, {"r", 2, 6}, {"R ", 3, 6}, {"", 4, 6}, {"R", 5, 6}}));
  ASSERT_EQ(results.races.size(), 2u);
  EXPECT_EQ(results.races[0].month, 10.0f);
  EXPECT_EQ(results.races[1].month, 5.0f);
  EXPECT_EQ(results.raceCount, 2);
  EXPECT_EQ(results.paceSum, 13.0f);
}

TEST(RaceResults, HandsTheDayOnAsARealWithTheOtherRowValues) {
  TrainingLog log = logOf({{"R", 3, 6}});
  RunRecord& race = log.slots[1];
  race.day = 15;
  race.year = 87;
  race.miles = 3.1f;
  race.minutes = 18;
  race.seconds = 36;
  race.paceMinutes = 6;
  race.paceSeconds = 0;
  const RunRowValues row = raceResults(log).races.at(0);
  EXPECT_EQ(row.month, 3.0f);
  EXPECT_EQ(row.day, 15.0f);
  EXPECT_EQ(row.year, 87.0f);
  EXPECT_EQ(row.miles, 3.1f);
  EXPECT_EQ(row.minutes, 18.0f);
  EXPECT_EQ(row.seconds, 36.0f);
  EXPECT_EQ(row.paceMinutes, 6.0f);
  EXPECT_EQ(row.paceSeconds, 0.0f);
}

struct RateCase {
  std::string name;
  std::vector<float> racePaces;
  bool hasRate;
  float minutes, seconds;
};

TEST(RaceResults, AverageRacingRateIsTheMeanOfTheRacePaces) {
  const std::vector<RateCase> cases = {
      {"no races", {}, false, 0, 0},
      // 3.1 miles at 6:00 and 6.2 at 7:00: 6:30, where time over miles would be 6:40.
      {"6:30", {6.0f, 7.0f}, true, 6, 30},
      // 59.94 seconds round to 60 and carry into the minutes.
      {"6.999 carries", {6.999f}, true, 7, 0},
      {"6:59", {6.99f}, true, 6, 59},
      {"paces adding up to 0", {0.0f, 0.0f}, false, 0, 0},
  };
  for (const RateCase& c : cases) {
    std::vector<StoredRun> runs;
    for (float pace : c.racePaces) runs.push_back({"R", 1, pace});
    const RaceResults results = raceResults(logOf(runs));
    EXPECT_EQ(results.hasRate(), c.hasRate) << c.name;
    if (!c.hasRate) continue;
    EXPECT_EQ(results.rate.minutes, c.minutes) << c.name;
    EXPECT_EQ(results.rate.seconds, c.seconds) << c.name;
  }
}

TEST(RaceResults, ScansToTheLogsCountAndNoFurtherThanSlot365) {
  // Stale races past the count are not read.
  TrainingLog log = logOf({{"R", 1, 6}});
  log.slots[3].kind = "R";
  log.slots[3].pace = 9;
  EXPECT_EQ(raceResults(log).raceCount, 1);

  // A full log: 365 races, count 366; the unused slot 0 is never read.
  TrainingLog full;
  for (RunRecord& slot : full.slots) {
    slot.kind = "R";
    slot.pace = 6;
  }
  full.logEnd = 366;
  const RaceResults results = raceResults(full);
  EXPECT_EQ(results.raceCount, 365);
  EXPECT_EQ(results.races.size(), 365u);
}

}  // namespace
}  // namespace paceward
