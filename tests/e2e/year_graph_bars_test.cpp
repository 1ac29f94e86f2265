// The year graph's bars, pixel by pixel, in both display modes: where each
// month's pair stands, how high each bar reaches, filled or outlined.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

constexpr int kBaseLineY = 170;
constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kPaceRed = 4;
constexpr std::uint8_t kMilesBrown = 6;
constexpr std::uint8_t kMonoWhite = 1;
constexpr int kGridRows[] = {42, 85, 128};

struct MonthBars {
  int month;
  int paceTop;  // the top pixel row of each bar, as the Part works it out
  int milesTop;
};

struct BarsCase {
  std::string name;
  std::string yearFile;
  std::vector<MonthBars> bars;  // every month not listed has none
};

std::string lines(const std::vector<std::string>& runs) {
  std::string file;
  for (const std::string& run : runs) file += run + " \r\n";
  return file;
}

const std::vector<BarsCase>& barsCases() {
  static const std::vector<BarsCase> cases = {
      {"no runs", "", {}},
      // Pace scale 7 to 9: 8.0 is half way up, 85 pixels; 10 miles on 0 to 30 is 56.7.
      {"one month at 8.0", lines({"T, 5 2 87 5 40 0", "T, 5 9 87 5 40 0"}), {{5, 85, 113}}},
      // 5 and 43 miles on a scale of 0 to 60.
      {"5 and 43 miles",
       lines({"T, 1 3 87 5 40 0", "T, 2 3 87 43 344 0"}),
       {{1, 85, 156}, {2, 85, 48}}},
      // 95 and 143 miles on a scale of 70 to 160.
      {"95 and 143 miles",
       lines({"T, 1 3 87 95 760 0", "T, 2 3 87 143 1144 0"}),
       {{1, 85, 123}, {2, 85, 32}}},
      // The mean of 10 and 7 is 8.5: 127.5 pixels up, the top at 42.5 drawn on 42.
      {"mean of paces", lines({"T, 4 3 87 1 10 0", "T, 4 4 87 10 70 0"}), {{4, 42, 108}}},
      // Months 3.5 and 13 add to the total only; August's paces add to 0.
      {"odd months",
       lines({"T, 3.5 5 87 4 32 0", "T, 13 1 87 5 40 0", "T, 8 1 87 3 0 0", "T, 3 1 87 6 54 0"}),
       {{3, 15, 119}}},
      // Miles 780 to 1020 and pace 7 to 11: tops at 42.5 and 127.5 round to 42 and 128.
      {"over 800 miles",
       lines({"T, 6 1 87 900 9000 0", "T, 7 1 87 1000 8000 0"}),
       {{6, 42, 85}, {7, 128, 14}}},
  };
  return cases;
}

int pairLeft(int month) { return 30 + 40 * month; }

bool onGridRow(int y) {
  for (int row : kGridRows) {
    if (y == row) return true;
  }
  return false;
}

ScriptRun showGraph(const BarsCase& c, const std::vector<std::string>& arguments) {
  return runScript("key Space\ntype M\ntype 87\nkey Enter\nshot graph\n", arguments,
                   {{"87.DAT", c.yearFile}});
}

// Every pixel from the top down to the base line has the value.
void expectColumn(const ShotPicture& picture, int x, int top, std::uint8_t value,
                  const std::string& where) {
  for (int y = top; y <= kBaseLineY; ++y) {
    ASSERT_EQ(picture.at(x, y), value) << where << " at (" << x << ", " << y << ")";
  }
}

// The pixel above a bar is not part of it: background, or a dash of the grid.
void expectNothingAbove(const ShotPicture& picture, int x, int top, std::uint8_t barValue,
                        const std::string& where) {
  if (top == 0) return;
  EXPECT_NE(picture.at(x, top - 1), barValue) << where << " rises above " << top << " at x " << x;
}

// The month's bars of a case, or nothing for a month without them.
const MonthBars* barsOfMonth(const BarsCase& c, int month) {
  for (const MonthBars& b : c.bars) {
    if (b.month == month) return &b;
  }
  return nullptr;
}

TEST(YearGraphBars, FilledInRedAndBrownAtTheirMonthsAndHeights) {
  for (const BarsCase& c : barsCases()) {
    const ScriptRun run = showGraph(c, {});
    const ShotPicture picture = run.shotPicture("graph");
    ASSERT_EQ(picture.width, 640) << c.name;
    for (int month = 1; month <= 12; ++month) {
      const int x0 = pairLeft(month);
      const std::string where = c.name + ", month " + std::to_string(month);
      const MonthBars* bars = barsOfMonth(c, month);
      if (bars == nullptr) {
        // Just above the base line, where no dash runs, the pair's columns are empty.
        for (int x = x0; x <= x0 + 20; ++x) EXPECT_EQ(picture.at(x, 169), kBackground) << where;
        continue;
      }
      // The pace bar owns x0 to x0 + 9; the miles bar, drawn after it, x0 + 10 to x0 + 20.
      for (int x = x0; x <= x0 + 9; ++x) {
        expectColumn(picture, x, bars->paceTop, kPaceRed, where + " pace");
        expectNothingAbove(picture, x, bars->paceTop, kPaceRed, where + " pace");
      }
      for (int x = x0 + 10; x <= x0 + 20; ++x) {
        expectColumn(picture, x, bars->milesTop, kMilesBrown, where + " miles");
        expectNothingAbove(picture, x, bars->milesTop, kMilesBrown, where + " miles");
      }
      EXPECT_EQ(picture.at(x0 - 1, 169), kBackground) << where;
      EXPECT_EQ(picture.at(x0 + 21, 169), kBackground) << where;
    }
  }
}

TEST(YearGraphBars, TwoColourPaceFilledAndMilesOutlined) {
  for (const BarsCase& c : barsCases()) {
    const ScriptRun run = showGraph(c, {"--adapter", "cga"});
    const ShotPicture picture = run.shotPicture("graph");
    ASSERT_EQ(picture.width, 640) << c.name;
    for (int month = 1; month <= 12; ++month) {
      const int x0 = pairLeft(month);
      const std::string where = c.name + ", month " + std::to_string(month);
      const MonthBars* bars = barsOfMonth(c, month);
      if (bars == nullptr) {
        for (int x = x0; x <= x0 + 20; ++x) EXPECT_EQ(picture.at(x, 169), kBackground) << where;
        continue;
      }
      for (int x = x0; x <= x0 + 9; ++x) {
        expectColumn(picture, x, bars->paceTop, kMonoWhite, where + " pace");
        if (bars->paceTop > 0 && !onGridRow(bars->paceTop - 1)) {
          EXPECT_EQ(picture.at(x, bars->paceTop - 1), kBackground) << where << " pace at x " << x;
        }
      }
      // The outline: both sides and the top; inside, only the dashes of the grid.
      expectColumn(picture, x0 + 10, bars->milesTop, kMonoWhite, where + " miles left side");
      expectColumn(picture, x0 + 20, bars->milesTop, kMonoWhite, where + " miles right side");
      for (int x = x0 + 10; x <= x0 + 20; ++x) {
        EXPECT_EQ(picture.at(x, bars->milesTop), kMonoWhite) << where << " miles top at x " << x;
      }
      for (int x = x0 + 11; x <= x0 + 19; ++x) {
        for (int y = bars->milesTop + 1; y < kBaseLineY; ++y) {
          if (onGridRow(y)) continue;
          ASSERT_EQ(picture.at(x, y), kBackground)
              << where << " inside the miles box at (" << x << ", " << y << ")";
        }
      }
      EXPECT_EQ(picture.at(x0 + 21, 169), kBackground) << where;
    }
  }
}

// The frame of a year with no runs, where no bar hides it: the right axis
// with its sixteen ticks, the base line, and the three dashed grid lines of
// 6-pixel dashes every 10 pixels. Left of x 56 the labels' cells cover parts
// of it, as they are printed after the lines.
TEST(YearGraphFrame, RightAxisTicksBaseLineAndDashedGrid) {
  for (const auto& [arguments, foreground] :
       std::vector<std::pair<std::vector<std::string>, std::uint8_t>>{{{}, 7},
                                                                      {{"--adapter", "cga"}, 1}}) {
    const ScriptRun run = showGraph(barsCases().front(), arguments);
    const ShotPicture picture = run.shotPicture("graph");
    ASSERT_EQ(picture.width, 640);
    for (int y = 0; y <= kBaseLineY; ++y) {
      EXPECT_EQ(picture.at(550, y), foreground) << "right axis at y " << y;
      const bool tick = y >= 10 && y <= 160 && y % 10 == 0;
      for (int x = 551; x <= 556; ++x) {
        EXPECT_EQ(picture.at(x, y), tick && x <= 555 ? foreground : kBackground)
            << "tick zone at (" << x << ", " << y << ")";
      }
    }
    for (int x = 56; x <= 550; ++x) {
      EXPECT_EQ(picture.at(x, kBaseLineY), foreground) << "base line at x " << x;
      EXPECT_EQ(picture.at(x, kBaseLineY + 1), kBackground) << "below the base line at x " << x;
      for (int y : kGridRows) {
        const bool dash = (x - 45) % 10 <= 5;
        EXPECT_EQ(picture.at(x, y), dash ? foreground : kBackground)
            << "grid at (" << x << ", " << y << ")";
        EXPECT_EQ(picture.at(x, y + 1), x == 550 ? foreground : kBackground)
            << "under the grid at x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace paceward::e2e
