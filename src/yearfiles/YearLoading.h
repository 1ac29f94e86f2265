#pragma once
// Loading a year file into the training log.

#include <string>

#include "base/ProgramState.h"

namespace paceward {

// Reads the whole year file into the log, or ends in one of the error screens.
void loadYearFile(ProgramState& state);
// The same for a year named beforehand (the command line's): no prompt.
void loadYearFileNamed(ProgramState& state, const std::string& yearText);
// The views read the log: they load a year first when none is loaded.
void ensureYearLoaded(ProgramState& state);

}  // namespace paceward
