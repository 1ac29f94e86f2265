#include "coaching/CoachingAdvice.h"

namespace paceward {

// Not built yet: the choice returns to the menu at once.
void showCoachingAdvice(ProgramState&) {}

}  // namespace paceward
