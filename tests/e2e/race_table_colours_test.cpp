// The race table's colours, read from the picture: each race line by its
// miles, the header and the divider in the plain colour, the rate in red;
// the two-colour mode sets none.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// The pixel values other than the background in the cells of one text row.
std::set<int> inkOf(const ShotPicture& picture, int row, int firstColumn, int lastColumn) {
  std::set<int> ink;
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (firstColumn - 1); x < 8 * lastColumn; ++x) {
      if (picture.at(x, y) != 0) ink.insert(picture.at(x, y));
    }
  }
  return ink;
}

// 18 races, so the divider and the second header are drawn too.
std::string eighteenRaces() {
  const std::vector<std::string> miles = {"10", "9.99", "5", "4.99", "3.1", "26.2"};
  std::string file;
  for (int race = 0; race < 18; ++race) {
    file +=
        "R, 4  " + std::to_string(race + 1) + " 87 " + miles[race % miles.size()] + "  40  0 \r\n";
  }
  return file;
}

ScriptRun showRaces(const std::vector<std::string>& arguments) {
  return runScript("key Space\ntype R\ntype 87\nkey Enter\nshot table\n", arguments,
                   {{"87.DAT", eighteenRaces()}});
}

TEST(RaceTableColours, LinesByMilesHeaderPlainRateRed) {
  const ScriptRun run = showRaces({});
  const ShotPicture picture = run.shotPicture("table");
  ASSERT_EQ(picture.width, 640);
  // 10 miles and more 13, 5 and more 14, else 3: both tests include the bound.
  const std::vector<int> colourByRace = {13, 14, 14, 3, 3, 13};
  for (int race = 1; race <= 17; ++race) {
    const int row = race + 3;
    EXPECT_EQ(inkOf(picture, row, 1, 34), std::set<int>{colourByRace[(race - 1) % 6]})
        << "race " << race;
    EXPECT_EQ(inkOf(picture, row, 40, 40), std::set<int>{7}) << "divider at row " << row;
  }
  EXPECT_EQ(inkOf(picture, 4, 43, 76), std::set<int>{colourByRace[17 % 6]}) << "race 18";
  EXPECT_EQ(inkOf(picture, 2, 1, 80), std::set<int>{7}) << "the two headers";
  EXPECT_EQ(inkOf(picture, 22, 27, 53), std::set<int>{4}) << "the average racing rate";
  EXPECT_EQ(inkOf(picture, 25, 50, 73), std::set<int>{7}) << "the closing prompt";
  EXPECT_EQ(run.stateLine("table"), "mode=color16 cursor=25,74 fg=7 bg=1");
}

TEST(RaceTableColours, TwoColourModeSetsNone) {
  const ScriptRun run = showRaces({"--adapter", "cga"});
  const ShotPicture picture = run.shotPicture("table");
  ASSERT_EQ(picture.width, 640);
  for (int row : {2, 4, 5, 6, 7, 20, 22, 25}) {
    EXPECT_EQ(inkOf(picture, row, 1, 80), std::set<int>{1}) << "row " << row;
  }
  EXPECT_EQ(run.stateLine("table"), "mode=mono2 cursor=25,74 fg=1 bg=0");
}

}  // namespace
}  // namespace paceward::e2e
