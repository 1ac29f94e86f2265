// The month graph through the headless host, in both display modes: its text
// cell by cell, and the pixels of its bars, hatching, average line, guides
// and axes where their place follows from the scale.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

constexpr int kScriptUsedUp = 2;

enum class Mode { Color16, Mono2 };

struct RunSetup {
  Mode mode;
  bool mouse;
};

std::vector<std::string> argumentsFor(RunSetup setup) {
  std::vector<std::string> arguments;
  if (setup.mode == Mode::Mono2) arguments.insert(arguments.end(), {"--adapter", "cga"});
  if (!setup.mouse) arguments.push_back("--no-mouse");
  return arguments;
}

// From the title through the menu's G and the year 87 to the month: the
// picker takes a digit key at once, the typed prompt a line.
std::string scriptFor(RunSetup setup, int month) {
  std::string script = "key Space\ntype G\ntype 87\nkey Enter\n";
  script += "type " + std::to_string(month) + "\n";
  if (!setup.mouse) script += "key Enter\n";
  return script + "shot graph\n";
}

// A year file line: a training run of the month on a day, its miles and time.
std::string runLine(int month, int day, const std::string& miles, int minutes, int seconds) {
  return "T, " + std::to_string(month) + " " + std::to_string(day) + " 87 " + miles + " " +
         std::to_string(minutes) + " " + std::to_string(seconds) + " \r\n";
}

ScriptRun graphRun(RunSetup setup, const std::string& yearFile, int month = 3) {
  return runScript(scriptFor(setup, month), argumentsFor(setup), {{"87.DAT", yearFile}});
}

// A row of the grid from text placed at columns: [column, text] pairs.
std::string rowWith(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  for (const auto& [column, text] : pieces)
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

struct Scale {
  std::string high, threeQuarter, half, quarter, low;
};

// Every grid row of a graph: the legend, the miles, the scale labels, "AVE",
// the day labels and month label, the prompt.
std::vector<std::string> graphRows(Mode mode, const std::string& miles, const Scale& scale,
                                   int aveRow, const std::string& dayLabels) {
  std::vector<std::string> rows(25, std::string(80, ' '));
  const std::string legend = mode == Mode::Color16 ? "( < 5 Miles)  (5-9 Miles)  (10+ Miles)"
                                                   : "CROSS-HATCHED >5 MI; FILLED-IN BOXES >10 MI.";
  rows[0] = rowWith({{3, " " + scale.high + " "}, {35, legend}});
  rows[1] = rowWith({{40, " " + miles + " miles run this month."}});
  rows[5] = rowWith({{3, " " + scale.threeQuarter + " "}});
  rows[10] = rowWith({{3, " " + scale.half + " "}});
  rows[12] = rowWith({{1, "MINUTES"}});
  rows[13] = rowWith({{1, "/MILE"}});
  rows[16] = rowWith({{3, " " + scale.quarter + " "}});
  rows[21] = rowWith({{3, " " + scale.low + " "}});
  rows[static_cast<std::size_t>(aveRow - 1)].replace(77, 3, "AVE");
  rows[22] = dayLabels;
  rows[22].replace(0, 5, " 3/87");
  rows[24] = rowWith({{50, "TYPE ANY KEY TO CONTINUE"}});
  return rows;
}

void expectRows(const ScriptRun& run, const std::vector<std::string>& expected) {
  const std::vector<std::string> rows = run.shotLines("graph");
  ASSERT_GE(rows.size(), 25u) << run.standardError;
  for (std::size_t r = 0; r < 25; ++r) EXPECT_EQ(rows[r], expected[r]) << "row " << r + 1;
}

std::string stateLineFor(Mode mode) {
  return mode == Mode::Color16 ? "mode=color16 cursor=25,74 fg=7 bg=1"
                               : "mode=mono2 cursor=25,74 fg=1 bg=0";
}

// What a bar of each class shows.
enum class Class { Under5, From5, From10 };
int colorOf(Class c) { return c == Class::From10 ? 13 : c == Class::From5 ? 14 : 3; }

// The pixel rows a hatching stroke lights in each column of its bar, from a
// real top: each stroke runs from (x, t) to (x + 5, t + 4), t rounded halves
// to even, and strokes follow 4 apart while t stays at most 167.
std::set<std::pair<int, int>> hatchPixels(int barX, float top) {
  std::set<std::pair<int, int>> lit;
  float t = top;
  for (int stroke = 0; stroke < 50; ++stroke) {
    const int r = static_cast<int>(std::nearbyint(t));
    // A 5-across, 4-down line: one step down in every column but the fourth.
    const int drops[6] = {0, 1, 2, 3, 3, 4};
    for (int i = 0; i < 6; ++i) lit.insert({barX + i, r + drops[i]});
    t = t + 4;
    if (t > 167) break;
  }
  return lit;
}

bool onGuide(int x, int y) {
  if (y != 42 && y != 85 && y != 128) return false;
  for (int start = 45; start <= 620; start += 21) {
    if (x >= start && x <= start + 10) return true;
  }
  return false;
}

// The bar from x to x + 5, from the pixel row of its top down to 170, as its
// class and the mode draw it; the guides' dashes and the average line lie
// over it and are left out here, as are rows past 170.
void expectBar(const ShotPicture& picture, Mode mode, int barX, float top, Class c,
               int averageRow) {
  const int topRow = static_cast<int>(std::nearbyint(top));
  const auto hatch = hatchPixels(barX, top);
  for (int y = topRow - 3; y <= 170; ++y) {
    for (int x = barX - 1; x <= barX + 6; ++x) {
      if (onGuide(x, y) || y == averageRow) continue;
      const bool inside = x >= barX && x <= barX + 5 && y >= topRow;
      int expected = 0;
      if (mode == Mode::Color16) {
        expected = inside ? colorOf(c) : (y == 170 ? 7 : 0);
      } else if (inside) {
        const bool edge = x == barX || x == barX + 5 || y == topRow || y == 170;
        expected =
            c == Class::From10 || edge || (c == Class::From5 && hatch.count({x, y}) != 0) ? 1 : 0;
      } else {
        expected = y == 170 ? 1 : 0;
      }
      ASSERT_EQ(picture.at(x, y), expected)
          << "bar at x " << barX << ", pixel (" << x << ", " << y << ")";
    }
  }
}

// The average line from x 50 to 610 under the dashes (the first of which
// covers its left end); nothing past 610.
void expectAverageLine(const ShotPicture& picture, Mode mode, int y) {
  const int color = mode == Mode::Color16 ? 4 : 1;
  for (int x = 50; x <= 610; ++x) {
    if (onGuide(x, y)) continue;
    ASSERT_EQ(picture.at(x, y), color) << "average line at x " << x;
  }
  EXPECT_EQ(picture.at(611, y), 0);
}

// "AVE" is drawn in colour 4 in the 16-colour mode.
void expectAveColor(const ShotPicture& picture, Mode mode, int row) {
  std::set<int> colors;
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 616; x < 640; ++x) colors.insert(picture.at(x, y));
  }
  EXPECT_EQ(colors, (std::set<int>{0, mode == Mode::Color16 ? 4 : 1}));
}

void expectFrame(const ShotPicture& picture, Mode mode) {
  const int fg = mode == Mode::Color16 ? 7 : 1;
  for (int y = 0; y < 40; ++y) EXPECT_EQ(picture.at(50, y), fg) << "left axis at y " << y;
  for (int x = 45; x <= 63; ++x) EXPECT_EQ(picture.at(x, 170), fg) << "base line at x " << x;
  EXPECT_EQ(picture.at(44, 170), 0);
  EXPECT_EQ(picture.at(621, 170), 0);
  // The last dash of each guide starts at x 612 and covers 11 pixels.
  for (int y : {42, 85, 128}) {
    EXPECT_EQ(picture.at(612, y), fg);
    EXPECT_EQ(picture.at(622, y), fg);
    EXPECT_EQ(picture.at(623, y), 0);
  }
  // The second dash ends at 76, the third begins at 87.
  for (int y : {42, 128}) {
    EXPECT_EQ(picture.at(76, y), fg);
    EXPECT_EQ(picture.at(77, y), 0);
    EXPECT_EQ(picture.at(86, y), 0);
    EXPECT_EQ(picture.at(87, y), fg);
  }
}

class MonthGraphWorkedCases : public ::testing::TestWithParam<RunSetup> {};

// One 10-mile run at 8:00: the scale 7 to 9, the bar from 170 up to 85, the
// average line on 85 with "AVE" on row 12, no day label.
TEST_P(MonthGraphWorkedCases, OneRunAtEight) {
  const RunSetup setup = GetParam();
  const ScriptRun run = graphRun(setup, runLine(3, 15, "10", 80, 0));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  expectRows(run,
             graphRows(setup.mode, "10", {"9", "8.5", "8", "7.5", "7"}, 12, std::string(80, ' ')));
  EXPECT_EQ(run.stateLine("graph"), stateLineFor(setup.mode));
  const ShotPicture picture = run.shotPicture("graph");
  expectFrame(picture, setup.mode);
  expectBar(picture, setup.mode, 64, 85, Class::From10, 85);
  expectAverageLine(picture, setup.mode, 85);
  expectAveColor(picture, setup.mode, 12);
}

// 7.5 rounds to 8: the scale 7 to 9, the top at 127.5 drawn on row 128.
// Exactly 5 miles is the middle class: hatched in the two-colour mode.
TEST_P(MonthGraphWorkedCases, OneRunAtSevenAndAHalf) {
  const RunSetup setup = GetParam();
  const ScriptRun run = graphRun(setup, runLine(3, 15, "5", 37, 30));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  expectRows(run,
             graphRows(setup.mode, "5", {"9", "8.5", "8", "7.5", "7"}, 18, std::string(80, ' ')));
  const ShotPicture picture = run.shotPicture("graph");
  expectBar(picture, setup.mode, 64, 127.5f, Class::From5, 128);
  EXPECT_EQ(picture.at(64, 127), 0);
  expectAverageLine(picture, setup.mode, 128);
}

// 6.5 rounds to 6: the scale 5 to 7, the top at 42.5 drawn on row 42.
TEST_P(MonthGraphWorkedCases, OneRunAtSixAndAHalf) {
  const RunSetup setup = GetParam();
  const ScriptRun run = graphRun(setup, runLine(3, 15, "2", 13, 0));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  expectRows(run,
             graphRows(setup.mode, "2", {"7", "6.5", "6", "5.5", "5"}, 6, std::string(80, ' ')));
  const ShotPicture picture = run.shotPicture("graph");
  expectBar(picture, setup.mode, 64, 42.5f, Class::Under5, 42);
  EXPECT_EQ(picture.at(64, 41), 0);
}

// 6:00 and 9:00: the average line at 7.5 whatever the miles, on the scale 5
// to 10; the second run, stored second but run earlier, has the day label.
TEST_P(MonthGraphWorkedCases, TwoRunsAtSixAndNine) {
  const RunSetup setup = GetParam();
  const ScriptRun run = graphRun(setup, runLine(3, 20, "3", 18, 0) + runLine(3, 16, "12", 108, 0));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  expectRows(run, graphRows(setup.mode, "15", {"10", "8.75", "7.5", "6.25", "5"}, 12,
                            rowWith({{10, " 16 "}})));
  const ShotPicture picture = run.shotPicture("graph");
  expectBar(picture, setup.mode, 64, 136, Class::Under5, 85);
  expectBar(picture, setup.mode, 82, 34, Class::From10, 85);
  expectAverageLine(picture, setup.mode, 85);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MonthGraphWorkedCases,
    ::testing::Values(RunSetup{Mode::Color16, true}, RunSetup{Mode::Color16, false},
                      RunSetup{Mode::Mono2, true}, RunSetup{Mode::Mono2, false}),
    [](const ::testing::TestParamInfo<RunSetup>& param) {
      return std::string(param.param.mode == Mode::Color16 ? "Color16" : "Mono2") +
             (param.param.mouse ? "Mouse" : "NoMouse");
    });

class MonthGraphInBothModes : public ::testing::TestWithParam<Mode> {};

// 4.99 miles is the lowest class, exactly 5 and 9.99 the middle one,
// exactly 10 the top one; bars 18 pixels apart in stored order.
TEST_P(MonthGraphInBothModes, ClassesAtExactlyFiveAndTenMiles) {
  const Mode mode = GetParam();
  std::string file;
  for (const char* miles : {"4.99", "5", "9.99", "10"}) file += runLine(3, 1, miles, 40, 0);
  const ScriptRun run = graphRun({mode, false}, file);
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  const ShotPicture picture = run.shotPicture("graph");
  const std::pair<int, Class> bars[] = {
      {64, Class::Under5}, {82, Class::From5}, {100, Class::From5}, {118, Class::From10}};
  for (const auto& [x, c] : bars) {
    // Four rows of a column inside the bar: a hatching stroke crosses it
    // once every four rows.
    int lit = 0;
    for (int y = 150; y < 154; ++y) {
      if (mode == Mode::Color16) {
        EXPECT_EQ(picture.at(x + 2, y), colorOf(c)) << "bar at x " << x;
      } else {
        lit += picture.at(x + 2, y);
      }
    }
    if (mode == Mode::Mono2) {
      EXPECT_EQ(lit, c == Class::From10 ? 4 : c == Class::From5 ? 1 : 0) << "bar at x " << x;
    }
  }
}

// Day labels stand under the 2nd, 4th, 6th and 8th bars, at columns 10, 14,
// 19 and 23, each the day of its own run in stored order.
TEST_P(MonthGraphInBothModes, DayLabelsUnderEverySecondBar) {
  const Mode mode = GetParam();
  std::string file;
  for (int day : {30, 2, 29, 4, 28, 16, 27, 8, 26}) file += runLine(3, day, "3", 24, 0);
  const ScriptRun run = graphRun({mode, true}, file);
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  const std::string expected =
      rowWith({{1, " 3/87"}, {10, " 2 "}, {14, " 4 "}, {19, " 16 "}, {23, " 8 "}});
  EXPECT_EQ(run.shotLines("graph").at(22), expected);
}

// A month without runs shows only its message.
TEST_P(MonthGraphInBothModes, NoDataScreen) {
  const Mode mode = GetParam();
  const ScriptRun run = graphRun({mode, false}, runLine(4, 1, "3", 24, 0));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  std::vector<std::string> expected(25, std::string(80, ' '));
  expected[7] = rowWith({{29, "MONTH:  3 "}, {43, "YEAR: 87.DAT"}});
  expected[8] = rowWith({{25, "NO DATA FOR MONTH AND YEAR SELECTED"}});
  expected[24] = rowWith({{50, "TYPE ANY KEY TO CONTINUE"}});
  expectRows(run, expected);
  EXPECT_EQ(run.stateLine("graph"), stateLineFor(mode));
  const ShotPicture picture = run.shotPicture("graph");
  EXPECT_EQ(picture.at(50, 100), 0);
  EXPECT_EQ(picture.at(300, 170), 0);
}

// Two runs a day overflow the 31 bars: the 32nd and 33rd get none, but the
// month's miles and the average take them, and the graph says so.
TEST_P(MonthGraphInBothModes, RunsPastTheThirtyFirstAreCountedAndTold) {
  const Mode mode = GetParam();
  std::string file;
  for (int i = 0; i < 31; ++i) file += runLine(3, i / 2 + 1, "4", 32, 0);
  file += runLine(3, 16, "10", 120, 0) + runLine(3, 17, "10", 120, 0);
  const ScriptRun run = graphRun({mode, false}, file);
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  const std::vector<std::string> rows = run.shotLines("graph");
  EXPECT_EQ(rows.at(1), rowWith({{40, " 144 miles run this month."}}));
  EXPECT_EQ(rows.at(23), rowWith({{1, "FIRST 31 OF 33 RUNS SHOWN; MILES AND AVE COUNT ALL 33"}}));
  // The scale reaches the 12:00 runs that have no bar: 7 to 13.
  EXPECT_EQ(rows.at(0).substr(0, 6), "   13 ");
  const ShotPicture picture = run.shotPicture("graph");
  EXPECT_NE(picture.at(64 + 18 * 30, 160), 0);  // the left edge of the 31st bar
  EXPECT_EQ(picture.at(64 + 18 * 31, 160), 0);  // no 32nd
}

// A spread of paces so wide that the average line lies above y = 7: "AVE"
// stays on the top row instead of falling off the grid. The two-colour
// legend, printed later, reaches column 78 and takes its A, as it does for
// any line from y = 7 to 13.
TEST_P(MonthGraphInBothModes, AverageAboveTheTopRow) {
  const Mode mode = GetParam();
  std::string file = runLine(3, 1, "10", 10, 0);
  for (int i = 0; i < 27; ++i) file += runLine(3, 2, "1", 200, 0);
  const ScriptRun run = graphRun({mode, false}, file);
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  EXPECT_EQ(run.shotLines("graph").at(0).substr(77), mode == Mode::Color16 ? "AVE" : ".VE");
}

INSTANTIATE_TEST_SUITE_P(Modes, MonthGraphInBothModes,
                         ::testing::Values(Mode::Color16, Mode::Mono2),
                         [](const ::testing::TestParamInfo<Mode>& param) {
                           return std::string(param.param == Mode::Color16 ? "Color16" : "Mono2");
                         });

// The month label takes the first two characters of the file name: a year
// typed with four digits shows its century.
TEST(MonthGraph, AFourDigitYearLabelsTheMonthWithItsFirstTwoDigits) {
  const ScriptRun run =
      runScript("key Space\ntype G\ntype 1987\nkey Enter\ntype 3\nkey Enter\nshot graph\n",
                {"--no-mouse"}, {{"1987.DAT", runLine(3, 15, "10", 80, 0)}});
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  EXPECT_EQ(run.shotLines("graph").at(22).substr(0, 6), " 3/19 ");
}

// A failure while the graph is worked out is reported at its location 2000.
TEST(MonthGraph, AFailureReportsItsLocation) {
  const ScriptRun run = graphRun({Mode::Color16, false}, runLine(3, 1, ".001", 40, 0));
  ASSERT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  const std::vector<std::string> rows = run.shotLines("graph");
  EXPECT_EQ(rows.at(4).substr(0, 20), " 6" + std::string(13, ' ') + "2000 ");
  EXPECT_EQ(rows.at(5).substr(0, 31), "ERROR IN OPERATION, READ MANUAL");
}

}  // namespace
}  // namespace paceward::e2e
