#include "views/month/MonthTable.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showMonthTable(ProgramState&) {}

}  // namespace paceward
