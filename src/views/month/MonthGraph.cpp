#include "views/month/MonthGraph.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showMonthGraph(ProgramState&) {}

}  // namespace paceward
