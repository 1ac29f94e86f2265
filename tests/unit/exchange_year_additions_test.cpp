// Which runs a year file gets: the closeness rule at its edges, the order of
// sources between files, a runner's doubles, and days combined in a full year.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/YearAdditions.h"

namespace paceward::exchange {
namespace {

TEST(CloseRuns, SameDateMilesAndTimeWithinTwoPercentOrTheLeastThatCounts) {
  const struct {
    const char* what;
    RunFigures a, b;
    bool close;
  } cases[] = {
      {"the same", {9, 12, 622, 2410}, {9, 12, 622, 2410}, true},
      {"0.05 miles and 30 s apart on a short run", {9, 12, 200, 1000}, {9, 12, 205, 1030}, true},
      {"0.06 miles apart on a short run", {9, 12, 200, 1000}, {9, 12, 206, 1000}, false},
      {"31 s apart on a short run", {9, 12, 200, 1000}, {9, 12, 200, 1031}, false},
      {"2% of the larger on a long run", {9, 12, 2000, 10000}, {9, 12, 2040, 10200}, true},
      {"just past 2% on a long run", {9, 12, 2000, 10000}, {9, 12, 2041, 10000}, false},
      {"time just past 2% on a long run", {9, 12, 2000, 10000}, {9, 12, 2000, 10205}, false},
      {"another day", {9, 12, 622, 2410}, {9, 13, 622, 2410}, false},
      {"another month", {9, 12, 622, 2410}, {10, 12, 622, 2410}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(closeRuns(c.a, c.b), c.close);
    EXPECT_EQ(closeRuns(c.b, c.a), c.close);
  }
}

IncomingRun run(std::size_t file, SourceRank rank, int day, double miles, double seconds,
                const char* kind = "T") {
  static std::size_t sequence = 0;
  IncomingRun r;
  r.localSeconds = std::int64_t{day} * 86400 + static_cast<std::int64_t>(sequence);
  r.sequence = sequence++;
  r.file = file;
  r.rank = rank;
  r.kind = kind;
  r.miles = miles;
  r.seconds = seconds;
  r.month = 3;
  r.day = day;
  r.where = "file" + std::to_string(file);
  return r;
}

AdditionRules rules() {
  AdditionRules r;
  r.fileName = "19.DAT";
  return r;
}

TEST(YearAdditions, OfTwoFilesGivingOneRunTheFirstBySourceIsKept) {
  // One run given by a GPX (file 0), a TCX (1), a FIT (2) and a CSV row (3),
  // each with its own figures: the CSV row is kept, whatever the files' order.
  const std::vector<IncomingRun> runs = {
      run(0, SourceRank::Gpx, 5, 6.20, 2420), run(1, SourceRank::Tcx, 5, 6.21, 2415),
      run(2, SourceRank::Fit, 5, 6.19, 2412), run(3, SourceRank::Csv, 5, 6.22, 2410)};
  YearAdditions chosen = chooseAdditions(runs, {}, rules());
  EXPECT_EQ(chosen.lines, std::vector<std::string>{"T, 3  5 19 6.22  40  10 \r\n"});
  ASSERT_EQ(chosen.closeToOtherFile.size(), 3u);
  for (const LeftOut& left : chosen.closeToOtherFile) EXPECT_EQ(left.besideWhere, "file3");

  // Without the CSV, the FIT; without that, the TCX.
  chosen = chooseAdditions({runs[0], runs[1], runs[2]}, {}, rules());
  EXPECT_EQ(chosen.lines, std::vector<std::string>{"T, 3  5 19 6.19  40  12 \r\n"});
  chosen = chooseAdditions({runs[0], runs[1]}, {}, rules());
  EXPECT_EQ(chosen.lines, std::vector<std::string>{"T, 3  5 19 6.21  40  15 \r\n"});

  // Two GPX files of one run (two services): the first given.
  chosen = chooseAdditions(
      {run(4, SourceRank::Gpx, 6, 5, 1800), run(5, SourceRank::Gpx, 6, 5.02, 1790)}, {}, rules());
  EXPECT_EQ(chosen.lines, std::vector<std::string>{"T, 3  6 19 5  30  0 \r\n"});

  // --keep-close: every file's run goes in.
  AdditionRules keep = rules();
  keep.keepClose = true;
  EXPECT_EQ(chooseAdditions(runs, {}, keep).lines.size(), 4u);
}

TEST(YearAdditions, CloseRunsOfOneFileAreTheRunnersDoublesAndAllGoIn) {
  // Two rows of one CSV, two sessions of one FIT file.
  const YearAdditions chosen =
      chooseAdditions({run(0, SourceRank::Csv, 7, 3, 1500), run(0, SourceRank::Csv, 7, 3.02, 1510),
                       run(1, SourceRank::Fit, 8, 4, 2000), run(1, SourceRank::Fit, 8, 4, 2010)},
                      {}, rules());
  EXPECT_EQ(chosen.lines,
            (std::vector<std::string>{"T, 3  7 19 3  25  0 \r\n", "T, 3  7 19 3.02  25  10 \r\n",
                                      "T, 3  8 19 4  33  20 \r\n", "T, 3  8 19 4  33  30 \r\n"}));
  EXPECT_TRUE(chosen.closeToOtherFile.empty());
}

TEST(YearAdditions, ARunCloseToALineThereIsLeftOutUnlessKept) {
  const std::vector<FileLine> there = {{{3, 9, 622, 2410}, "T, 3  9 19 6.22  40  10 \r\n"},
                                       {{3, 10, 500, 1800}, "T, 3  10 19 5  30  0 \r\n"}};
  const std::vector<IncomingRun> runs = {
      run(0, SourceRank::Gpx, 9, 6.25, 2430),  // close to the typed run
      run(0, SourceRank::Gpx, 10, 5, 1800),    // the very line: there already
      run(0, SourceRank::Gpx, 11, 6.25, 2430)};
  YearAdditions chosen = chooseAdditions(runs, there, rules());
  EXPECT_EQ(chosen.lines, std::vector<std::string>{"T, 3  11 19 6.25  40  30 \r\n"});
  EXPECT_EQ(chosen.already, 1);
  ASSERT_EQ(chosen.closeToFile.size(), 1u);
  EXPECT_EQ(chosen.closeToFile[0].line, "T, 3  9 19 6.25  40  30 ");
  EXPECT_EQ(chosen.closeToFile[0].beside, "T, 3  9 19 6.22  40  10 ");

  AdditionRules keep = rules();
  keep.keepClose = true;
  chosen = chooseAdditions(runs, there, keep);
  EXPECT_EQ(chosen.lines.size(), 2u);
  EXPECT_EQ(chosen.already, 1);
}

TEST(YearAdditions, AYearPastItsCapacityIsRefusedOrItsDaysCombined) {
  // 4 lines there, room for 6: two days of three training runs and a race
  // on one of them, and a day of one run.
  const std::vector<FileLine> there = {{{1, 1, 100, 600}, "T, 1  1 19 1  10  0 \r\n"},
                                       {{1, 2, 100, 600}, "T, 1  2 19 1  10  0 \r\n"},
                                       {{1, 3, 100, 600}, "T, 1  3 19 1  10  0 \r\n"},
                                       {{1, 4, 100, 600}, "T, 1  4 19 1  10  0 \r\n"}};
  const std::vector<IncomingRun> runs = {
      run(0, SourceRank::Csv, 5, 1.004, 400.4),  run(0, SourceRank::Csv, 5, 2.004, 800.4),
      run(0, SourceRank::Csv, 5, 3.004, 1200.4), run(0, SourceRank::Csv, 5, 3.11, 1100, "R"),
      run(0, SourceRank::Csv, 6, 4, 1600),       run(0, SourceRank::Csv, 6, 5, 2000),
      run(0, SourceRank::Csv, 6, 6, 2400),       run(0, SourceRank::Csv, 7, 7, 2800)};
  AdditionRules small = rules();
  small.capacity = 8;
  YearAdditions chosen = chooseAdditions(runs, there, small);
  EXPECT_TRUE(chosen.refused);
  EXPECT_TRUE(chosen.lines.empty());
  EXPECT_EQ(chosen.linesRefused, 8);
  EXPECT_EQ(chosen.linesCombined, 8);

  small.combineDays = true;
  chosen = chooseAdditions(runs, there, small);
  EXPECT_FALSE(chosen.refused);
  // 1.004 + 2.004 + 3.004 miles are 6.012, so 6.01; the times 40:01.2.
  EXPECT_EQ(chosen.lines,
            (std::vector<std::string>{"T, 3  5 19 6.01  40  1 \r\n", "R, 3  5 19 3.11  18  20 \r\n",
                                      "T, 3  6 19 15  100  0 \r\n", "T, 3  7 19 7  46  40 \r\n"}));
  EXPECT_EQ(chosen.runsAdded, 8);
  ASSERT_EQ(chosen.combinedDays.size(), 2u);
  EXPECT_EQ(chosen.combinedDays[0].day, 5);
  EXPECT_EQ(chosen.combinedDays[0].runs, 3);
  EXPECT_EQ(chosen.combinedDays[1].runs, 3);

  // Once in, the same runs again are all there, combined or not.
  std::vector<FileLine> after = there;
  for (const std::string& line : chosen.lines) after.push_back({{}, line});
  after[4].figures = {3, 5, 601, 2401};
  after[5].figures = {3, 5, 311, 1100};
  after[6].figures = {3, 6, 1500, 6000};
  after[7].figures = {3, 7, 700, 2800};
  chosen = chooseAdditions(runs, after, small);
  EXPECT_TRUE(chosen.lines.empty());
  EXPECT_FALSE(chosen.refused);
  EXPECT_EQ(chosen.already, 8);
  small.combineDays = false;
  chosen = chooseAdditions(runs, after, small);
  EXPECT_TRUE(chosen.refused);

  // Too many even combined: refused, saying so.
  small.capacity = 6;
  small.combineDays = true;
  chosen = chooseAdditions(runs, there, small);
  EXPECT_TRUE(chosen.refused);
  EXPECT_EQ(chosen.linesCombined, 8);
}

}  // namespace
}  // namespace paceward::exchange
