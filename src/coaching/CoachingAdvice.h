#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice C: training paces from a recent race time.
void showCoachAdvice(ProgramState& state);

}  // namespace paceward
