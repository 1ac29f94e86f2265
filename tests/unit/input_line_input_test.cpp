// Line input driven through a machine whose keyboard holds a fixed list of keys.

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "screen/LineInput.h"
#include "screen/TextScreen.h"
#include "TestHost.h"
#include "../CaseNames.h"

namespace paceward {
namespace {

// The enum is unscoped so that a bare name such as Left converts to a Step inside a key list. The
// numbers reach the keyboard as scan codes through testing::extendedKey.
enum Scan : std::uint8_t {
  Up = 72,
  Down = 80,
  Left = 75,
  Right = 77,
  Home = 71,
  End = 79,
  Ins = 82,
  Del = 83,
  CtrlLeft = 115,
  CtrlRight = 116,
  CtrlEnd = 117,
  F1 = 59,
};

// One step of typing: ordinary characters, or one extended key.
struct Step {
  // The constructors are implicit so that one braced list can mix text and keys, as in {"abc",
  // Left, "X"}.
  Step(const char* characters) : text(characters) {}
  Step(std::string characters) : text(std::move(characters)) {}
  Step(Scan code) : scanCode(code) {}
  // Empty text is what marks a step as an extended key; scanCode is read only in that case.
  std::string text;
  std::uint8_t scanCode = 0;
};

class LineInputTest : public ::testing::Test {
 protected:
  LineInputTest() {
    machine.host = &host;
    host.clock = 0;
  }

  // Queues the whole input before the code under test runs. Several entries can be queued at once,
  // because each call of the editor takes keys up to its Enter and leaves the rest.
  void type(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.text.empty()) {
        machine.keyboard.keys.push_back(testing::extendedKey(step.scanCode));
      } else {
        testing::pushKeys(machine, step.text);
      }
    }
  }

  // The row as shown, trailing blanks and never-written cells dropped.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) {
      std::uint8_t code = machine.video.cell(row, column);
      text += code == 0 ? ' ' : static_cast<char>(code);
    }
    // For a row of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the result
    // is the empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  void expectCursorAt(int row, int column) const {
    EXPECT_EQ(machine.video.cursorRow, row);
    EXPECT_EQ(machine.video.cursorColumn, column);
  }

  Machine machine;
  testing::StepHost host;  // no steps: a read of the empty keyboard stops the run
};

// --- Editing keys -----------------------------------------------------------

struct EditCase {
  const char* name;
  std::vector<Step> keys;  // Enter follows
  std::string expected;
  // Stays 0 where a case leaves it out, so those cases also check that no bell sounds.
  int bells = 0;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineEditorKeys : public LineInputTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditorKeys, GiveTheEditedLine) {
  const EditCase& c = GetParam();
  // Column 10 puts nine blanks before the entry on the screen. It also makes the tab cases show
  // that tab stops count from the start of the entry, not from the edge of the screen.
  moveCursor(machine, 5, 10);
  type(c.keys);
  type({"\r"});
  EXPECT_EQ(lineEditor(machine), c.expected);
  EXPECT_EQ(host.bells, c.bells);
  // The screen shows the line as the editor holds it.
  EXPECT_EQ(rowText(5),
            std::string(9, ' ') + c.expected.substr(0, c.expected.find_last_not_of(' ') + 1));
  expectCursorAt(6, 1);
}

// Typing overwrites unless Ins has switched insert mode on. In MovingSwitchesInsertOff, X goes in
// before abc and gives Xabc with the cursor on a; Right moves to b and ends insert mode, so Y
// replaces b and leaves XaYc. A tab runs to the next multiple of eight: after ab it enters six
// blanks, after abcdefgh it enters eight. Ctrl+Right passes over punctuation, so from the start of
// a,,b9 it lands on b.
const EditCase kEditCases[] = {
    {"Plain", {"abc"}, "abc"},
    {"OverwriteIsTheDefault", {"abc", Left, Left, "X"}, "aXc"},
    {"InsertModeInserts", {"abc", Left, Left, Ins, "XY"}, "aXYbc"},
    {"InsTogglesBack", {"abc", Home, Ins, Ins, "X"}, "Xbc"},
    {"MovingSwitchesInsertOff", {"abc", Home, Ins, "X", Right, "Y"}, "XaYc"},
    {"BackspaceDeletesLeft", {"abcd", Left, "\b"}, "abd"},
    {"BackspaceAtStartDoesNothing", {"ab", Home, "\b"}, "ab"},
    {"BackspaceAtEnd", {"abc\b\b"}, "a"},
    {"DelDeletesAtCursor", {"abcd", Home, Del, Right, Del}, "bd"},
    {"DelAtEndDoesNothing", {"ab", Del}, "ab"},
    {"EscErasesAll", {"abc\x1bxy"}, "xy"},
    {"EscSwitchesInsertOff", {"abc", Ins, "\x1b", "xy", Home, "Z"}, "Zy"},
    {"CtrlEndErasesToTheEnd", {"abcdef", Left, Left, Left, CtrlEnd, "X"}, "abcX"},
    {"CtrlEndSwitchesInsertOff", {"abcd", Home, Right, Ins, CtrlEnd, "xy", Home, "Z"}, "Zxy"},
    {"HomeAndEnd", {"bc", Home, Ins, "a", End, "d"}, "abcd"},
    {"TabToTheNextMultipleOfEight", {"ab\tX"}, "ab      X"},
    {"TabFromAMultipleOfEight", {"abcdefgh\tX"}, "abcdefgh        X"},
    {"TabOverwrites", {"abcdefghij", Home, "\t"}, "        ij"},
    {"TabInserts", {"ab", Home, Ins, "\t"}, "        ab"},
    {"RightAtEndEntersBlanks", {"ab", Right, Right, "c"}, "ab  c"},
    {"LeftAtStartStays", {"ab", Home, Left, "X"}, "Xb"},
    {"CtrlLeftToWordStart", {"one two three", CtrlLeft, "X"}, "one two Xhree"},
    {"CtrlLeftTwice", {"one two three", CtrlLeft, CtrlLeft, "X"}, "one Xwo three"},
    {"CtrlLeftFromInsideAWord", {"one two", Left, CtrlLeft, "X"}, "one Xwo"},
    {"CtrlLeftSkipsPunctuation",
     {"ab, cd", Home, Right, Right, Right, Right, CtrlLeft, "X"},
     "Xb, cd"},
    {"CtrlRightToNextWord", {"one two three", Home, CtrlRight, "X"}, "one Xwo three"},
    {"CtrlRightTwice", {"one two three", Home, CtrlRight, CtrlRight, "X"}, "one two Xhree"},
    {"CtrlRightInLastWordGoesToEnd", {"one two", Home, CtrlRight, CtrlRight, "X"}, "one twoX"},
    {"CtrlRightSkipsPunctuation", {"a,,b9", Home, CtrlRight, "X"}, "a,,X9"},
    {"UpAndDownOnlyBell", {"ab", Up, Down, "c"}, "abc", 2},
    {"OtherControlKeysIgnored", {"a\x01\n", F1, "b"}, "ab"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LineEditorKeys, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& testCase) {
                           return testCase.param.name;
                         });

TEST_F(LineInputTest, InsertModeIsOffAtTheStartOfEveryEntry) {
  // Insert mode is still on when the first Enter ends ab. If it carried over, Z would go in before
  // xy instead of replacing x.
  type({"ab", Ins, "\r", "xy", Home, "Z\r"});
  EXPECT_EQ(lineEditor(machine), "ab");
  EXPECT_EQ(lineEditor(machine), "Zy");
}

TEST_F(LineInputTest, ShrinkingBlanksFreedCellsAndCursorFollowsTheEditor) {
  moveCursor(machine, 3, 1);
  writeCharacters(machine, "P? ");
  // The prompt fills columns 1 to 3, so abcdef stands in columns 4 to 9. Deleting b, c and d
  // leaves aef in 4 to 6, blanks in 7 to 9 and the cursor on e in column 5.
  type({"abcdef", Home, Right, Del, Del, Del});
  // No Enter is queued, so the editor runs out of keys, and HostStop leaves the screen as it was
  // in the middle of the entry.
  EXPECT_THROW(lineEditor(machine), HostStop);
  EXPECT_EQ(rowText(3), "P? aef");
  EXPECT_EQ(machine.video.cell(3, 7), ' ');  // written over, not left with old text
  EXPECT_EQ(machine.video.cell(3, 9), ' ');
  EXPECT_EQ(machine.video.cell(3, 10), 0);  // never part of the entry
  expectCursorAt(3, 5);
}

TEST_F(LineInputTest, EntryWrapsOntoTheNextRow) {
  // Columns 75 to 80 take abcdef, ghij goes on in row 6, and the cursor waits behind it in column
  // 5.
  moveCursor(machine, 5, 75);
  type({"abcdefghij"});
  EXPECT_THROW(lineEditor(machine), HostStop);
  EXPECT_EQ(rowText(5), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(rowText(6), "ghij");
  expectCursorAt(6, 5);
}

TEST_F(LineInputTest, DeletingFromTheFrontPullsTheNextRowBack) {
  moveCursor(machine, 5, 75);
  type({"abcdefghij", Home, Del, Del, Del, Del, Del, Del, "\r"});
  EXPECT_EQ(lineEditor(machine), "ghij");
  EXPECT_EQ(rowText(5), std::string(74, ' ') + "ghij");
  EXPECT_EQ(rowText(6), "");
  expectCursorAt(6, 1);
}

TEST_F(LineInputTest, EntryFillingItsRowExactlyEndsOnTheNextRow) {
  // Ten characters from column 71 end in column 80, so the next position is already the start of
  // row 4. Enter must not go down a further row.
  moveCursor(machine, 3, 71);
  type({"0123456789\r"});
  EXPECT_EQ(lineEditor(machine), "0123456789");
  EXPECT_EQ(rowText(4), "");
  expectCursorAt(4, 1);
}

TEST_F(LineInputTest, EntryRunningOffTheBottomScrollsAndEditsStayInPlace) {
  // The entry wraps past row 24, which scrolls its first part up to row 23. Home has to follow
  // that shift for X to replace a. The Enter at the end scrolls once more, so the two parts finish
  // in rows 22 and 23.
  moveCursor(machine, 24, 75);
  type({"abcdefghij", Home, "X", End, "\b\r"});
  EXPECT_EQ(lineEditor(machine), "Xbcdefghi");
  EXPECT_EQ(rowText(22), std::string(74, ' ') + "Xbcdef");
  EXPECT_EQ(rowText(23), "ghi");
  EXPECT_EQ(rowText(24), "");
  expectCursorAt(24, 1);
}

TEST_F(LineInputTest, EntryHoldsAtMost255Characters) {
  moveCursor(machine, 1, 1);
  type({std::string(300, 'a')});
  // The entry is full here, so Right cannot add a blank and b cannot be inserted: one bell each.
  // After End and Left, c replaces the last character, which needs no room.
  type({Right, Home, Ins, "b", End, Left, "c\r"});
  std::string expected(255, 'a');
  expected[254] = 'c';
  EXPECT_EQ(lineEditor(machine), expected);
  EXPECT_EQ(host.bells, 45 + 1 + 1);  // the surplus, Right at the end, the insert
  // Index 254 lies 14 places into the fourth row of 80, hence column 15.
  EXPECT_EQ(machine.video.cell(4, 15), 'c');
  expectCursorAt(5, 1);
}

// --- Parsing and the error dialogue -------------------------------------

struct IntegerCase {
  const char* typed;
  std::int16_t expected;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class IntegerInput : public LineInputTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerInput, GivesTheValue) {
  type({GetParam().typed, "\r"});
  EXPECT_EQ(inputInteger(machine, "N", QuestionMark::Yes), GetParam().expected);
  EXPECT_EQ(machine.video.cursorRow, 2);  // asked once
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is
// checked after rounding, so 32767.4 still fits. Blanks inside a number are skipped, and an entry
// with nothing but blanks counts as 0.
INSTANTIATE_TEST_SUITE_P(Values, IntegerInput,
                         ::testing::Values(IntegerCase{"  7  ", 7}, IntegerCase{"2.5", 2},
                                           IntegerCase{"3.5", 4}, IntegerCase{"-2.5", -2},
                                           IntegerCase{"", 0}, IntegerCase{"   ", 0},
                                           IntegerCase{"-32768", -32768},
                                           IntegerCase{"32767.4", 32767}, IntegerCase{"1 2", 12},
                                           IntegerCase{"5\t", 5}),
                         [](const auto& row) { return testing::nameFromText(row.param.typed); });

TEST_F(LineInputTest, RedoFromStartTwoRowsBelowTheEntry) {
  // Enter moves from row 3 to row 4, which stays empty; the message takes row 5 and the prompt
  // comes again on row 6.
  moveCursor(machine, 3, 1);
  type({"12abc\r", "5\r"});
  EXPECT_EQ(inputInteger(machine, "N", QuestionMark::Yes), 5);
  EXPECT_EQ(rowText(3), "N? 12abc");
  EXPECT_EQ(rowText(4), "");
  EXPECT_EQ(rowText(5), "Redo from start");
  EXPECT_EQ(rowText(6), "N? 5");
  expectCursorAt(7, 1);
}

TEST_F(LineInputTest, OverflowThenRedoFromStart) {
  // 32767.5 rounds up to 32768 and -32769 is one below the lowest value. 1E300 fits a double but
  // no integer, and 1E999 exceeds even a double; both must end in the same dialogue.
  for (const char* tooLarge : {"40000", "32767.5", "-32769", "1E300", "1E999"}) {
    SCOPED_TRACE(tooLarge);
    // One machine serves every round, so old rows and the old cursor position have to go first.
    clearScreen(machine);
    moveCursor(machine, 3, 1);
    type({tooLarge, "\r", "-6\r"});
    EXPECT_EQ(inputInteger(machine, "N", QuestionMark::No), -6);
    EXPECT_EQ(rowText(5), "Overflow");
    EXPECT_EQ(rowText(6), "Redo from start");
    EXPECT_EQ(rowText(7), "N-6");
  }
}

TEST_F(LineInputTest, RedoBelowAWrappedEntry) {
  // The prompt takes columns 70 to 74, so the entry breaks after 123456. The message is placed
  // from the row where the entry ends, row 11, not from the row of the prompt.
  moveCursor(machine, 10, 70);
  type({"12345678x9\r", "3\r"});
  EXPECT_EQ(inputInteger(machine, "Miles", QuestionMark::No), 3);
  EXPECT_EQ(rowText(10), std::string(69, ' ') + "Miles123456");
  EXPECT_EQ(rowText(11), "78x9");
  EXPECT_EQ(rowText(13), "Redo from start");
  EXPECT_EQ(rowText(14), "Miles3");
}

TEST_F(LineInputTest, RedoAtTheBottomScrollsTheScreen) {
  // Four line ends each scroll the screen by one: Enter after x, the empty row, the message and
  // Enter after 1. That carries the first prompt from row 24 to row 20.
  moveCursor(machine, 24, 1);
  type({"x\r", "1\r"});
  EXPECT_EQ(inputInteger(machine, "N", QuestionMark::Yes), 1);
  EXPECT_EQ(rowText(20), "N? x");
  EXPECT_EQ(rowText(22), "Redo from start");
  EXPECT_EQ(rowText(23), "N? 1");
  expectCursorAt(24, 1);
}

TEST_F(LineInputTest, PromptIsWrittenWithoutALengthCheck) {
  moveCursor(machine, 2, 78);
  type({"\r"});
  EXPECT_EQ(inputText(machine, "ABCD", QuestionMark::Yes), "");
  EXPECT_EQ(rowText(2), std::string(77, ' ') + "ABC");
  EXPECT_EQ(rowText(3), "D?");
}

struct TextCase {
  const char* typed;
  const char* expected;  // nullptr: "Redo from start"
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class TextInput : public LineInputTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextInput, GivesTheTextOrAsksAgain) {
  moveCursor(machine, 1, 1);
  type({GetParam().typed, "\r", "again\r"});
  std::string result = inputText(machine, "T", QuestionMark::No);
  if (GetParam().expected == nullptr) {
    EXPECT_EQ(result, "again");
    EXPECT_EQ(rowText(3), "Redo from start");
  } else {
    EXPECT_EQ(result, GetParam().expected);
    // The five letters of "again" and its Enter make the six keys.
    EXPECT_EQ(machine.keyboard.keys.size(), 6u);  // the second line was not read
  }
}

// Unquoted text loses the blanks at both ends. Quotes keep blanks and commas, and a missing
// closing quote is accepted. A comma outside quotes, or anything but blanks after the closing
// quote, has the question asked again.
INSTANTIATE_TEST_SUITE_P(Values, TextInput,
                         ::testing::Values(TextCase{"  t ", "t"}, TextCase{"", ""},
                                           TextCase{"   ", ""}, TextCase{"87", "87"},
                                           TextCase{"a b", "a b"}, TextCase{"\"a, b \"  ", "a, b "},
                                           TextCase{"  \"open", "open"}, TextCase{"\"\"", ""},
                                           TextCase{"r,x", nullptr}, TextCase{"r,", nullptr},
                                           TextCase{"\"a\"b", nullptr}),
                         [](const auto& row) { return testing::nameFromText(row.param.typed); });

TEST_F(LineInputTest, RealValues) {
  // Each call takes one of the five queued lines. D works as an exponent letter like E, an empty
  // line gives 0, and the largest single value is still accepted.
  type({"13.1\r", " -.5 \r", "1D2\r", "\r", "3.4028235E+38\r"});
  EXPECT_EQ(inputReal(machine, "", QuestionMark::No), 13.1f);
  EXPECT_EQ(inputReal(machine, "", QuestionMark::No), -0.5f);
  EXPECT_EQ(inputReal(machine, "", QuestionMark::No), 100.0f);
  EXPECT_EQ(inputReal(machine, "", QuestionMark::No), 0.0f);
  EXPECT_EQ(inputReal(machine, "", QuestionMark::No), FLT_MAX);
}

TEST_F(LineInputTest, RealBeyondSingleRangeIsOverflowAndAsksAgain) {
  moveCursor(machine, 3, 1);
  // Only the first entry is out of range, so only it gets the Overflow row above the redo message.
  // 1.5x is no number and gets the redo message alone, two rows below its own prompt.
  type({"-3.5E+38\r", "1.5x\r", "2\r"});
  EXPECT_EQ(inputReal(machine, "R", QuestionMark::Yes), 2.0f);
  EXPECT_EQ(rowText(5), "Overflow");
  EXPECT_EQ(rowText(6), "Redo from start");
  EXPECT_EQ(rowText(7), "R? 1.5x");
  EXPECT_EQ(rowText(9), "Redo from start");
  EXPECT_EQ(rowText(10), "R? 2");
}

}  // namespace
}  // namespace paceward
