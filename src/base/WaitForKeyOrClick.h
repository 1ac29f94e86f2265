#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Returns when a key was pressed (it is dropped) or the left button alone is down.
void waitForKeyOrClick(ProgramState& state);

}  // namespace paceward
