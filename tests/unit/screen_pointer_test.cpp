#include <gtest/gtest.h>

#include "screen/Pointer.h"

namespace paceward {
namespace {

class PointerTest : public ::testing::Test {
 protected:
  Machine machine;
  PointerState state{7, 7, 7, 7};
};

TEST_F(PointerTest, ResetWithoutADriverReportsItAbsentAndCallsNothing) {
  machine.mouse.installed = false;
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
  PointerState read;
  pointerRead(machine, read);
  EXPECT_EQ(read.x, 62);
  EXPECT_EQ(read.y, 80);
  EXPECT_EQ(read.buttons, 2);

  machine.mouse.x = 300;  // the hand on the mouse wins afterwards
  pointerRead(machine, read);
  EXPECT_EQ(read.x, 300);
}

TEST_F(PointerTest, MoveToKeepsThePointerOnTheScreen) {
  pointerMoveTo(machine, state, 900, -4);
  EXPECT_EQ(machine.mouse.x, 639);
  EXPECT_EQ(machine.mouse.y, 0);
}

}  // namespace
}  // namespace paceward
