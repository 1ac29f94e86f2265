#pragma once
#include "shell/ProgramState.h"

namespace paceward {

// The program's main loop; never returns (the program ends by ProgramEnd).
[[noreturn]] void mainMenuLoop(ProgramState& state);
void drawMainMenu(ProgramState& state);
// The pointer to pixel row barY, then shown.
void showPointerAt(ProgramState& state);
void hidePointer(ProgramState& state);

// Moves the bar from previousBarY to barY by two exclusive-or combinations.
void moveChoiceBar(ProgramState& state);

}  // namespace paceward
