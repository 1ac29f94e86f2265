#pragma once
#include "base/ProgramState.h"

namespace paceward {

// The program's main loop; never returns (the program ends by ProgramEnd).
[[noreturn]] void mainMenuLoop(ProgramState& state);
void drawMainMenu(ProgramState& state);

}  // namespace paceward
