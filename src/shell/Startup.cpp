// From the start of the program to the main menu.

#include "log/TrainingLog.h"
#include "platform/BasicError.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"
#include "base/ControlFlow.h"
#include "base/ScreenColors.h"
#include "base/WaitForKeyOrClick.h"
#include "base/Location.h"
#include "shell/Startup.h"
#include "shell/TitleScreen.h"

namespace paceward {

namespace {

// Reached only when not even the two-colour mode can be set.
[[noreturn]] void adapterErrorScreen(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  printText(state.machine, "PROGRAM REQUIRES COLOR GRAPHICS COMPATIBLE ADAPTER",
            PrintEnding::NewLine);
  waitForKeyOrClick(state);
  endProgram(state);
}

}  // namespace

void startUp(ProgramState& state) {
  state.log.logCapacity = kYearCapacity;
  state.log.logEnd = 0;
  pointerReset(state.machine, state.pointerState);
  state.pointerPresent = state.pointerState.status == -1;
  // No mode is set yet: the title goes on the text screen the program found.
  clearScreen(state.machine);
  drawTitleScreen(state);
  waitForKeyOrClick(state);
  selectDisplayMode(state);
}

void selectDisplayMode(ProgramState& state) {
  // Start-up's last step: no handler is in charge until a mode is set.
  state.handler.locationNumber = Location::kSharedScreens;
  state.colorMode = ColorMode::SixteenColors;
  try {
    setDisplayMode(state.machine, DisplayMode::Color16);
  } catch (const BasicError&) {
    // The adapter cannot show 16 colours: the two-colour mode it is.
    state.colorMode = ColorMode::TwoColors;
  }
  if (!showsColors(state)) {
    try {
      setDisplayMode(state.machine, DisplayMode::Mono2);
    } catch (const BasicError&) {
      adapterErrorScreen(state);
    }
  }
  // From here on every failure ends on the general error screen.
  state.handler.activeHandler = ActiveHandler::GeneralErrorScreen;
}

}  // namespace paceward
