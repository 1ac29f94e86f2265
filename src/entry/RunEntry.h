#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Menu choice A: ask the year, open its file for appending, enter runs.
void addRuns(ProgramState& state);
// The new-year road of the file-not-found screen: the year asked for, its
// file created, runs entered; returns when the runner goes back to the menu.
void startNewYear(ProgramState& state);

}  // namespace paceward
