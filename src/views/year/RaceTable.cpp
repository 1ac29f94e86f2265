#include "views/year/RaceTable.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showRaceTable(ProgramState&) {}

}  // namespace paceward
