// The average rate of a run table: the plain mean of the paces, split into
// minutes and seconds with 60 seconds carried.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "views/RunRow.h"

namespace paceward {
namespace {

struct RateCase {
  const char* name;
  std::vector<float> paces;
  float minutes;
  float seconds;
};

// The sum a table builds: rounded to single precision after every addition.
float paceSumOf(const std::vector<float>& paces) {
  float sum = 0.0f;
  for (float pace : paces) sum = sum + pace;
  return sum;
}

// Paces as loading derives them: the time over the miles, rounded once to a single.
constexpr float kPaceOf2MilesIn15_19 = static_cast<float>((19.0 / 60 + 15) / 2);
constexpr float kPaceOf2MilesIn15_41 = static_cast<float>((41.0 / 60 + 15) / 2);

class AverageRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(AverageRate, SplitsTheMeanOfThePaces) {
  const RateCase& c = GetParam();
  const PaceSplit split =
      averageRate(paceSumOf(c.paces), static_cast<std::int16_t>(c.paces.size()));
  EXPECT_EQ(split.minutes, c.minutes);
  EXPECT_EQ(split.seconds, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AverageRate,
    ::testing::Values(
        RateCase{"NoRuns", {}, 0, 0}, RateCase{"OneRunAtEightMinutes", {8.0f}, 8, 0},
        // 59.94 seconds round up to 60: carried into the minutes.
        RateCase{"SixtySecondsCarried", {7.999f}, 8, 0},
        RateCase{"SixtySecondsCarriedAtSeven", {6.999f}, 7, 0},
        // The mean of the paces, not total time over total miles (8:42).
        RateCase{"MeanOfPacesNotOfTimes", {6.0f, 9.0f}, 7, 30},
        RateCase{"RacesOfSixAndSeven", {6.0f, 7.0f}, 6, 30},
        // 0.2575 * 60 = 15.45 seconds: 15, not rounded up past the half.
        RateCase{"SecondsRoundToNearest", {7.2575f}, 7, 15},
        // Halves go to the even second: 7.5 seconds give 8, 22.5 give 22.
        RateCase{"HalfSecondToEvenAbove", {7.125f}, 7, 8},
        RateCase{"HalfSecondToEvenBelow", {7.375f}, 7, 22},
        // Summed in single precision the mean is 6.47500038 (6:29); a sum
        // held in double would give 6.4749999 (6:28).
        RateCase{"SumInSinglePrecision", {5.0f, 5.5f, 7.1f, 8.3f}, 6, 29},
        // 2 miles in 15:19: .6583333 of a minute is 39.4999981 seconds, 39 as
        // the run's own line shows it; the product held as a single would be
        // 39.5 and go to 40.
        RateCase{"SecondsFromTheExactProductBelowTheHalf", {kPaceOf2MilesIn15_19}, 7, 39},
        // 2 miles in 15:41: 50.5000019 seconds, 51; held as a single, 50.5 and 50.
        RateCase{"SecondsFromTheExactProductAboveTheHalf", {kPaceOf2MilesIn15_41}, 7, 51}),
    [](const ::testing::TestParamInfo<RateCase>& param) { return std::string(param.param.name); });

TEST(AverageRate, APaceSumPastTheLargestSingleIsAnOverflow) {
  // Two paces of 3E+38 minutes a mile (a hand-edited distance of almost
  // nothing) add up past the single range: an overflow, not a rate.
  const float sum = paceSumOf({3.0e38f, 3.0e38f});
  EXPECT_EQ(testing::errorCodeOf([sum] { averageRate(sum, 2); }), 6);
  EXPECT_EQ(testing::errorCodeOf([] { averageRate(3.0e38f, 1); }), 0);
}

TEST(RunRowColor, ByMilesFromTheTopClassDown) {
  EXPECT_EQ(runRowColor(10.0f), 13);
  EXPECT_EQ(runRowColor(26.2f), 13);
  EXPECT_EQ(runRowColor(9.99f), 14);
  EXPECT_EQ(runRowColor(5.0f), 14);
  EXPECT_EQ(runRowColor(4.9f), 3);
  EXPECT_EQ(runRowColor(0.0f), 3);
}

}  // namespace
}  // namespace paceward
