// The month picker driven through the headless host: which month each key,
// click and pointer position takes, the 2-second window after the key 1, and
// where the highlight box stands, in both display modes.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

// One run in each month: month m on day m + 10, so the month table shows
// which month was taken.
std::string yearWithEveryMonth() {
  std::string file;
  for (int month = 1; month <= 12; ++month) {
    file += "T, " + std::to_string(month) + "  " + std::to_string(month + 10) + " 87 5  40  0 \r\n";
  }
  return file;
}

constexpr int kScriptUsedUp = 2;
constexpr const char* kPickerTitle = "MONTH TO BE TABULATED OR GRAPHED";

// From the title screen through the menu's T and the year prompt into the
// picker. `beforeLoading` runs while the year is typed, so that a pointer
// state is already set when the picker first reads the pointer.
std::string toPicker(const std::vector<std::string>& beforeLoading,
                     const std::vector<std::string>& inPicker) {
  std::string script = "key Space\ntype T\ntype 87\n";
  for (const auto& line : beforeLoading) script += line + '\n';
  script += "key Enter\n";
  for (const auto& line : inPicker) script += line + '\n';
  return script;
}

std::vector<std::string> arguments(const std::string& adapter) { return {"--adapter", adapter}; }

// The month a shot shows: the table's month, 0 for the picker, -1 for anything else.
int shownMonth(const ScriptRun& run, const std::string& shot) {
  if (!run.hasShot(shot)) return -1;
  const auto rows = run.shotLines(shot);
  if (rows[1].starts_with(" DATE       MILES")) return std::stoi(rows[3].substr(0, 2));
  if (rows[6].substr(22, 32) == kPickerTitle) return 0;
  return -1;
}

struct PickCase {
  const char* name;
  std::vector<std::string> beforeLoading;
  std::vector<std::string> inPicker;  // then a shot of what follows
  int month;                          // shown by the shot: 0 the picker again
};

void PrintTo(const PickCase& pick, std::ostream* out) { *out << pick.name; }

class MonthPicking : public ::testing::TestWithParam<std::tuple<PickCase, const char*>> {};

TEST_P(MonthPicking, TakesTheMonthOfItsKeysAndClicks) {
  const auto& [pick, adapter] = GetParam();
  std::vector<std::string> lines = pick.inPicker;
  lines.push_back("shot after");
  const ScriptRun run = runScript(toPicker(pick.beforeLoading, lines), arguments(adapter),
                                  {{"87.DAT", yearWithEveryMonth()}});
  EXPECT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  EXPECT_EQ(shownMonth(run, "after"), pick.month);
}

const PickCase kPickCases[] = {
    {"KeyFive", {}, {"type 5"}, 5},
    {"KeyNine", {}, {"type 9"}, 9},
    {"ZeroLettersAndOtherKeysDoNothing", {}, {"type 0", "type x", "key F1", "key Up", "type 7"}, 7},
    // Left and Right move the box a month, and Enter takes the boxed month.
    {"EnterTakesTheBoxedMonth", {}, {"key Enter"}, 1},
    {"RightTwiceThenEnter", {}, {"key Right Right Enter"}, 3},
    {"LeftStopsAtJanuary", {}, {"key Left Enter"}, 1},
    {"RightStopsAtDecember", {"mouse 500 100 0"}, {"key Right Enter"}, 12},
    {"LeftFromWhereThePointerPutTheBox", {}, {"mouse 250 100 0", "key Left Enter"}, 4},
    {"APointerMoveAfterTheKeysPutsTheBoxUnderIt",
     {},
     {"key Right Right", "mouse 320 100 0", "key Enter"},
     8},
    // The box starts under a pointer that rests over a month.
    {"BoxStartsUnderTheRestingPointer", {"mouse 320 20 0"}, {"key Enter"}, 8},
    {"OneThenZero", {}, {"type 1", "type 0", "wait 2"}, 10},
    {"OneThenOne", {}, {"type 1", "type 1", "wait 2"}, 11},
    {"OneAndTwoTypedTogether", {}, {"type 12", "wait 2"}, 12},
    {"SecondDigitLateInTheWindow", {}, {"type 1", "wait 1.99", "type 0", "wait 0.01"}, 10},
    {"OneAlone", {}, {"type 1", "wait 2"}, 1},
    {"OneThenThreeAsksAgain", {}, {"type 1", "type 3", "wait 2"}, 0},
    {"OneThenThreeThenFour", {}, {"type 1", "type 3", "wait 2", "type 4"}, 4},
    {"OneThenPointFiveAsksAgain", {}, {"type 1.5", "wait 2"}, 0},
    // The keys are read as one number: blanks inside it are passed over, and
    // an extended key ends it.
    {"OneBlankTwoIsTwelve", {}, {"type 1 2", "wait 2"}, 12},
    {"OneThenAnExtendedKeyIsOne", {}, {"type 1", "key F10", "type 2", "wait 2"}, 1},
    // The window is measured across midnight, where the clock starts at 0 again.
    {"WindowAcrossMidnight", {}, {"clock 23:59:59.50", "type 1", "wait 1", "type 0", "wait 1"}, 10},
    {"ClickTakesTheBoxedMonth", {}, {"mouse 170 100 0", "mouse 170 100 1"}, 2},
    {"PointerYIsIgnored", {}, {"mouse 170 0 1"}, 2},
    {"PointerYAtTheBottom", {}, {"mouse 170 199 1"}, 2},
    {"RightBothAndMiddleButtonsTakeNothing",
     {},
     {"mouse 170 100 2", "mouse 170 100 3", "mouse 170 100 4", "mouse 170 100 5", "type 6"},
     6},
    {"PointerXZeroKeepsTheBox", {}, {"mouse 170 100 0", "mouse 0 100 1"}, 2},
    {"PointerXOneKeepsTheBox", {}, {"mouse 350 100 0", "mouse 1 50 1"}, 9},
    // A button already down when the picker begins takes nothing, moved or
    // not, until it is released and pressed again.
    {"ButtonDownBeforeThePickerTakesNothing",
     {"mouse 170 100 1"},
     {"wait 0", "mouse 300 100 1"},
     0},
    {"ButtonDownBeforeThePickerPressedAgain",
     {"mouse 170 100 1"},
     {"mouse 170 100 0", "mouse 170 100 1"},
     2},
    {"PressOutsideEveryRangeTakesTheBoxedMonth", {}, {"mouse 0 100 0", "mouse 0 100 1"}, 1},
    // A press and its release between two reads are one click.
    {"PressAndReleaseBetweenTwoReads", {}, {"mouse 250 100 1 0"}, 5},
    {"PressAndReleaseOfTheRightButtonTakeNothing", {}, {"mouse 250 100 2 0", "type 7"}, 7},
    // A click in the window after the key 1 takes the clicked month at once,
    // and the 1 is dropped.
    {"KeyOneThenAClickInTheWindowTakesTheClickedMonth", {}, {"type 1", "mouse 450 100 1 0"}, 12},
    {"KeyOneThenAClickOnMay", {}, {"type 1", "wait 0.5", "mouse 250 100 1 0"}, 5},
    {"KeyOneThenAClickOnJanuary", {}, {"type 1", "mouse 100 100 1 0"}, 1},
};

std::string pickName(const ::testing::TestParamInfo<MonthPicking::ParamType>& param) {
  return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param);
}

INSTANTIATE_TEST_SUITE_P(Picker, MonthPicking,
                         ::testing::Combine(::testing::ValuesIn(kPickCases),
                                            ::testing::Values("ega", "cga")),
                         pickName);

TEST(MonthPicker, WindowLastsTheFullTwoSecondsAndNoLonger) {
  for (const char* adapter : {"ega", "cga"}) {
    const ScriptRun run = runScript(
        toPicker({}, {"type 1", "type 0", "wait 1.99", "shot inWindow", "wait 0.01", "shot after"}),
        arguments(adapter), {{"87.DAT", yearWithEveryMonth()}});
    EXPECT_EQ(shownMonth(run, "inWindow"), 0) << adapter;
    EXPECT_EQ(shownMonth(run, "after"), 10) << adapter;

    // The key after the window is no longer the picker's: the table takes it
    // as its key to continue.
    const ScriptRun late = runScript(toPicker({}, {"type 1", "wait 2", "shot after", "type 0"}),
                                     arguments(adapter), {{"87.DAT", yearWithEveryMonth()}});
    EXPECT_EQ(shownMonth(late, "after"), 1) << adapter;
  }
}

// Every month's pointer range, at both of its ends, moves the box there and a
// click takes that month.
struct Range {
  int month;
  int firstX;
  int lastX;
};
constexpr Range kRanges[] = {
    {1, 2, 164},   {2, 165, 188}, {3, 189, 212}, {4, 213, 236},  {5, 237, 260},  {6, 261, 284},
    {7, 285, 308}, {8, 309, 332}, {9, 333, 356}, {10, 357, 380}, {11, 381, 404}, {12, 405, 639},
};

TEST(MonthPicker, EachPointerRangeTakesItsMonth) {
  for (const char* adapter : {"ega", "cga"}) {
    for (const Range& range : kRanges) {
      for (int x : {range.firstX, range.lastX}) {
        // From the far side first, so the box really moves.
        const std::string away = range.month > 6 ? "mouse 2 100 0" : "mouse 639 100 0";
        const std::string click = "mouse " + std::to_string(x) + " 100 1";
        const ScriptRun run = runScript(toPicker({}, {away, click, "shot after"}),
                                        arguments(adapter), {{"87.DAT", yearWithEveryMonth()}});
        EXPECT_EQ(shownMonth(run, "after"), range.month) << adapter << " x=" << x;
      }
    }
  }
}

// Where the highlight box stands: its pixels, checked against the box's
// rectangle, x to x + 19 and rows 62 to 72.
constexpr int kBoxTop = 62;
constexpr int kBoxBottom = 72;
constexpr int kBoxWidth = 20;

bool insideBox(int x, int y, int boxX) {
  return x >= boxX && x < boxX + kBoxWidth && y >= kBoxTop && y <= kBoxBottom;
}

// In the 16-colour mode the box, colour 14, over text of colour 7 gives 14 on
// blank pixels and 9 on the glyphs; nothing outside the box has either.
void expectColorBoxAt(const ShotPicture& picture, int boxX, const std::string& shot) {
  ASSERT_EQ(picture.width, 640) << shot;
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint8_t value = picture.at(x, y);
      const bool boxed = value == 14 || value == 9;
      if (boxed != insideBox(x, y, boxX) || (!boxed && value != 0 && value != 7)) {
        if (++wrong <= 3)
          ADD_FAILURE() << shot << ": pixel " << x << "," << y << " is " << int(value);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << shot;
}

struct BoxStep {
  const char* mouse;  // the pointer line before the shot, or "" for none
  int boxX;
};
const BoxStep kBoxSteps[] = {
    {"", 153},                 // the box starts on month 1
    {"mouse 170 150 0", 177},  // x 170 is month 2, whatever y
    {"mouse 0 0 0", 177},      // x 0 keeps the box
    {"mouse 1 199 0", 177},    // so does x 1
    {"mouse 2 100 0", 153},
    {"mouse 356 100 0", 345},
    {"mouse 357 100 0", 374},
    {"mouse 404 100 0", 405},
    {"mouse 405 100 0", 438},
    {"mouse 639 100 0", 438},
    {"mouse 236 100 0", 226},
    {"mouse 261 100 0", 274},
    {"mouse 300 100 0", 296},
    {"mouse 320 100 0", 321},
    {"mouse 200 100 0", 201},
    {"mouse 250 100 0", 249},
};

std::string boxStepScript() {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::size(kBoxSteps); ++i) {
    if (*kBoxSteps[i].mouse != '\0') lines.push_back(kBoxSteps[i].mouse);
    lines.push_back("shot step" + std::to_string(i));
  }
  return toPicker({}, lines);
}

TEST(MonthPicker, BoxFollowsThePointerXInTheColourMode) {
  const ScriptRun run =
      runScript(boxStepScript(), arguments("ega"), {{"87.DAT", yearWithEveryMonth()}});
  for (std::size_t i = 0; i < std::size(kBoxSteps); ++i) {
    const std::string shot = "step" + std::to_string(i);
    expectColorBoxAt(run.shotPicture(shot), kBoxSteps[i].boxX, shot);
  }
}

// In the two-colour mode the box inverts what it covers: against a shot with
// the box elsewhere, exactly the pixels of the two boxes differ, and the
// blank rows of a box (62, 63 and 72, above and below the digits) are set.
TEST(MonthPicker, BoxInvertsWhatItCoversInTheTwoColourMode) {
  const ScriptRun run =
      runScript(boxStepScript(), arguments("cga"), {{"87.DAT", yearWithEveryMonth()}});
  const ShotPicture first = run.shotPicture("step0");
  ASSERT_EQ(first.width, 640);
  for (int y : {kBoxTop, kBoxTop + 1, kBoxBottom}) {
    for (int x = 0; x < 640; ++x) {
      EXPECT_EQ(first.at(x, y), insideBox(x, y, 153) ? 1 : 0) << x << "," << y;
    }
  }
  for (std::size_t i = 1; i < std::size(kBoxSteps); ++i) {
    const std::string shot = "step" + std::to_string(i);
    const ShotPicture picture = run.shotPicture(shot);
    ASSERT_EQ(picture.width, 640) << shot;
    const int boxX = kBoxSteps[i].boxX;
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inOne = insideBox(x, y, 153) != insideBox(x, y, boxX);
        const bool differs = picture.at(x, y) != first.at(x, y);
        if (differs != inOne && ++wrong <= 3) ADD_FAILURE() << shot << ": pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0) << shot;
  }
}

// Asked again after a choice of no month, the picker is drawn anew with the
// box on month 1, wherever the box stood before.
TEST(MonthPicker, AskedAgainTheBoxStartsOnMonthOne) {
  const ScriptRun run = runScript(toPicker({}, {"mouse 170 100 0", "mouse 0 100 0", "type 1",
                                                "type 3", "wait 2", "shot again"}),
                                  arguments("ega"), {{"87.DAT", yearWithEveryMonth()}});
  EXPECT_EQ(shownMonth(run, "again"), 0);
  expectColorBoxAt(run.shotPicture("again"), 153, "again");
}

}  // namespace
}  // namespace paceward::e2e
