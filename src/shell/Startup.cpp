// From the start of the program to the main menu.

#include "platform/BasicError.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"
#include "shell/ControlFlow.h"
#include "shell/Location.h"
#include "shell/Startup.h"

namespace paceward {

namespace {

// Reached only when not even the two-colour mode can be set.
[[noreturn]] void adapterErrorScreen(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  printText(state.machine, "PROGRAM REQUIRES COLOR GRAPHICS COMPATIBLE ADAPTER", PrintEnding::NewLine);
  waitForKeyOrClick(state);
  endProgram(state);
}

}  // namespace

void startUp(ProgramState& state) {
  state.log.logCapacity = 365;
  state.log.logEnd = 0;
  pointerReset(state.machine, state.pointerState);
  state.pointerPresent = state.pointerState.status;
  // No mode is set yet: the title goes on the text screen the program found.
  clearScreen(state.machine);
  drawTitleScreen(state);
  waitForKeyOrClick(state);
  selectDisplayMode(state, state.colorMode);
}

void selectDisplayMode(ProgramState& state, std::int16_t& colorMode) {
  state.locationNumber = Location::kSharedScreens;
  colorMode = -1;
  state.activeHandler = ActiveHandler::DisplayModeTrap;
  try {
    setDisplayMode(state.machine, DisplayMode::Color16);
  } catch (const BasicError&) {
    // The trap marks the program-wide flag and lets selection go on.
    state.colorMode = 0;
  }
  state.activeHandler = ActiveHandler::GeneralErrorScreen;
  if (colorMode == 0) {
    state.activeHandler = ActiveHandler::AdapterErrorScreen;
    try {
      setDisplayMode(state.machine, DisplayMode::Mono2);
    } catch (const BasicError&) {
      adapterErrorScreen(state);
    }
    state.activeHandler = ActiveHandler::GeneralErrorScreen;
  }
}

}  // namespace paceward
