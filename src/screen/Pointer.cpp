// The mouse driver's five functions through the one record they share.

#include "screen/Pointer.h"

#include <algorithm>

namespace paceward {

void pointerReset(Machine& machine, PointerState& state) {
  MouseDriver& mouse = machine.mouse;
  if (!mouse.installed) {
    // No driver to call: report it absent without touching anything else.
    state.status = 0;
    state.buttons = -1;
    return;
  }
  mouse.visibility = -1;
  mouse.leftPresses = 0;
  state.status = -1;
  state.buttons = static_cast<std::int16_t>(mouse.buttonCount);
  ++machine.video.changeCount;
}

void pointerShow(Machine& machine) {
  ++machine.mouse.visibility;
  ++machine.video.changeCount;
}

void pointerHide(Machine& machine) {
  --machine.mouse.visibility;
  ++machine.video.changeCount;
}

void pointerRead(Machine& machine, PointerState& state) {
  const MouseDriver& mouse = machine.mouse;
  state.buttons = static_cast<std::int16_t>(mouse.buttons);
  state.x = static_cast<std::int16_t>(mouse.x);
  state.y = static_cast<std::int16_t>(mouse.y);
}

void pointerBeginClicks(Machine& machine) {
  machine.mouse.leftPresses = 0;
  machine.mouse.screenBegunSinceClick = true;
}

bool pointerReadClick(Machine& machine, PointerState& state) {
  pointerRead(machine, state);
  const bool pressed = machine.mouse.leftPresses > 0;
  machine.mouse.leftPresses = 0;
  return pressed;
}

void pointerMoveTo(Machine& machine, PointerState& state, int x, int y) {
  // The position travels to the driver in the record, and stays there.
  state.x = static_cast<std::int16_t>(x);
  state.y = static_cast<std::int16_t>(y);
  // A hand's mouse stays where the hand left it: the next read gives that
  // place, so the screens follow the arrow the person sees.
  if (machine.mouse.followsHand) return;
  machine.mouse.x = std::clamp(x, 0, kScreenWidth - 1);
  machine.mouse.y = std::clamp(y, 0, kScreenHeight - 1);
  ++machine.video.changeCount;
}

}  // namespace paceward
