#pragma once
// Choosing a year, loading its file, and the screens for file failures.

#include <string>

#include "shell/ControlFlow.h"
#include "shell/ProgramState.h"

namespace paceward {

// Asks for the year at row 8 (again on the next line while empty); sets
// yearText and returns yearText + ".DAT".
std::string askYearFileName(ProgramState& state);
// Reads the whole year file into the log, or ends in one of the error screens.
void loadYearFile(ProgramState& state);
// The screens for codes 62, 64, 71 and 53. Returns when the failing step is to
// be carried out again; otherwise leaves by BackToMainMenu or ProgramEnd, and
// hands any other code to the general error screen.
void fileErrorHandler(ProgramState& state, int code, FailingStep step);
// The "*.DAT" listing of the file-not-found screen, from the cursor on.
void listFiles(ProgramState& state);

}  // namespace paceward
