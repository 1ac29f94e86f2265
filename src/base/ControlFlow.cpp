#include "base/ControlFlow.h"

#include "screen/Graphics.h"

namespace paceward {

[[noreturn]] void endProgram(ProgramState& state) {
  setDisplayMode(state.machine, DisplayMode::Text);
  throw ProgramEnd{0};
}

}  // namespace paceward
