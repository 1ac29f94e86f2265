// The text grid and the keyboard: characters, the cursor, colours, print zones, scrolling, keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "platform/BasicError.h"
#include "screen/Graphics.h"
#include "screen/Keyboard.h"
#include "screen/TextScreen.h"
#include "screen_TestMachine.h"
#include "../CaseNames.h"

namespace paceward {
namespace {

using testing::errorCodeOf;

// Drives the text grid and keyboard functions on an emulated machine and reads the results back
// from its state. The video memory holds two views that must agree: character codes by cell and
// colours by pixel. Rows and columns count from 1 but pixels from 0, so the cell at row 2, column
// 2 starts at pixel 8,8. The grid fixture selects the sixteen-colour mode before each test, and
// the parameterised classes build on it. Keyboard tests attach a scripted host instead, which
// supplies keys when a read finds none waiting.
class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { setDisplayMode(machine, DisplayMode::Color16); }

  // The text of one row as written, cells never written shown as '.'.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) {
      // Code 0 means never written, which differs from a printed blank, code 32; the zone tests
      // rely on telling them apart.
      const std::uint8_t code = video.cell(row, column);
      text += code == 0 ? '.' : static_cast<char>(code);
    }
    return text;
  }
  void expectCursor(int row, int column) const {
    EXPECT_EQ(video.cursorRow, row);
    EXPECT_EQ(video.cursorColumn, column);
  }

  Machine machine;
  // Declared after machine because members are initialised in order and this reference points into
  // it.
  VideoMemory& video = machine.video;
};

// --- One character ---

TEST_F(TextScreenTest, CharacterReplacesTheWholeCell) {
  // Filling the cell with 4 first shows that the character also overwrites the pixels its glyph
  // leaves unlit.
  fillBox(machine, Point{8, 8}, Point{15, 15}, 4);  // row 2, column 2
  setColor(machine, 14, 1);
  moveCursor(machine, 2, 2);
  writeCharacter(machine, 'A');

  const std::uint8_t* glyph = glyphBits('A');
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      // Each glyph byte is one pixel row with its highest bit leftmost: dx 0 tests 0x80 and dx 7
      // tests 0x01.
      const bool ink = (glyph[dy] & (0x80 >> dx)) != 0;
      // Unlit pixels become 0, not the background 1 set above.
      EXPECT_EQ(video.pixel(8 + dx, 8 + dy), ink ? 14 : 0) << dx << "," << dy;
    }
  }
  EXPECT_EQ(video.cell(2, 2), 'A');
  expectCursor(2, 3);
}

TEST_F(TextScreenTest, TheTwoGraphicCharactersHaveTheirShapes) {
  writeCharacter(machine, 221);  // left half solid
  // The first character moved the cursor on to column 2, so this one covers x 8 to 15.
  writeCharacter(machine, 179);  // thin vertical line
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(video.pixel(x, y), x < 4 ? 15 : 0) << x << "," << y;
  }
  int litInLine = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) litInLine += video.pixel(x, y) != 0;
  // Eight lit pixels equal one for each pixel row; the exact column and thickness of the line stay
  // open.
  EXPECT_GE(litInLine, 8);
}

TEST(TextScreenTextMode, CharactersAreDrawnInLightGrey) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Text);
  writeCharacter(machine, 219);  // full block
  EXPECT_EQ(machine.video.pixel(0, 0), 7);
  EXPECT_EQ(machine.video.pixel(7, 7), 7);
  EXPECT_EQ(machine.video.cell(1, 1), 219);
}

TEST(TextScreenMono, CharactersUsePixelValueOne) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Mono2);
  writeCharacter(machine, 219);
  EXPECT_EQ(machine.video.pixel(3, 3), 1);
}

TEST_F(TextScreenTest, ColumnEightyLeavesTheColumn81State) {
  // The new line after column 80 is put off until something more is written: X leaves the cursor
  // at column 81 of row 3, and only Y moves it to row 4.
  moveCursor(machine, 3, 80);
  writeCharacter(machine, 'X');
  expectCursor(3, 81);
  writeCharacter(machine, 'Y');
  EXPECT_EQ(video.cell(3, 80), 'X');
  EXPECT_EQ(video.cell(4, 1), 'Y');
  expectCursor(4, 2);
}

// --- Plain items ---

struct ItemCase {
  // Becomes part of the generated test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  int startColumn;
  std::string text;
  int firstRow, firstColumn;  // where the first character lands
  int cursorRow, cursorColumn;
};

class PlainItemTest : public TextScreenTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(PlainItemTest, StartsWhereTheRestOfTheRowAllows) {
  const ItemCase& c = GetParam();
  // An item too long for the rest of the row starts on the next one. From column 78 three cells
  // remain: "abc" fits and ends at 81, while the four characters of " 12 " go to row 6 and end at
  // column 5. The 85 characters from column 40 fill row 6, and the last five land on row 7.
  moveCursor(machine, 5, c.startColumn);
  printText(machine, c.text, PrintEnding::Stay);
  EXPECT_EQ(video.cell(c.firstRow, c.firstColumn), static_cast<std::uint8_t>(c.text[0]));
  expectCursor(c.cursorRow, c.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Items, PlainItemTest,
    ::testing::Values(ItemCase{"fourAt78", 78, " 12 ", 6, 1, 6, 5},
                      ItemCase{"threeAt78", 78, "abc", 5, 78, 5, 81},
                      ItemCase{"oneAt80", 80, "z", 5, 80, 5, 81},
                      ItemCase{"twoAt80", 80, "zz", 6, 1, 6, 3},
                      // from column 1 a long item wraps with no blank row first
                      ItemCase{"longFromColumn1", 1, std::string(85, 'L'), 5, 1, 6, 6},
                      ItemCase{"longMidRow", 40, std::string(85, 'M'), 6, 1, 7, 6}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TextScreenTest, AnItemAtColumn81FitsNothingAndStartsANewRow) {
  moveCursor(machine, 5, 80);
  printText(machine, "a", PrintEnding::Stay);
  printText(machine, "b", PrintEnding::Stay);
  EXPECT_EQ(video.cell(6, 1), 'b');
}

TEST_F(TextScreenTest, EmptyTextWritesNothingAndMakesNoNewLine) {
  moveCursor(machine, 5, 80);
  printText(machine, "a", PrintEnding::Stay);
  const auto changes = video.changeCount;
  // With the cursor waiting at column 81, even a text of no length could set off the delayed new
  // line; it must not.
  printText(machine, "", PrintEnding::Stay);
  expectCursor(5, 81);
  EXPECT_EQ(video.changeCount, changes);
}

// --- Print zones ---

struct ZoneCase {
  int column;
  int row, nextColumn;  // where printing continues
};

// Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. From column 14 one blank reaches
// 15, while from 15 it takes 14 blanks to reach 29. From 57 on, printing continues on the next
// row.
class NextZoneTest : public TextScreenTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(NextZoneTest, ContinuesAtTheNextZoneStart) {
  const ZoneCase& c = GetParam();
  moveCursor(machine, 5, c.column);
  finishPrint(machine, PrintEnding::NextZone);
  expectCursor(c.row, c.nextColumn);
  if (c.row == 5) {
    for (int column = c.column; column < c.nextColumn; ++column) {
      EXPECT_EQ(video.cell(5, column), ' ') << "blank written at " << column;
    }
  } else {
    EXPECT_EQ(rowText(5), std::string(80, '.')) << "no blanks from column 57 on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, NextZoneTest,
    ::testing::Values(ZoneCase{1, 5, 15}, ZoneCase{14, 5, 15}, ZoneCase{15, 5, 29},
                      ZoneCase{28, 5, 29}, ZoneCase{29, 5, 43}, ZoneCase{42, 5, 43},
                      ZoneCase{43, 5, 57}, ZoneCase{56, 5, 57}, ZoneCase{57, 6, 1},
                      ZoneCase{70, 6, 1}, ZoneCase{80, 6, 1}),
    [](const auto& row) { return "Column" + std::to_string(row.param.column); });

TEST_F(TextScreenTest, ColumnsPrintedWithZones) {
  printText(machine, "A", PrintEnding::NextZone);
  printText(machine, "B", PrintEnding::NextZone);
  printText(machine, "C", PrintEnding::NewLine);
  // A and 13 blanks fill the first zone, B and 13 blanks the second, and C stands at column 29.
  // The final '.' shows that column 30 was never written.
  EXPECT_EQ(rowText(1).substr(0, 30), "A             B             C.");
  expectCursor(2, 1);
}

TEST_F(TextScreenTest, AfterColumn80TheZoneEndingMakesOneNewLine) {
  moveCursor(machine, 5, 80);
  // The x leaves the cursor at column 81. The delayed new line and the zone's own must merge into
  // one, or printing would continue on row 7.
  printText(machine, "x", PrintEnding::NextZone);
  expectCursor(6, 1);
}

// --- New lines and scrolling ---

TEST_F(TextScreenTest, NewLineGoesToColumn1OfTheNextRow) {
  moveCursor(machine, 7, 33);
  newLine(machine);
  expectCursor(8, 1);
}

class ScrollTest : public TextScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScrollTest, RowsOneTo24MoveUpAndRow25Stays) {
  for (int row = 1; row <= 25; ++row) {
    moveCursor(machine, row, 1);
    printText(machine, std::string(1, static_cast<char>('A' + row - 1)), PrintEnding::Stay);
  }
  // graphics across the full width, on rows 2, 24 and 25
  drawLine(machine, Point{0, 8}, Point{639, 8}, 4);
  drawLine(machine, Point{0, 190}, Point{639, 190}, 5);
  drawLine(machine, Point{0, 199}, Point{639, 199}, 6);
  const auto before = video.pixels;

  moveCursor(machine, GetParam(), 40);
  printText(machine, "", PrintEnding::NewLine);

  expectCursor(24, 1);
  EXPECT_EQ(video.cell(1, 1), 'B');
  EXPECT_EQ(video.cell(23, 1), 'X');
  EXPECT_EQ(rowText(24), std::string(80, '.'));
  EXPECT_EQ(video.cell(25, 1), 'Y');
  constexpr std::ptrdiff_t kRow = std::ptrdiff_t{8} * kScreenWidth;
  EXPECT_TRUE(std::equal(before.begin() + kRow, before.begin() + 24 * kRow, video.pixels.begin()))
      << "rows 2 to 24 now show as rows 1 to 23, graphics included";
  EXPECT_TRUE(std::all_of(video.pixels.begin() + 23 * kRow, video.pixels.begin() + 24 * kRow,
                          [](std::uint8_t p) { return p == 0; }));
  EXPECT_TRUE(
      std::equal(before.begin() + 24 * kRow, before.end(), video.pixels.begin() + 24 * kRow))
      << "row 25 keeps its content";
  EXPECT_EQ(video.pixel(639, 0), 4);
}

INSTANTIATE_TEST_SUITE_P(FromRows24And25, ScrollTest, ::testing::Values(24, 25),
                         [](const auto& row) { return "Row" + std::to_string(row.param); });

TEST_F(TextScreenTest, TextLongerThanTheLastRowsScrollsAsItGoes) {
  moveCursor(machine, 24, 1);
  // The 80 a's fill row 24 exactly. The b then needs a new row, so the a's scroll up to row 23 and
  // b lands at column 1 of row 24.
  printText(machine, std::string(80, 'a') + "b", PrintEnding::Stay);
  EXPECT_EQ(video.cell(23, 80), 'a');
  EXPECT_EQ(video.cell(24, 1), 'b');
  expectCursor(24, 2);
}

// --- Cursor, clearing, colours ---

TEST_F(TextScreenTest, ClearScreenKeepsTheColours) {
  setColor(machine, 14, 1);
  fillBox(machine, Point{0, 0}, Point{639, 199});
  moveCursor(machine, 25, 70);
  printText(machine, "Q", PrintEnding::Stay);
  clearScreen(machine);
  EXPECT_TRUE(testing::litPixels(video).empty());
  // Clearing reaches row 25 too, unlike scrolling, which leaves that row in place.
  EXPECT_EQ(video.cell(25, 70), 0);
  expectCursor(1, 1);
  EXPECT_EQ(video.foreground, 14);
  EXPECT_EQ(video.background, 1);
}

TEST_F(TextScreenTest, CursorOutsideTheGridIsAnError) {
  // The first four pairs each break one limit of the grid, rows 1 to 25 and columns 1 to 80; the
  // last breaks both.
  const std::vector<std::pair<int, int>> bad = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  // Clang 14 lets no lambda capture a structured binding: the pair is captured whole.
  for (const auto& place : bad) {
    EXPECT_EQ(errorCodeOf([&] { moveCursor(machine, place.first, place.second); }),
              kIllegalFunctionCall)
        << place.first << "," << place.second;
  }
  // Column 81 arises only from writing in column 80; asking for it is an error.
  EXPECT_EQ(errorCodeOf([&] { moveCursorToColumn(machine, 81); }), kIllegalFunctionCall);
  // The refused moves left the cursor where it was.
  expectCursor(1, 1);
  moveCursor(machine, 25, 80);
  moveCursorToColumn(machine, 3);
  expectCursor(25, 3);
}

TEST_F(TextScreenTest, ColoursAreCheckedAndSet) {
  // Each pair has one value just outside 0 to 15, so foreground and background are shown to be
  // checked separately.
  const std::vector<std::pair<int, int>> bad = {{16, 1}, {-1, 1}, {7, 16}, {7, -1}};
  for (const auto& colours : bad) {
    EXPECT_EQ(errorCodeOf([&] { setColor(machine, colours.first, colours.second); }),
              kIllegalFunctionCall)
        << colours.first << "," << colours.second;
  }
  setColor(machine, 0, 15);
  EXPECT_EQ(video.foreground, 0);
  EXPECT_EQ(video.background, 15);
}

TEST(TextScreenColours, OnlyTheSixteenColourModeTakesColours) {
  for (DisplayMode mode : {DisplayMode::Mono2, DisplayMode::Text}) {
    Machine machine;
    setDisplayMode(machine, mode);
    const int foreground = machine.video.foreground;
    EXPECT_EQ(errorCodeOf([&] { setColor(machine, 7, 1); }), kIllegalFunctionCall);
    // The refused call must fail before it stores the colour.
    EXPECT_EQ(machine.video.foreground, foreground);
  }
}

TEST_F(TextScreenTest, EveryVisibleChangeIsCounted) {
  // The entries run in order on the same machine, so each starts from what the one before left.
  // Moving the cursor and setting colours have to count as well, though they draw no character.
  const std::vector<std::function<void()>> changes = {
      [&] { writeCharacter(machine, 'a'); }, [&] { newLine(machine); },
      [&] { moveCursor(machine, 3, 3); },    [&] { setColor(machine, 7, 1); },
      [&] { clearScreen(machine); },         [&] { printText(machine, "x", PrintEnding::Stay); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto before = video.changeCount;
    changes[i]();
    EXPECT_GT(video.changeCount, before) << "change " << i;
  }
}

// --- Keys ---

using testing::extendedKey;
using testing::ordinaryKey;
using testing::StepHost;

class KeyboardTest : public ::testing::Test {
 protected:
  // Must come before the first key is read: with no host, reading an empty keyboard throws
  // HostStop.
  void SetUp() override { machine.host = &host; }
  Machine machine;
  StepHost host;
};

TEST_F(KeyboardTest, WaitKeySplitsAnExtendedKeyAndTheScanCodeComesWithoutWaiting) {
  host.addKeys({extendedKey(81)});  // PgDn
  EXPECT_EQ(waitKey(machine), '\0');
  EXPECT_EQ(host.starvedCount, 1);
  // Scan code 81 is also the code of 'Q', so the second half of PgDn looks like an ordinary letter
  // to the caller.
  EXPECT_EQ(waitKey(machine), 'Q');
  EXPECT_EQ(host.starvedCount, 1) << "the pending code is returned without reading the keyboard";
  EXPECT_FALSE(machine.keyboard.pendingScanCode);
}

TEST_F(KeyboardTest, PollKeyGivesBothCharactersOfAnExtendedKey) {
  host.addKeys({extendedKey(77), ordinaryKey('y')});  // Right, then y
  // A poll takes the whole extended key at once, leaving no scan code pending, so the next poll
  // gets y.
  EXPECT_EQ(pollKey(machine), (KeyText{'\0', static_cast<char>(77)}));
  EXPECT_EQ(pollKey(machine), "y");
}

TEST_F(KeyboardTest, PollKeyDoesNotSeeThePendingCode) {
  host.addKeys({extendedKey(72), ordinaryKey('n')});
  EXPECT_EQ(waitKey(machine), '\0');
  // The pending scan code is kept apart from the queued keys: the poll passes over it and takes n,
  // and the next waitKey still returns 72.
  EXPECT_EQ(pollKey(machine), "n");
  ASSERT_TRUE(machine.keyboard.pendingScanCode);
  EXPECT_EQ(waitKey(machine), static_cast<char>(72)) << "still pending after the poll";
}

TEST_F(KeyboardTest, PollKeyReturnsEmptyWhenNothingIsTyped) {
  // A step that brings no key: the first poll uses it up and comes back empty, and the second poll
  // gets the a.
  host.addKeys({});
  host.addKeys({ordinaryKey('a')});
  EXPECT_EQ(pollKey(machine), "");
  EXPECT_EQ(pollKey(machine), "a");
  EXPECT_EQ(host.starvedCount, 2);
}

TEST_F(KeyboardTest, WaitKeyKeepsAskingUntilAKeyArrives) {
  host.addKeys({});
  host.addKeys({});
  host.addKeys({ordinaryKey('7')});
  EXPECT_EQ(waitKey(machine), '7');
  // Two empty steps and the one with the key make three requests to the host within a single
  // waitKey call.
  EXPECT_EQ(host.starvedCount, 3);
}

TEST_F(KeyboardTest, TypedAheadKeysComeInOrderWithoutAskingTheHost) {
  // Filling the queue directly stands for keys typed earlier, so neither read has a reason to ask
  // the host.
  machine.keyboard.keys = {ordinaryKey('a'), ordinaryKey('b')};
  EXPECT_EQ(waitKey(machine), 'a');
  EXPECT_EQ(pollKey(machine), "b");
  EXPECT_EQ(host.starvedCount, 0);
}

// No steps were added, so the first request to the host ends in HostStop instead of an endless
// wait.
TEST_F(KeyboardTest, HostStopEndsTheWait) { EXPECT_THROW(waitKey(machine), HostStop); }

TEST(KeyboardWithoutHost, ReadingAKeyThatCanNeverComeStops) {
  // A poll would otherwise come back empty for ever, and its loop spin.
  Machine machine;
  EXPECT_THROW(pollKey(machine), HostStop);
  EXPECT_THROW(waitKey(machine), HostStop);
}

TEST(UpperCase, OnlyLettersAToZChange) {
  // The characters ` and { lie just outside a to z and @ just before A, so a range wrong by one
  // would show here.
  EXPECT_EQ(upperCase("abz AZ 09 {}`@"), "ABZ AZ 09 {}`@");
  // Bytes above 127 pass through unchanged; the explicit length takes exactly these two.
  EXPECT_EQ(upperCase(std::string("\x82\xe1", 2)), std::string("\x82\xe1", 2));
  EXPECT_EQ(upperCase(""), "");
}

TEST_F(KeyboardTest, SecondsSinceMidnightInSinglePrecision) {
  // The clock counts hundredths of a second, 360000 to the hour. The expected values are the
  // nearest floats, compared exactly: near 43200 floats are 1/256 apart, so 43200.01 becomes 43200
  // + 3/256, or 43200.01171875. Near 86400 the step is 1/128, which gives 86399.9921875 for the
  // last hundredth of the day.
  const std::vector<std::pair<std::int32_t, float>> cases = {
      {0, 0.0f},
      {12 * 360000, 43200.0f},
      {12 * 360000 + 1, 43200.01171875f},
      {1 * 360000 + 2 * 6000 + 3 * 100 + 45, 3723.449951171875f},
      {23 * 360000 + 59 * 6000 + 59 * 100 + 99, 86399.9921875f},
  };
  for (const auto& [centiseconds, seconds] : cases) {
    host.clock = centiseconds;
    EXPECT_EQ(secondsSinceMidnight(machine), seconds) << centiseconds;
  }
}

}  // namespace
}  // namespace paceward
