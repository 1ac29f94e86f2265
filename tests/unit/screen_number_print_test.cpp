// Printing plain numbers and templates on the text grid, and where the cursor goes after.

#include <gtest/gtest.h>

#include <string>

#include "platform/Machine.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"
#include "TestHost.h"

namespace paceward {
namespace {

class PrintTest : public ::testing::Test {
 protected:
  std::string cells(int row, int column, int count) const {
    return testing::cellText(machine, row, column, count);
  }
  Machine machine;
};

TEST_F(PrintTest, PrintNumberWritesTheFormatAndOneBlankAsAPlainItem) {
  moveCursor(machine, 3, 1);
  printNumber(machine, 5.2f, PrintEnding::Stay);
  printNumber(machine, std::int16_t{-7}, PrintEnding::Stay);
  EXPECT_EQ(cells(3, 1, 8), " 5.2 -7 ");
  EXPECT_EQ(machine.video.cursorColumn, 9);
}

TEST_F(PrintTest, APlainNumberThatDoesNotFitStartsOnTheNextRow) {
  moveCursor(machine, 3, 70);
  printNumber(machine, 12345678.0f, PrintEnding::Stay);
  EXPECT_EQ(cells(4, 1, 14), " 1.234568E+07 ");
  EXPECT_EQ(machine.video.cell(3, 70), 0);
}

TEST_F(PrintTest, TemplateOutputIsWrittenCharacterByCharacter) {
  moveCursor(machine, 3, 76);
  printFormatted(machine, "##/##/##", {std::int16_t{3}, std::int16_t{15}, std::int16_t{87}},
                 PrintEnding::Stay);
  EXPECT_EQ(cells(3, 76, 5), " 3/15");
  EXPECT_EQ(cells(4, 1, 3), "/87");
}

TEST_F(PrintTest, TemplateEndingNewLineMovesToTheNextRow) {
  moveCursor(machine, 3, 1);
  printFormatted(machine, "19\\\\", {std::string("87.DAT")}, PrintEnding::NewLine);
  EXPECT_EQ(cells(3, 1, 4), "1987");
  EXPECT_EQ(machine.video.cursorRow, 4);
  EXPECT_EQ(machine.video.cursorColumn, 1);
}

}  // namespace
}  // namespace paceward
