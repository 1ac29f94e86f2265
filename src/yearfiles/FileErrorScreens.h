#pragma once
// Asking for a year, and the screens for the failures of its file.

#include <string>

#include "base/ProgramState.h"

namespace paceward {

// Asks for the year at row 8 (again on the next line while empty); sets
// yearText and returns yearText + ".DAT".
std::string askYearFileName(ProgramState& state);
// The screens for codes 62, 64, 71, 53 and 54 (a year file that cannot be
// read is not added to). Returns when the failing step is to
// be carried out again; otherwise leaves by BackToMainMenu (BackToLoadedYear
// from the file-not-found screen), StartNewYear or
// ProgramEnd, and hands any other code to the general error screen with the
// failing step's location. Reached through handleError (ErrorRouting.h).
void fileErrorHandler(ProgramState& state, int code, int failingLocation);
// A year file holds more runs than the log has slots. The runner is told that
// only the first runs are shown, rather than seeing a year that silently stops.
[[noreturn]] void fileTooLargeScreen(ProgramState& state);
// The "*.DAT" listing of the file-not-found screen, from the cursor on.
void listFiles(ProgramState& state);

}  // namespace paceward
