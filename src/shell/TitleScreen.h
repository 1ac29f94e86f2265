#pragma once
#include "base/ProgramState.h"

namespace paceward {

// The PACE / WARD banner and the continue line, on the current text screen.
void drawTitleScreen(ProgramState& state);

}  // namespace paceward
