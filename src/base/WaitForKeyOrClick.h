#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Returns when a key was pressed (it is dropped) or on a click: the left
// button pressed alone since the wait began (see pointerReadClick).
void waitForKeyOrClick(ProgramState& state);

}  // namespace paceward
