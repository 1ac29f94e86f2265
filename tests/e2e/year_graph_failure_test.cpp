// A failure inside the year graph reaches the general error screen with the
// graph's location number.

#include <gtest/gtest.h>

#include <string>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

TEST(YearGraphFailure, AMonthPastTheRangeOfAWholeNumberIsAnOverflowAt4000) {
  // 40000 miles in January: the miles bound cannot hold it.
  const ScriptRun run = runScript("key Space\ntype M\ntype 87\nkey Enter\nshot error\n", {},
                                  {{"87.DAT", "T, 1  1 87 40000  400000  0 \r\n"}});
  const std::string errorRow = run.shotLines("error").at(4);
  EXPECT_EQ(errorRow.substr(0, 19), " 6             4000") << errorRow;
  EXPECT_EQ(run.shotLines("error").at(5).substr(0, 31), "ERROR IN OPERATION, READ MANUAL");
}

}  // namespace
}  // namespace paceward::e2e
