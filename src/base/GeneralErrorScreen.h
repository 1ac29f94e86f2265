#pragma once
#include "base/ProgramState.h"

namespace paceward {

// The last screen of every unexpected failure: code, location, wait, end.
[[noreturn]] void generalErrorScreen(ProgramState& state, int code, int location);

}  // namespace paceward
