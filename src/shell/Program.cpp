// The program from start to end, and the one orderly way out.

#include "base/ControlFlow.h"
#include "shell/MainMenu.h"
#include "shell/Program.h"
#include "shell/Startup.h"
#include "yearfiles/ErrorRouting.h"

namespace paceward {

int runProgram(ProgramState& state) {
  // Every way out closes the year file; a HostStop passes on after it.
  YearFileCloser closer{state};
  try {
    runHandlingFailures(state, [&state] { startUp(state); });
    mainMenuLoop(state);
  } catch (const ProgramEnd& end) {
    return end.exitStatus;
  }
}

}  // namespace paceward
