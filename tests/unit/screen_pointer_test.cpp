// The mouse driver's functions: reset, the show and hide count, reading and moving.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen/Pointer.h"

namespace paceward {
namespace {

// Checks the mouse driver calls against an emulated Machine: a test plays the hardware by setting
// machine.mouse, makes a call, then compares the driver's state with the PointerState record. The
// record starts with 7 in its fields, so a 7 found afterwards shows that the call left that field
// alone. Click tests go through setButtons instead of writing the buttons field, because presses
// are counted there. pointerBeginClicks then drops what was counted before the screen, and
// pointerReadClick reports a press and uses it up.
class PointerTest : public ::testing::Test {
 protected:
  Machine machine;
  PointerState state{7, 7, 7, 7};
};

TEST_F(PointerTest, ResetWithoutADriverReportsItAbsentAndCallsNothing) {
  machine.mouse.installed = false;
  // A reset that reached the driver would leave -1 here, so starting from 0 makes a stray call
  // visible.
  machine.mouse.visibility = 0;
  const auto changes = machine.video.changeCount;
  pointerReset(machine, state);
  EXPECT_EQ(state.status, 0);
  EXPECT_EQ(state.buttons, -1);
  EXPECT_EQ(state.x, 7);
  EXPECT_EQ(state.y, 7);
  EXPECT_EQ(machine.mouse.visibility, 0) << "the driver was not called";
  EXPECT_EQ(machine.video.changeCount, changes);
}

TEST_F(PointerTest, ResetWithADriverReportsItsButtonsAndHidesThePointer) {
  machine.mouse.buttonCount = 3;
  machine.mouse.visibility = 0;
  machine.mouse.x = 100;
  machine.mouse.y = 50;
  pointerReset(machine, state);
  EXPECT_EQ(state.status, -1);
  EXPECT_EQ(state.buttons, 3);
  EXPECT_EQ(machine.mouse.visibility, -1);
  EXPECT_EQ(state.x, 7) << "the reset returns no position";
  EXPECT_EQ(machine.mouse.x, 100);
}

TEST_F(PointerTest, ShowAndHideCountVisibility) {
  // The reset leaves the count at -1, so one show brings it to 0, two hides to -2, and the last
  // show only back to -1.
  pointerReset(machine, state);
  pointerShow(machine);
  EXPECT_EQ(machine.mouse.visibility, 0);
  pointerHide(machine);
  pointerHide(machine);
  EXPECT_EQ(machine.mouse.visibility, -2);
  pointerShow(machine);
  EXPECT_EQ(machine.mouse.visibility, -1) << "one show is not enough after two hides";
  EXPECT_EQ(state.status, -1) << "the record keeps its values";
}

TEST_F(PointerTest, ReadReturnsButtonsAndPosition) {
  machine.mouse.buttons = 1;
  machine.mouse.x = 639;
  machine.mouse.y = 199;
  pointerRead(machine, state);
  EXPECT_EQ(state.buttons, 1);
  EXPECT_EQ(state.x, 639);
  EXPECT_EQ(state.y, 199);
  EXPECT_EQ(state.status, 7);
}

TEST_F(PointerTest, MoveToPlacesThePointerForLaterReads) {
  machine.mouse.buttons = 2;
  pointerMoveTo(machine, state, 62, 80);
  EXPECT_EQ(machine.mouse.x, 62);
  EXPECT_EQ(machine.mouse.y, 80);
  EXPECT_EQ(state.buttons, 7) << "no results from function 4";
  // A fresh record, so the values checked below can only come from this read.
  PointerState read;
  pointerRead(machine, read);
  EXPECT_EQ(read.x, 62);
  EXPECT_EQ(read.y, 80);
  EXPECT_EQ(read.buttons, 2);

  machine.mouse.x = 300;  // the hand on the mouse wins afterwards
  pointerRead(machine, read);
  EXPECT_EQ(read.x, 300);
}

// The driver counts each press of the left button alone as the host gives
// it; a screen's reads see each such press once, however short it was.
TEST_F(PointerTest, ClicksArePressesOfTheLeftButtonAloneSinceTheLastRead) {
  struct Case {
    const char* what;
    std::vector<int> statesBefore;  // given before the screen begins
    std::vector<int> statesOnIt;    // given after it began, before its read
    bool clicked;
    int buttonsRead;
  };
  // The rows together fix the rule: a press counts when the new state is exactly 1 and the state
  // before it had the left bit clear. So 2 then 1 counts, while 3 then 1 does not, the left button
  // being down already, and 2 then 3 does not, since the right is held too.
  const Case cases[] = {
      {"a press begun on the screen", {}, {1}, true, 1},
      {"a press and its release between two reads", {}, {1, 0}, true, 0},
      {"two presses between two reads are one click", {}, {1, 0, 1}, true, 1},
      {"a button down before the screen began", {1}, {}, false, 1},
      {"a press and release before the screen began", {1, 0}, {}, false, 0},
      {"down before, released and pressed on it", {1}, {0, 1}, true, 1},
      {"the right button", {}, {2, 0}, false, 0},
      {"the middle button", {}, {4}, false, 4},
      {"the left while the right is down", {}, {2, 3}, false, 3},
      {"the right let go while the left stays down", {3}, {1}, false, 1},
      {"the right let go and the left pressed at once", {2}, {1}, true, 1},
      {"the left pressed alone, then the right as well", {}, {1, 3}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine for each case keeps button states and counted presses from leaking into the
    // next.
    Machine m;
    pointerReset(m, state);
    for (int buttons : c.statesBefore) m.setButtons(buttons);
    pointerBeginClicks(m);
    for (int buttons : c.statesOnIt) m.setButtons(buttons);
    PointerState read;
    EXPECT_EQ(pointerReadClick(m, read), c.clicked);
    EXPECT_EQ(read.buttons, c.buttonsRead);
    EXPECT_FALSE(pointerReadClick(m, read)) << "a press counts at one read only";
  }
}

TEST_F(PointerTest, ResetForgetsPressesAndTheDriverCountsNothingWhenAbsent) {
  machine.setButtons(1);
  pointerReset(machine, state);
  PointerState read;
  // No pointerBeginClicks comes before this read, so the reset alone must have dropped the press.
  EXPECT_FALSE(pointerReadClick(machine, read));

  Machine absent;
  absent.mouse.installed = false;
  EXPECT_FALSE(absent.setButtons(1));
  EXPECT_EQ(absent.mouse.leftPresses, 0);
}

// A person's mouse stays where the hand left it: the program's move reaches
// the record it passes, and the next read gives the hand's place again.
TEST_F(PointerTest, MoveToLeavesAHandsPointerWhereItIs) {
  machine.mouse.followsHand = true;
  machine.mouse.x = 300;
  machine.mouse.y = 50;
  pointerMoveTo(machine, state, 62, 80);
  EXPECT_EQ(state.x, 62);
  EXPECT_EQ(state.y, 80);
  PointerState read;
  pointerRead(machine, read);
  EXPECT_EQ(read.x, 300);
  EXPECT_EQ(read.y, 50);
}

// Keys, moves and button changes queued by a real-time host reach the
// program in the order they came: a key before a press after it, a press
// before a key after it, each read seeing the pointer as it was then.
TEST_F(PointerTest, QueuedInputIsTakenInItsOrder) {
  pointerReset(machine, state);
  PointerState read;
  machine.queueKey(KeyPress{'M', 0});
  machine.queueMove(300, 88);
  machine.queueButtons(1);
  machine.queueButtons(0);
  machine.queueKey(KeyPress{'x', 0});

  std::optional<KeyPress> key = machine.takeKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 'M');
  EXPECT_FALSE(pointerReadClick(machine, read)) << "the press came after the key";
  EXPECT_EQ(read.y, 0) << "and so did the move";

  EXPECT_FALSE(machine.takeKey()) << "the press ends the read, before the key after it";
  EXPECT_TRUE(pointerReadClick(machine, read));
  EXPECT_EQ(read.y, 88);
  EXPECT_EQ(read.buttons, 1);

  EXPECT_FALSE(machine.takeKey()) << "the release, too, is read first";
  EXPECT_FALSE(pointerReadClick(machine, read));
  EXPECT_EQ(read.buttons, 0);
  key = machine.takeKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 'x');
}

// A press the host marks as repeating the one before (a double click) is
// dropped once a screen began to wait since the click it repeats, and so is
// a third; on the screen of the first press it is a press like any other.
TEST_F(PointerTest, TheSecondPressOfADoubleClickOnTheNextScreenIsDropped) {
  struct Step {
    enum { Press, RepeatPress, Release, BeginScreen } what;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // after a first screen began to wait
    int clicksOnTheLastScreen;
  };
  using S = Step;
  const Case cases[] = {
      {"a double click choosing on the first screen",
       {{S::Press}, {S::Release}, {S::BeginScreen}, {S::RepeatPress}, {S::Release}},
       0},
      {"a triple click",
       {{S::Press},
        {S::Release},
        {S::BeginScreen},
        {S::RepeatPress},
        {S::Release},
        {S::RepeatPress}},
       0},
      {"both presses on one screen", {{S::Press}, {S::Release}, {S::RepeatPress}}, 2},
      {"a new press on the next screen",
       {{S::Press}, {S::Release}, {S::BeginScreen}, {S::Press}},
       1},
      {"a repeat after a new press on the next screen",
       {{S::Press}, {S::Release}, {S::BeginScreen}, {S::Press}, {S::Release}, {S::RepeatPress}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    pointerReset(m, state);
    pointerBeginClicks(m);
    int clicks = 0;
    PointerState read;
    for (const Step& step : c.steps) {
      switch (step.what) {
        case S::Press: m.setButtons(1); break;
        case S::RepeatPress: m.setButtons(1, true); break;
        case S::Release: m.setButtons(0); break;
        case S::BeginScreen:
          pointerBeginClicks(m);
          clicks = 0;
          break;
      }
      if (pointerReadClick(m, read)) ++clicks;
    }
    EXPECT_EQ(clicks, c.clicksOnTheLastScreen);
  }
}

// A held key sounds one bell however often it repeats; a new press of it may
// sound again, and keys typed one by one each may.
TEST_F(PointerTest, AHeldKeySoundsTheBellOnce) {
  struct CountingHost : MachineHost {
    int bells = 0;
    void keyboardStarved(Machine&) override {}
    std::int32_t timeOfDayCentiseconds() override { return 0; }
    void bell() override { ++bells; }
  } host;
  machine.host = &host;
  const KeyPress up{0, 72};
  machine.queueKey(up);
  machine.queueKey(up, true);
  machine.queueKey(up, true);
  machine.queueKey(up);
  machine.queueKey(up, true);
  std::vector<int> heard;
  while (machine.takeKey()) {
    machine.bell();
    heard.push_back(host.bells);
  }
  EXPECT_EQ(heard, (std::vector<int>{1, 1, 1, 2, 2}));
  machine.pressKey(up);
  machine.pressKey(up);
  while (machine.takeKey()) machine.bell();
  EXPECT_EQ(host.bells, 4) << "keys typed ahead are presses of their own";
}

TEST_F(PointerTest, MoveToKeepsThePointerOnTheScreen) {
  // Each coordinate is clamped on its own: 900 becomes 639 and -4 becomes 0.
  pointerMoveTo(machine, state, 900, -4);
  EXPECT_EQ(machine.mouse.x, 639);
  EXPECT_EQ(machine.mouse.y, 0);
}

}  // namespace
}  // namespace paceward
