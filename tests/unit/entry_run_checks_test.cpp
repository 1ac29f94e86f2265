// Which typed runs the confirmation screen refuses, and why.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "entry/RunChecks.h"

namespace paceward {
namespace {

RunLine run(std::string kind, float month, std::int16_t day, float miles, float minutes,
            float seconds) {
  return RunLine{std::move(kind), month, day, miles, minutes, seconds};
}

TEST(RunChecks, RefuseTheFirstValueNoViewCouldShow) {
  struct Case {
    const char* what;
    RunLine line;
    std::optional<RunRefusal> refusal;
  };
  const std::optional<RunRefusal> none;
  const Case cases[] = {
      {"a training run", run("T", 3, 15, 5.2f, 40, 30), none},
      {"a race", run("R", 10, 4, 6.2f, 38, 12), none},
      {"the year's first and last days", run("T", 1, 1, 1, 0, 0), none},
      {"December 31", run("T", 12, 31, 1, 0, 59), none},
      {"a long time", run("T", 6, 30, 26.2f, 300, 0), none},
      {"part of a second", run("T", 6, 30, 3, 20, 58.5f), none},
      {"a word", run("race", 3, 15, 5, 40, 30), RunRefusal::UnknownKind},
      {"two letters, N first", run("Nt", 3, 15, 5, 40, 30), RunRefusal::UnknownKind},
      {"two letters, R first", run("Rx", 3, 15, 5, 40, 30), RunRefusal::UnknownKind},
      {"lower case left as typed", run("t", 3, 15, 5, 40, 30), RunRefusal::UnknownKind},
      {"an empty kind", run("", 3, 15, 5, 40, 30), RunRefusal::UnknownKind},
      {"month 13", run("T", 13, 15, 5, 40, 30), RunRefusal::NoSuchMonth},
      {"month 0", run("T", 0, 15, 5, 40, 30), RunRefusal::NoSuchMonth},
      {"a negative month", run("T", -3, 15, 5, 40, 30), RunRefusal::NoSuchMonth},
      {"half a month", run("T", 3.5f, 15, 5, 40, 30), RunRefusal::NoSuchMonth},
      {"day 32", run("T", 1, 32, 5, 40, 30), RunRefusal::NoSuchDay},
      {"day 0", run("T", 1, 0, 5, 40, 30), RunRefusal::NoSuchDay},
      {"a negative day", run("T", 1, -1, 5, 40, 30), RunRefusal::NoSuchDay},
      {"April 31", run("T", 4, 31, 5, 40, 30), RunRefusal::NoSuchDay},
      {"February 29 of 1987", run("T", 2, 29, 5, 40, 30), RunRefusal::NoSuchDay},
      {"0 miles", run("T", 3, 15, 0, 40, 30), RunRefusal::NoMiles},
      {"-5 miles", run("T", 3, 15, -5, 40, 30), RunRefusal::NegativeMiles},
      {"negative minutes", run("T", 3, 15, 5, -1, 30), RunRefusal::NegativeMinutes},
      {"75 seconds", run("T", 3, 15, 5, 40, 75), RunRefusal::SecondsOutOfRange},
      {"60 seconds", run("T", 3, 15, 5, 40, 60), RunRefusal::SecondsOutOfRange},
      {"just over 59 seconds", run("T", 3, 15, 5, 40, 59.5f), RunRefusal::SecondsOutOfRange},
      {"negative seconds", run("T", 3, 15, 5, 40, -1), RunRefusal::SecondsOutOfRange},
      // The screen tells one reason, in the order it shows the values.
      {"unknown kind and month 13", run("x", 13, 32, -5, -1, 75), RunRefusal::UnknownKind},
      {"month 13 and -5 miles", run("T", 13, 32, -5, 40, 75), RunRefusal::NoSuchMonth},
      {"-5 miles and 75 seconds", run("T", 3, 15, -5, 40, 75), RunRefusal::NegativeMiles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusalOf(c.line, 1987), c.refusal) << c.what;
  }
}

TEST(RunChecks, FebruaryHas29DaysOnlyInALeapYear) {
  struct Case {
    std::optional<int> year;
    int days;
  };
  const Case cases[] = {{1987, 28}, {1988, 29}, {1900, 28},        {2000, 29},
                        {2026, 28}, {2028, 29}, {std::nullopt, 29}};
  for (const Case& c : cases) {
    EXPECT_EQ(daysInMonth(2, c.year), c.days) << (c.year ? *c.year : 0);
    EXPECT_EQ(refusalOf(run("T", 2, 29, 5, 40, 30), c.year).has_value(), c.days == 28);
  }
  EXPECT_EQ(daysInMonth(1, 1987), 31);
  EXPECT_EQ(daysInMonth(9, 1987), 30);
}

TEST(RunChecks, TheYearComesFromTheYearFilesName) {
  EXPECT_EQ(yearOfYearFile("87.DAT"), 1987);
  EXPECT_EQ(yearOfYearFile("00.DAT"), 2000);
  EXPECT_EQ(yearOfYearFile("1988.DAT"), 1988);
  EXPECT_EQ(yearOfYearFile("RUNS.DAT"), std::nullopt);
}

TEST(RunChecks, EachRefusalHasItsOwnLineInTheStyleOfTheScreen) {
  const RunRefusal all[] = {RunRefusal::UnknownKind,      RunRefusal::NoSuchMonth,
                            RunRefusal::NoSuchDay,        RunRefusal::NoMiles,
                            RunRefusal::NegativeMiles,    RunRefusal::NegativeMinutes,
                            RunRefusal::SecondsOutOfRange};
  std::set<std::string> seen;
  for (const RunRefusal refusal : all) {
    const std::string line(refusalLine(refusal));
    EXPECT_TRUE(line.starts_with("           ")) << line;
    EXPECT_TRUE(line.ends_with(" CANNOT BE ADDED, REDO OR CANCEL")) << line;
    EXPECT_LE(line.size(), 80U) << line;
    EXPECT_TRUE(seen.insert(line).second) << line;
  }
}

}  // namespace
}  // namespace paceward
