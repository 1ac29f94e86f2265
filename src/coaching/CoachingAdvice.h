#pragma once
#include "shell/ProgramState.h"

namespace paceward {

// Menu choice C: training paces from a recent race time.
void showCoachingAdvice(ProgramState& state);

}  // namespace paceward
