// The wait that ends the title screen and every view.

#include "screen/Pointer.h"
#include "screen/Keyboard.h"
#include "screen/TextScreen.h"
#include "base/WaitForKeyOrClick.h"
#include "base/Location.h"

namespace paceward {

void waitForKeyOrClick(ProgramState& state) {
  ScreenScope scope(state, Location::kSharedScreens);
  Machine& machine = state.machine;
  if (state.pointerPresent) pointerBeginClicks(machine);
  bool waiting = true;
  while (waiting) {
    if (!state.pointerPresent) {
      if (!pollKey(machine).empty()) waiting = false;
    } else {
      // A record of its own: the choice screens keep theirs in the shared one.
      PointerState pointer;
      const bool clicked = pointerReadClick(machine, pointer);
      const bool keyWaiting = !pollKey(machine).empty();
      if (keyWaiting || clicked) waiting = false;
    }
  }
}

}  // namespace paceward
