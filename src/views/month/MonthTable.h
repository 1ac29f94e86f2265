#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice T: a table of one month's runs.
void showMonthTable(ProgramState& state);

}  // namespace paceward
