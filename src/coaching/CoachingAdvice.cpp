#include "coaching/CoachingAdvice.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showCoachAdvice(ProgramState&) {}

}  // namespace paceward
