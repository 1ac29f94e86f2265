// The main menu: its drawing, the bar that follows the pointer, and choosing.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "log/YearFileFormat.h"
#include "shell/MenuChoices.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

TEST(MainMenu, DrawsHeaderChoicesAndFrame) {
  ProgramRun run;
  run.machine.mouse.installed = false;
  run.type("x");
  VideoMemory menu;
  run.waitUntil(
      [&](const Machine& m, const ProgramState& s) {
        menu = m.video;
        return menuShown(m, s);
      },
      "the menu");
  EXPECT_EQ(run.run(), std::nullopt);

  // One choice to a row, from row 11 down, each ending in its own letter.
  for (std::size_t i = 0; i < menuChoices().size(); ++i) {
    const MenuChoice& choice = menuChoices()[i];
    const int row = 11 + static_cast<int>(i);
    EXPECT_EQ(choice.row, row);
    EXPECT_EQ(choice.text.size(), 54u) << row;
    EXPECT_EQ(choice.text.substr(46), std::string("type `") + choice.letter + "'") << row;
    EXPECT_EQ(menu.cell(row, 12), 0) << row;
    EXPECT_EQ(cellText(run.machine, row, 13, 54), choice.text) << row;
    EXPECT_EQ(menu.cell(row, 67), 0) << row;
  }
  EXPECT_EQ(menu.cell(8, 22), 0);
  EXPECT_EQ(menu.cell(8, 43), 0);
  // The frame and the divider, in the text colour.
  for (auto [x, y] : {std::pair{40, 47},
                      {300, 47},
                      {580, 47},
                      {580, 100},
                      {580, 150},
                      {300, 150},
                      {40, 150},
                      {40, 100},
                      {300, 70},
                      {579, 70}}) {
    EXPECT_EQ(menu.pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(menu.pixel(300, 48), 0);
  // Without a pointer there is no bar.
  for (int y = 71; y < 150; ++y) EXPECT_NE(menu.pixel(61, y), 14) << y;
}

TEST(MainMenu, HeaderNamesTheLoadedYearFile) {
  // A name of two or four digits shows its year whole; any other keeps 19 in front.
  const struct {
    const char* name;
    const char* header;
  } cases[] = {{"1988.DAT", "Ready to access data from 1988.DAT"},
               {"7.DAT", "Ready to access data from 197.DAT"}};
  for (const auto& c : cases) {
    ProgramRun run;
    run.type("x");
    run.waitUntil(menuShown, "the menu");
    run.act([&c](Machine&, ProgramState& s) {
      s.log.logEnd = 4;
      s.yearFileName = c.name;
    });
    // The month graph of May, which has no runs, then a key: the menu is drawn again.
    run.type("g");
    run.type("5");
    run.type(" ");
    run.waitUntil(
        [&c](const Machine& m, const ProgramState&) {
          return showsText(m, 8, 23, c.header) && m.video.cursorRow > 8;
        },
        "header with the file name");
    EXPECT_EQ(run.run(), std::nullopt) << c.name;
  }
}

TEST(MainMenu, BarStartsOnRowElevenAndFollowsThePointerRows) {
  ProgramRun run;
  run.type("x");
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        // The capture strip above row 11 is wiped again; the bar lights row 11.
        bool stripClear = true;
        for (int y = 71; y <= 78; ++y) stripClear = stripClear && m.video.pixel(61, y) == 0;
        return menuShown(m, s) && stripClear && barRows(m, 11, 18) == std::vector<int>{11} &&
               s.choiceBar.barY == 80 && m.mouse.x == 62 && m.mouse.y == 80;
      },
      "bar on row 11 after drawing");
  struct Move {
    int y;
    int row;
  };
  const Move moves[] = {{87, 11}, {88, 12}, {103, 13}, {143, 18}, {144, 18},
                        {79, 18}, {0, 18},  {199, 18}, {80, 11},  {120, 16}};
  for (const Move& move : moves) {
    run.mouse(600, move.y, 0);  // x plays no part
    run.idle(1);
    run.waitUntil(
        [move](const Machine& m, const ProgramState& s) {
          return barRows(m, 11, 18) == std::vector<int>{move.row} &&
                 s.choiceBar.barY == 8 * (move.row - 1) && m.mouse.visibility == -1;
        },
        "bar on row " + std::to_string(move.row) + " for y " + std::to_string(move.y), 1);
  }
  // The text under the bar turns light blue; the row the bar left is light grey again.
  run.waitUntil(
      [](const Machine& m, const ProgramState&) {
        bool rowSixteenBlue = false;
        bool rowElevenGrey = false;
        for (int x = 96; x < 96 + 8 * 4; ++x) {
          for (int y = 120; y < 128; ++y)
            rowSixteenBlue = rowSixteenBlue || m.video.pixel(x, y) == 9;
          for (int y = 80; y < 88; ++y) rowElevenGrey = rowElevenGrey || m.video.pixel(x, y) == 7;
        }
        return rowSixteenBlue && rowElevenGrey;
      },
      "text colours under and off the bar", 1);
  EXPECT_EQ(run.run(), std::nullopt);
}

TEST(MainMenu, LowerAndUpperCaseLettersChoose) {
  for (std::string_view key : {"e", "E"}) {
    ProgramRun run;
    run.type("x");
    run.type(key);
    EXPECT_EQ(run.run(), 0) << key;
  }
  for (std::string_view key : {"a", "A", "y", "Y"}) {
    ProgramRun run;
    run.type("x");
    run.type(key);
    run.waitUntil(yearPromptShown, "the year prompt after " + std::string(key));
    EXPECT_EQ(run.run(), std::nullopt);
  }
}

TEST(MainMenu, OtherKeysAndOtherButtonsChooseNothing) {
  ProgramRun run;
  run.type("x");
  run.type("zq1 ");
  run.host.addKeys({extendedKey(30)});  // Alt+A
  run.mouse(menuPointOf('A'), 2);
  run.idle(2);
  run.mouse(menuPointOf('A'), 3);
  run.idle(2);
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        return menuShown(m, s) && m.video.mode == DisplayMode::Color16;
      },
      "still the menu", 1);
  run.type("e");
  EXPECT_EQ(run.run(), 0);
}

TEST(MainMenu, EarlierChoiceWinsWhenKeyAndClickMeet) {
  struct Case {
    const char* key;
    char clickOn;
    bool ends;  // E was taken; otherwise the year prompt of A or Y shows
  };
  const Case cases[] = {
      {"G", 'A', false},  // click on A beats key G
      {"e", 'Y', true},   // key E beats a click on Y
      {"g", 'E', true},   // click on E beats key G
      {"y", 'E', true},   // click on E beats key Y
      {"c", 'A', false},  // click on A beats key C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " with a click on " + c.clickOn);
    const PicturePoint click = menuPointOf(c.clickOn);
    ProgramRun run;
    run.type("x");
    run.mouse(click, 0);
    run.idle(2);
    run.typeWithMouse(c.key, click.x, click.y, 1);
    if (!c.ends) run.waitUntil(yearPromptShown, "the year prompt", 3);
    const auto status = run.run();
    if (c.ends) {
      EXPECT_EQ(status, 0);
    } else {
      EXPECT_EQ(status, std::nullopt);
    }
  }
}

// A click off the choice rows takes nothing, not even the bar's row; the
// same press on a row then chooses.
TEST(MainMenu, ClickOutsideTheRowsTakesNothing) {
  // Above the header, just above the first row, just below the last, near the foot.
  const int justAbove = barYOfRow(menuFirstRow()) - 1;
  const int justBelow = barYOfRow(menuLastRow()) + 8;
  for (const int y : {20, justAbove, justBelow, 190}) {
    SCOPED_TRACE("a click at y " + std::to_string(y));
    ProgramRun run;
    run.type("x");
    run.mouse(menuPointOf('E'), 0);  // the bar to E
    run.idle(2);
    run.mouse(639, y, 1);  // the bar stays on E, and nothing is chosen
    run.idle(3);
    run.waitUntil(menuShown, "still the menu", 1);
    run.mouse(639, y, 0);
    run.mouse(menuPointOf('E'), 1);
    EXPECT_EQ(run.run(), 0);
  }
}

TEST(MainMenu, WithoutPointerNoClickChooses) {
  ProgramRun run;
  run.machine.mouse.installed = false;
  run.type("x");
  run.mouse(menuPointOf('A'), 1);
  run.idle(3);
  run.waitUntil(menuShown, "still the menu", 1);
  EXPECT_EQ(run.run(), std::nullopt);
}

// A year file directory of its own for each test.
class MenuWithYearFiles : public ::testing::Test {
 protected:
  MenuWithYearFiles() { run_.machine.files.setDirectory(folder_.path); }
  void writeFile(const std::string& name, const std::string& bytes) {
    folder_.writeFile(name, bytes);
  }

  ScratchFolder folder_;
  ProgramRun run_;
};

TEST_F(MenuWithYearFiles, LoadingAYearNamesItInTheHeader) {
  writeFile("88.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "88.DAT") +
                          runLineBytes({"R", 3, 9, 6.2f, 45, 30}, "88.DAT"));
  run_.type("x");
  run_.type("Y");
  run_.waitUntil(yearPromptShown, "the year prompt");
  run_.type("88\r");
  run_.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        return showsText(m, 8, 23, "Ready to access data from 1988.DAT") && s.log.logEnd == 3 &&
               !s.yearFile;
      },
      "the header naming 1988.DAT");
  EXPECT_EQ(run_.run(), std::nullopt);
}

TEST_F(MenuWithYearFiles, CorruptFileGoesBackToTheMenuWithTheFileClosed) {
  writeFile("88.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "88.DAT") + "\r\n");
  run_.type("x");
  run_.type("y");
  run_.waitUntil(yearPromptShown, "the year prompt");
  run_.type("88\r");
  run_.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return showsText(m, 10, 1, "** ERROR - Data file corrupt");
      },
      "the corrupt file screen");
  run_.type("c");
  run_.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        return showsText(m, 8, 23, "Ready to access data from 1988.DAT") && !s.yearFile &&
               s.handler.locationNumber == 370;
      },
      "the menu again, file closed");
  run_.type("E");
  EXPECT_EQ(run_.run(), 0);
}

// The menu's own drawing is the first to fail after a year is loaded, since
// the loading sets no colour.
TEST_F(MenuWithYearFiles, ErrorInTheMenuShowsGeneralErrorScreenWithMenuLocation) {
  writeFile("88.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "88.DAT"));
  run_.machine.adapter = Adapter::Cga;
  run_.type("x");
  run_.waitUntil(menuShown, "the menu");
  // Claiming colours in the two-colour mode makes the next drawing fail (code 5).
  run_.act([](Machine&, ProgramState& s) { s.colorMode = ColorMode::SixteenColors; });
  run_.type("Y");
  run_.waitUntil(yearPromptShown, "the year prompt");
  run_.type("88\r");
  run_.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return showsText(m, 5, 1, " 5             370 ") &&
               showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
      },
      "the general error screen", 3);
  run_.type("x");
  EXPECT_EQ(run_.run(), 0);
  EXPECT_EQ(run_.machine.video.mode, DisplayMode::Text);
}

}  // namespace
}  // namespace paceward::testing
