#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Start-up up to the main menu: pointer reset, title screen, wait, display mode.
void startUp(ProgramState& state);
// 16-colour mode, else the two-colour mode, else the adapter message and the end.
void selectDisplayMode(ProgramState& state);

}  // namespace paceward
