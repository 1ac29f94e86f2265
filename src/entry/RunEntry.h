#pragma once
#include "shell/ProgramState.h"

namespace paceward {

// Menu choice A: ask the year, open its file for appending, enter runs.
void addRuns(ProgramState& state);
// From the form on, with the year file already open for appending; returns
// when the runner goes back to the menu.
void runEntryForm(ProgramState& state);

}  // namespace paceward
