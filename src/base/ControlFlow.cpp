// The program's orderly end: back to the text mode, then exit status 0.

#include "base/ControlFlow.h"

#include "platform/ExitStatus.h"
#include "screen/Graphics.h"

namespace paceward {

[[noreturn]] void endProgram(ProgramState& state) {
  setDisplayMode(state.machine, DisplayMode::Text);
  throw ProgramEnd{kExitOk};
}

}  // namespace paceward
