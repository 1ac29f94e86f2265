#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice G: a graph of one month's runs.
void showMonthGraph(ProgramState& state);

}  // namespace paceward
