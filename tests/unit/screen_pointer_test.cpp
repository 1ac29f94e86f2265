// The mouse driver's functions: reset, the show and hide count, reading and moving.

#include <gtest/gtest.h>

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

TEST_F(PointerTest, MoveToKeepsThePointerOnTheScreen) {
  // Each coordinate is clamped on its own: 900 becomes 639 and -4 becomes 0.
  pointerMoveTo(machine, state, 900, -4);
  EXPECT_EQ(machine.mouse.x, 639);
  EXPECT_EQ(machine.mouse.y, 0);
}

}  // namespace
}  // namespace paceward
