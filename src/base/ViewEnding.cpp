// How every view ends: the prompt at row 25, column 50, then a key or a click.

#include "base/ViewEnding.h"

#include "base/WaitForKeyOrClick.h"
#include "screen/TextScreen.h"

namespace paceward {

void waitToContinue(ProgramState& state) {
  moveCursor(state.machine, 25, 50);
  printText(state.machine, "TYPE ANY KEY TO CONTINUE", PrintEnding::Stay);
  waitForKeyOrClick(state);
}

}  // namespace paceward
