// The calendar the log, run entry and the exchange share.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "log/CivilCalendar.h"

namespace paceward {
namespace {

// The calendar's edges: before 1970 (whole days counted down), and the leap
// days of the century rule.
TEST(CivilCalendar, AcrossTheEpochAndTheLeapDays) {
  const struct {
    std::int64_t seconds;
    CivilTime time;
  } instants[] = {
      {-1, {1969, 12, 31, 23, 59, 59}},        {0, {1970, 1, 1, 0, 0, 0}},
      {-58015785, {1968, 2, 29, 12, 30, 15}},  {951782400, {2000, 2, 29, 0, 0, 0}},
      {4107542399, {2100, 2, 28, 23, 59, 59}},
  };
  for (const auto& c : instants) {
    const CivilTime time = civilFromSeconds(c.seconds);
    EXPECT_EQ(
        std::vector<int>({time.year, time.month, time.day, time.hour, time.minute, time.second}),
        std::vector<int>(
            {c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute, c.time.second}))
        << c.seconds;
    EXPECT_EQ(secondsFromCivil(c.time), c.seconds) << c.seconds;
  }
  const struct {
    int year, month, day;
    bool valid;
  } dates[] = {
      {2000, 2, 29, true},  {2024, 2, 29, true},  {1900, 2, 29, false}, {2100, 2, 29, false},
      {2023, 2, 29, false}, {2023, 4, 31, false}, {2023, 12, 31, true}, {2023, 0, 1, false},
      {2023, 13, 1, false}, {2023, 1, 0, false},
  };
  for (const auto& d : dates) {
    EXPECT_EQ(isValidDate(d.year, d.month, d.day), d.valid)
        << d.year << "-" << d.month << "-" << d.day;
  }
}

}  // namespace
}  // namespace paceward
