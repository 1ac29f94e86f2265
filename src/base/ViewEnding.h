#pragma once
#include "base/ProgramState.h"

namespace paceward {

// How every view ends: the prompt at row 25, column 50, then a key or a click.
void waitToContinue(ProgramState& state);

}  // namespace paceward
