#pragma once
// Loading a year file into the training log.

#include "base/ProgramState.h"

namespace paceward {

// Reads the whole year file into the log, or ends in one of the error screens.
void loadYearFile(ProgramState& state);
// The views read the log: they load a year first when none is loaded.
void ensureYearLoaded(ProgramState& state);

}  // namespace paceward
