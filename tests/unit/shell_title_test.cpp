// The title screen: banner placement, the continue line and the wait that ends it.

#include <gtest/gtest.h>

#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

struct BandRow {
  int row;
  int startColumn;
  int lastColumnAtMost;
  bool endsExactly;  // the last column must be lastColumnAtMost itself
};

TEST(TitleScreen, BannerUsesOnlyHalfBlocksAndBlanksWithinItsBands) {
  ProgramRun run;
  VideoMemory title;
  run.act([&](Machine& m, ProgramState&) { title = m.video; });
  EXPECT_EQ(run.run(), std::nullopt);

  EXPECT_EQ(title.mode, DisplayMode::Text);
  const BandRow bandRows[] = {
      {2, 13, 65, false}, {3, 13, 65, false}, {4, 13, 65, false}, {5, 13, 65, false},
      {6, 13, 65, false}, {7, 13, 65, false}, {10, 21, 60, true}, {11, 20, 60, true},
      {12, 19, 60, true}, {13, 19, 60, true}, {14, 20, 60, true}, {15, 21, 60, true},
  };
  for (const BandRow& band : bandRows) {
    SCOPED_TRACE(band.row);
    // Extent of the half blocks; blanks may only lie between them.
    int first = 0;
    int last = 0;
    int halfBlocks = 0;
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t code = title.cell(band.row, column);
      if (code == 0) continue;
      EXPECT_TRUE(code == 221 || code == ' ') << "column " << column << " holds " << int(code);
      if (code != 221) continue;
      if (first == 0) first = column;
      last = column;
      ++halfBlocks;
    }
    EXPECT_EQ(first, band.startColumn);
    if (band.endsExactly) {
      EXPECT_EQ(last, band.lastColumnAtMost);
    } else {
      EXPECT_LE(last, band.lastColumnAtMost);
    }
    for (int column = 1; column <= 80; ++column) {
      const bool inside = column >= first && column <= last;
      EXPECT_EQ(title.cell(band.row, column) != 0, inside) << "column " << column;
    }
    EXPECT_GE(halfBlocks, 8);
  }
  for (int row : {1, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 25}) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(title.cell(row, column), 0) << "row " << row << " column " << column;
    }
  }
}

TEST(TitleScreen, ContinueLineStaysOnRow24AndPointerStaysHidden) {
  ProgramRun run;
  run.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return m.video.cell(24, 49) == 0 && showsText(m, 24, 50, "TYPE ANY KEY TO CONTINUE") &&
               m.video.cell(24, 74) == 0 && m.video.cursorRow == 24 && m.video.cursorColumn == 74 &&
               m.mouse.visibility == -1;
      },
      "continue line at row 24 column 50, cursor after it, pointer hidden", 1);
  EXPECT_EQ(run.run(), std::nullopt);
}

TEST(TitleScreen, OnlyTheKeyThatEndsTheWaitIsDropped) {
  {
    ProgramRun run;
    run.type("xE");  // x ends the title, E reaches the menu
    EXPECT_EQ(run.run(), 0);
  }
  {
    ProgramRun run;
    run.type("E");  // E ends the title and is dropped
    run.waitUntil(menuShown, "the menu", 1);
    EXPECT_EQ(run.run(), std::nullopt);
  }
}

TEST(TitleScreen, ExtendedKeyIsTakenWhole) {
  ProgramRun run;
  // Scan code 69 is the letter E: left behind, it would end the program in the menu.
  run.host.addKeys({extendedKey(69)});
  run.waitUntil(menuShown, "the menu", 3);
  EXPECT_EQ(run.run(), std::nullopt);
}

TEST(TitleScreen, OnlyTheLeftButtonAloneEndsTheWait) {
  ProgramRun run;
  run.mouse(300, 100, 2);
  run.idle(3);
  run.mouse(300, 100, 3);
  run.idle(3);
  run.mouse(300, 100, 4);
  run.idle(3);
  run.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return m.video.mode == DisplayMode::Text &&
               showsText(m, 24, 50, "TYPE ANY KEY TO CONTINUE");
      },
      "still the title", 1);
  run.mouse(300, 100, 1);
  // The button is still held when the menu is drawn with the pointer put on
  // its first row: it chooses nothing there until it is released and pressed again.
  run.waitUntil(menuShown, "the menu");
  run.idle(3);
  run.waitUntil(menuShown, "still the menu, the button held", 1);
  run.mouse(menuPointOf('A'), 0);
  run.mouse(menuPointOf('A'), 1);
  run.waitUntil(yearPromptShown, "run entry's year prompt");
  EXPECT_EQ(run.run(), std::nullopt);
}

// A button held while the program starts does nothing on the title screen
// until it is released and pressed again; a press and its release between
// two reads are a click.
TEST(TitleScreen, ButtonHeldAtTheStartWaitsForAPressOfItsOwn) {
  ProgramRun run;
  run.machine.setButtons(1);
  run.idle(3);
  run.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return m.video.mode == DisplayMode::Text &&
               showsText(m, 24, 50, "TYPE ANY KEY TO CONTINUE");
      },
      "still the title", 1);
  run.act([](Machine& m, ProgramState&) {
    m.setButtons(0);
    m.setButtons(1);
    m.setButtons(0);
  });
  run.waitUntil(menuShown, "the menu", 2);
  EXPECT_EQ(run.run(), std::nullopt);
}

TEST(TitleScreen, WithoutMouseDriverButtonsAreNotRead) {
  ProgramRun run;
  run.machine.mouse.installed = false;
  run.mouse(menuPointOf('A'), 1);
  run.idle(3);
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        return !s.pointerPresent && s.pointerState.buttons == -1 &&
               m.video.mode == DisplayMode::Text;
      },
      "still the title without a pointer", 1);
  run.type("x");
  run.waitUntil(menuShown, "the menu, not run entry", 3);
  EXPECT_EQ(run.run(), std::nullopt);
}

}  // namespace
}  // namespace paceward::testing
