#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice R: the year's races.
void showRaceTable(ProgramState& state);

}  // namespace paceward
