#pragma once
// The mouse driver's five functions, through one record of four 16-bit values
// as the driver interface passes them.

#include <cstdint>

#include "platform/Machine.h"

namespace paceward {

struct PointerState {
  std::int16_t status = 0;   // reset: -1 driver present, 0 absent
  std::int16_t buttons = 0;  // reset: button count (-1 without a driver); read: button bits
  std::int16_t x = 0;
  std::int16_t y = 0;
};

void pointerReset(Machine& machine, PointerState& state);                 // function 0
void pointerShow(Machine& machine);                                       // function 1
void pointerHide(Machine& machine);                                       // function 2
void pointerRead(Machine& machine, PointerState& state);                  // function 3
void pointerMoveTo(Machine& machine, PointerState& state, int x, int y);  // function 4

// One click, one choice. A screen that takes a click counts only a press of
// the left button alone that began while it waits. pointerBeginClicks, when
// the screen begins to wait, forgets the presses made before: a button
// already down then does nothing until it is released and pressed again.
// pointerReadClick reads the pointer into the record (as pointerRead) and
// tells whether such a press came since the last read or the beginning,
// however soon it was released; several presses between two reads are one
// click, since the screen takes one choice. The press that repeats a click
// (a double click's second) on the screen that click chose is no click.
void pointerBeginClicks(Machine& machine);
bool pointerReadClick(Machine& machine, PointerState& state);

}  // namespace paceward
