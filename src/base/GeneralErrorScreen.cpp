// The general error screen: the code and the location, a key or click, the end.

#include "base/GeneralErrorScreen.h"

#include <cstdint>

#include "base/ControlFlow.h"
#include "base/Location.h"
#include "base/WaitForKeyOrClick.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"

namespace paceward {

[[noreturn]] void generalErrorScreen(ProgramState& state, int code, int location) {
  // A failure of this screen itself stops the program with the interpreter's message.
  ScreenScope scope(state, Location::kSharedScreens, ActiveHandler::None);
  Machine& machine = state.machine;
  clearScreen(machine);
  moveCursor(machine, 5, 1);
  printNumber(machine, static_cast<std::int16_t>(code), PrintEnding::NextZone);
  printNumber(machine, static_cast<std::int16_t>(location), PrintEnding::NewLine);
  printText(machine, "ERROR IN OPERATION, READ MANUAL", PrintEnding::NewLine);
  waitForKeyOrClick(state);
  endProgram(state);
}

}  // namespace paceward
