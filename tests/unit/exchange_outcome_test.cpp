// The result type and the rule that combines the statuses of failures met
// together.

#include <gtest/gtest.h>

#include <string>

#include "exchange/Outcome.h"

namespace paceward::exchange {
namespace {

TEST(Outcome, HoldsAValueOrAFailureWithItsMessage) {
  const Outcome<std::string> done = std::string("row");
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, "row");
  EXPECT_EQ(statusOf(done), 0);

  const Outcome<std::string> failed = Failure{kExitDataError, "month 13 is not a month"};
  ASSERT_FALSE(failed);
  EXPECT_EQ(statusOf(failed), 65);
  EXPECT_EQ(failed.failure().message, "month 13 is not a month");

  const Outcome<void> step;
  EXPECT_TRUE(step);
  const Outcome<void> refused = Failure{kExitCannotCreate, "runs.csv: is a directory"};
  ASSERT_FALSE(refused);
  EXPECT_EQ(statusOf(refused), 73);
}

TEST(Outcome, TheGraverStatusStandsWhicheverCameFirst) {
  const struct {
    int a, b, graver;
  } cases[] = {
      {kExitOk, kExitOk, kExitOk},
      {kExitOk, kExitUsage, kExitUsage},
      {kExitUsage, kExitDataError, kExitDataError},
      {kExitDataError, kExitNoInput, kExitNoInput},
      {kExitNoInput, kExitSoftware, kExitSoftware},
      {kExitSoftware, kExitCannotCreate, kExitCannotCreate},
      {kExitCannotCreate, kExitIoError, kExitIoError},
      {kExitDataError, kExitIoError, kExitIoError},
      // A status the order does not know is never lost.
      {kExitIoError, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
    EXPECT_EQ(gravestStatus(c.a, c.b), c.graver);
    EXPECT_EQ(gravestStatus(c.b, c.a), c.graver);
  }
}

}  // namespace
}  // namespace paceward::exchange
