#include "views/year/YearGraph.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showYearGraph(ProgramState&) {}

}  // namespace paceward
