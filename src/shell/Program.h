#pragma once
#include "base/ProgramState.h"

namespace paceward {

// Runs the whole program on the machine; returns its exit status. A HostStop
// thrown by the host passes through, with every file closed.
int runProgram(ProgramState& state);

}  // namespace paceward
