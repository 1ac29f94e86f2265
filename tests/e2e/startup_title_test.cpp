// The title screen through the real program: its text and its picture.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// The left half block takes three bytes in UTF-8, so cells are held and compared as strings, not
// as single chars.
const std::string kHalfBlock = "\u258C";

// 1-based columns of the first and last non-blank cells of a grid line; 0 when blank.
std::pair<int, int> extent(const std::string& line) {
  // Positions are counted in cells, not bytes, since one half block would shift every byte offset
  // after it. Cells blank, blank, X, blank, X give {3, 5}.
  const std::vector<std::string> cells = shotCells(line);
  int first = 0, last = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != " ") {
      // 0 can mark "not found yet" because columns start at 1; last is simply overwritten by each
      // later non-blank cell.
      if (first == 0) first = static_cast<int>(i) + 1;
      last = static_cast<int>(i) + 1;
    }
  }
  return {first, last};
}

TEST(TitleScreen, BannerAndPromptOnTheTextScreen) {
  ScriptRun run = runScript("shot title\n");
  ASSERT_TRUE(run.hasShot("title")) << run.standardError;
  const std::vector<std::string> rows = run.shotLines("title");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(shotCells(rows[static_cast<std::size_t>(row - 1)]).size(), 80u) << "row " << row;
  }

  for (int row : {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
    for (const std::string& cell : shotCells(rows[static_cast<std::size_t>(row - 1)])) {
      EXPECT_TRUE(cell == " " || cell == kHalfBlock) << "row " << row << " holds '" << cell << "'";
    }
  }
  // The left edge is fixed for this band, while the right edge is only bounded. A blank row gives
  // first = 0 and so fails the first check.
  for (int row = 2; row <= 7; ++row) {
    auto [first, last] = extent(rows[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(first, 13) << "row " << row;
    EXPECT_LE(last, 65) << "row " << row;
  }
  // One start column for each of rows 10 to 15: i = 2 is row 12, which starts at column 19. All
  // six rows end at column 60.
  const int secondBandStarts[] = {21, 20, 19, 19, 20, 21};
  for (int i = 0; i < 6; ++i) {
    const int row = 10 + i;
    auto [first, last] = extent(rows[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(first, secondBandStarts[i]) << "row " << row;
    EXPECT_EQ(last, 60) << "row " << row;
  }
  // These twelve rows, the twelve banner rows above and the prompt's row 24 cover all 25 rows, so
  // stray text fails wherever it appears.
  for (int row : {1, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 25}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], std::string(80, ' ')) << "row " << row;
  }
  // 49 blanks, 24 characters and 7 blanks fill the 80 columns. The prompt takes columns 50 to 73,
  // which is why the cursor below rests at 24,74.
  EXPECT_EQ(rows[23], std::string(49, ' ') + "TYPE ANY KEY TO CONTINUE" + std::string(7, ' '));
  EXPECT_EQ(run.stateLine("title"), "mode=text cursor=24,74 fg=7 bg=0");
  EXPECT_EQ(run.exitStatus, 2);  // the script ran out at the title wait
}

TEST(TitleScreen, PictureShowsTheSameTextInLightGrey) {
  ScriptRun run = runScript("shot title\n");
  const ShotPicture picture = run.shotPicture("title");
  // 80 columns by 25 rows of 8x8 pixel cells; the pixel arithmetic below depends on this size.
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 200);
  EXPECT_TRUE(picture.indexed);
  // Stops the test here if the palette is short, as entry 7 is read next.
  ASSERT_GE(picture.palette.size(), 16u);
  EXPECT_EQ(picture.palette[0], (ShotPicture::Colour{0, 0, 0}));
  EXPECT_EQ(picture.palette[7], (ShotPicture::Colour{0xAA, 0xAA, 0xAA}));

  const std::vector<std::string> rows = run.shotLines("title");
  int halfBlocks = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::vector<std::string> cells = shotCells(rows[static_cast<std::size_t>(row - 1)]);
    for (int column = 1; column <= 80; ++column) {
      const std::string& cell = cells[static_cast<std::size_t>(column - 1)];
      int lit = 0;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Top left pixel of the cell plus an offset: row 24, column 50 covers x 392 to 399 and y
          // 184 to 191.
          const int value = picture.at((column - 1) * 8 + x, (row - 1) * 8 + y);
          ASSERT_TRUE(value == 0 || value == 7) << "row " << row << " column " << column;
          // A half block is checked pixel by pixel, its left four columns lit and its right four
          // dark. Other characters need only some lit pixel, so their shapes are not checked here.
          if (cell == kHalfBlock) {
            ASSERT_EQ(value, x < 4 ? 7 : 0) << "row " << row << " column " << column;
          }
          lit += value != 0;
        }
      }
      if (cell == " ") {
        EXPECT_EQ(lit, 0) << "row " << row << " column " << column;
      } else {
        EXPECT_GT(lit, 0) << "row " << row << " column " << column;
      }
      halfBlocks += cell == kHalfBlock;
    }
  }
  // A blank screen would agree with a blank picture in the whole loop above; this makes sure the
  // banner was really there to compare.
  EXPECT_GT(halfBlocks, 100);
}

TEST(Startup, EgaRunsInSixteenColoursAndCgaInTwo) {
  ScriptRun ega = runScript("key Enter\nshot menu\n");
  // Only the start of the state line is compared. The space at its end keeps a longer mode name
  // from matching.
  EXPECT_EQ(ega.stateLine("menu").substr(0, 13), "mode=color16 ");
  EXPECT_EQ(ega.exitStatus, 2);

  ScriptRun cga = runScript("key Enter\nshot menu\n", {"--adapter", "cga"});
  EXPECT_EQ(cga.stateLine("menu").substr(0, 11), "mode=mono2 ");
  EXPECT_EQ(cga.exitStatus, 2);
  const ShotPicture picture = cga.shotPicture("menu");
  ASSERT_EQ(picture.width, 640);
  EXPECT_TRUE(picture.indexed);
  ASSERT_GE(picture.palette.size(), 2u);
  EXPECT_EQ(picture.palette[0], (ShotPicture::Colour{0, 0, 0}));
  EXPECT_EQ(picture.palette[1], (ShotPicture::Colour{0xFF, 0xFF, 0xFF}));
  int white = 0;
  for (std::uint8_t index : picture.indices) {
    ASSERT_LE(index, 1);
    // Each index is 0 or 1 by the check above, so the sum is the number of white pixels.
    white += index;
  }
  EXPECT_GT(white, 0);  // the menu shows something
}

TEST(Startup, WithoutAColourAdapterTheMessageThenTheEnd) {
  ScriptRun run =
      runScript("key Enter\nshot adapter\nkey Enter\nshot never\n", {"--adapter", "mda"});
  // Status 0, not 2: the second Enter ends the program itself while the script still has a line
  // left.
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  ASSERT_TRUE(run.hasShot("adapter"));
  EXPECT_FALSE(run.hasShot("never"));  // lines left after the program's end are ignored
  const std::vector<std::string> rows = run.shotLines("adapter");
  const std::string message = "PROGRAM REQUIRES COLOR GRAPHICS COMPATIBLE ADAPTER";
  // The message is 50 characters, so row 10 is padded with 30 blanks and each other row must be
  // blank.
  for (int row = 1; row <= 25; ++row) {
    const std::string expected =
        row == 10 ? message + std::string(80 - message.size(), ' ') : std::string(80, ' ');
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], expected) << "row " << row;
  }
  EXPECT_EQ(run.stateLine("adapter"), "mode=text cursor=11,1 fg=7 bg=0");
}

TEST(Startup, LeftButtonAloneEndsTheTitleWaitOnlyWithAMouse) {
  // The wait reads the pointer, then the keyboard: a button set by one line is
  // seen on the next round, which carries out the next line before it ends.
  // The right button let go while the left stays down is no press of the
  // left button alone; the next press is.
  const std::string script =
      "mouse 320 100 2\nmouse 320 100 3\nmouse 320 100 1\nshot held\n"
      "mouse 320 100 0\nmouse 320 100 1\nmouse 0 0 0\nshot after\n";
  ScriptRun withMouse = runScript(script);
  // Still in text mode after buttons 2, 3, 1. Letting go and pressing 1 again ends the wait, and
  // "mouse 0 0 0" is the line used up by that last round, so the shot "after" shows the next
  // screen.
  EXPECT_EQ(withMouse.stateLine("held").substr(0, 10), "mode=text ");
  EXPECT_EQ(withMouse.stateLine("after").substr(0, 13), "mode=color16 ");

  // The same presses change nothing without a mouse: the title wait goes on until the script runs
  // out.
  ScriptRun withoutMouse = runScript(script, {"--no-mouse"});
  EXPECT_EQ(withoutMouse.stateLine("after").substr(0, 10), "mode=text ");
  EXPECT_EQ(withoutMouse.exitStatus, 2);
}

TEST(ScriptedRun, EndsWithStatus2WhenTheScriptRunsOut) {
  ScriptRun run = runScript("# nothing but a comment\n");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardError, "paceward: script ended\n");
}

TEST(ScriptedRun, BadLineStopsBeforeTheProgramStarts) {
  ScriptRun run = runScript("shot title\n\nkey Enter\nkey Return\n");
  // The bad line is the fourth, counting the blank one. The missing title shot shows that the good
  // first line was not carried out either.
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_NE(run.standardError.find("line 4"), std::string::npos) << run.standardError;
  EXPECT_FALSE(run.hasShot("title"));
}

TEST(ScriptedRun, SnapshotThatCannotBeWrittenStopsWith74) {
  // A plain file holds the name of the parent folder, so the shots folder cannot be created under
  // it. The file must come through unchanged.
  ScriptRun run = runScript("shot title\nkey Enter\n", {"--shots", "blocker/shots"},
                            {{"blocker", "a plain file where a folder should be"}});
  EXPECT_EQ(run.exitStatus, 74);
  EXPECT_NE(run.standardError.find("title"), std::string::npos) << run.standardError;
  EXPECT_EQ(run.fileBytes("blocker"), "a plain file where a folder should be");
}

TEST(ScriptedRun, UnknownOptionIsAUsageError) {
  ScriptRun run = runScript("shot title\n", {"--colour"});
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_NE(run.standardError.find("--colour"), std::string::npos) << run.standardError;
}

TEST(ScriptedRun, ScriptFromStandardInput) {
  ScriptRun folder = prepareRun();  // only for a fresh folder: the binary is run by hand
  const std::filesystem::path script = folder.directory / ".." / "piped.txt";
  { std::ofstream(script) << "shot piped\n"; }
  // The relative shots folder lands in the run's directory because of the cd. The quotes keep
  // paths with spaces whole, and PACEWARD_BINARY must be a string literal to join its neighbours.
  const std::string command = "cd '" + folder.directory.string() +
                              "' && '" PACEWARD_BINARY "' --script - --shots piped-shots < '" +
                              script.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
  // WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(std::filesystem::exists(folder.directory / "piped-shots" / "piped.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder.directory / "piped-shots" / "piped.png"));
}

}  // namespace
}  // namespace paceward::e2e
