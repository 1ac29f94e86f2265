// The month table's colours in the 16-colour mode, row by row: each run by
// its miles, the totals in 6 and 4, everything else in 7 on blue.

#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// The pixel values other than 0 in one text row.
std::set<int> inksOfRow(const ShotPicture& picture, int row) {
  std::set<int> inks;
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != 0) inks.insert(picture.at(x, y));
    }
  }
  return inks;
}

TEST(MonthTableColours, RunsByMilesTotalsInTheirOwnColours) {
  // Stored order; 4.99 and 9.99 show as 5.0 and 10.0 but keep the colour of
  // their true miles.
  const std::string year =
      "T, 6  20 87 10  75  5 \r\n"
      "R, 6  3 87 5  31  9 \r\n"
      "T, 6  7 87 4.9  40  3 \r\n"
      "T, 6  1 87 13.1  98  7 \r\n"
      "T, 6  30 87 4.99  35  0 \r\n"
      "R, 6  15 87 9.99  80  0 \r\n";
  const ScriptRun run = runScript("key Space\ntype T\ntype 87\nkey Enter\ntype 6\nshot table\n", {},
                                  {{"87.DAT", year}});
  const ShotPicture picture = run.shotPicture("table");
  ASSERT_EQ(picture.width, 640);
  EXPECT_EQ(picture.palette.at(0), (ShotPicture::Colour{0, 0, 170}));  // blue behind everything
  EXPECT_EQ(inksOfRow(picture, 2), std::set<int>{7});
  const int runColours[] = {13, 14, 3, 13, 3, 14};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(inksOfRow(picture, 4 + i), std::set<int>{runColours[i]}) << "row " << 4 + i;
  }
  EXPECT_EQ(inksOfRow(picture, 21), std::set<int>{6});
  EXPECT_EQ(inksOfRow(picture, 22), std::set<int>{4});
  EXPECT_EQ(inksOfRow(picture, 25), std::set<int>{7});
  EXPECT_EQ(run.stateLine("table"), "mode=color16 cursor=25,74 fg=7 bg=1");
}

}  // namespace
}  // namespace paceward::e2e
