#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice M: the year's monthly averages and totals.
void showYearGraph(ProgramState& state);

}  // namespace paceward
