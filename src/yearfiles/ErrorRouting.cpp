// What a failure does: the handler in charge where it arose decides, here alone.
#include "yearfiles/ErrorRouting.h"

#include <optional>

#include "base/ControlFlow.h"
#include "base/GeneralErrorScreen.h"
#include "base/Location.h"
#include "platform/BasicError.h"
#include "platform/ExitStatus.h"
#include "screen/TextScreen.h"
#include "yearfiles/FileErrorScreens.h"

namespace paceward {

namespace {

// With no handler in charge the interpreter stops with its message.
[[noreturn]] void stopWithoutHandler(ProgramState& state, int code) {
  try {
    newLine(state.machine);
    printText(state.machine, errorMessage(code), PrintEnding::NewLine);
  } catch (const BasicError&) {
    // Nothing more can be shown; the exit status still says it failed.
  }
  throw ProgramEnd{kExitInterpreterMessage};
}

}  // namespace

void handleError(ProgramState& state, int code, const HandlerRecord& where, FailingStep step) {
  switch (where.activeHandler) {
    case ActiveHandler::None: stopWithoutHandler(state, code);
    case ActiveHandler::GeneralErrorScreen: generalErrorScreen(state, code, where.locationNumber);
    case ActiveHandler::FileErrorHandler:
      fileErrorHandler(state, code, where.locationNumber);
      if (step == FailingStep::CanBeRetried) return;
      generalErrorScreen(state, code, where.locationNumber);
  }
}

void runFileStep(ProgramState& state, const std::function<void()>& action) {
  for (;;) {
    int code = 0;
    try {
      action();
      return;
    } catch (const BasicError& error) {
      code = error.code;
    }
    // Out of the catch, so that a failure of the handler's own screens goes on
    // up like any other.
    handleError(state, code, whereItArose(state), FailingStep::CanBeRetried);
  }
}

void runHandlingFailures(ProgramState& state, const std::function<void()>& body) {
  std::optional<int> failure;
  try {
    body();
  } catch (const BasicError& error) {
    failure = error.code;
  }
  while (failure) {
    const int code = *failure;
    failure.reset();
    try {
      handleError(state, code, whereItArose(state), FailingStep::Gone);
    } catch (const BasicError& error) {
      failure = error.code;
    }
  }
}

}  // namespace paceward
