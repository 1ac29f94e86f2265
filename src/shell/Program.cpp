// The program from start to end, and the one orderly way out.

#include <string>

#include "platform/BasicError.h"
#include "screen/TextScreen.h"
#include "base/ControlFlow.h"
#include "base/GeneralErrorScreen.h"
#include "shell/MainMenu.h"
#include "shell/Program.h"
#include "shell/Startup.h"

namespace paceward {

namespace {

// The interpreter's own words for an error no screen of the program handles.
std::string interpreterMessage(int code) {
  switch (code) {
    case kIllegalFunctionCall: return "Illegal function call";
    case kOverflow: return "Overflow";
    case kDivisionByZero: return "Division by zero";
    case kTypeMismatch: return "Type mismatch";
    case kBadFileNumber: return "Bad file number";
    case kFileNotFound: return "File not found";
    case kBadFileMode: return "Bad file mode";
    case kFileAlreadyOpen: return "File already open";
    case kDeviceIOError: return "Device I/O Error";
    case kFileAlreadyExists: return "File already exists";
    case kDiskFull: return "Disk full";
    case kInputPastEnd: return "Input past end";
    case kBadFileName: return "Bad file name";
    case kTooManyFiles: return "Too many files";
    case kPermissionDenied: return "Permission Denied";
    case kDiskNotReady: return "Disk not ready";
    case kPathFileAccessError: return "Path/File Access Error";
    case kPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

// With no handler in charge the interpreter stops with its message.
int stopWithoutHandler(ProgramState& state, int code) {
  try {
    newLine(state.machine);
    printText(state.machine, interpreterMessage(code), PrintEnding::NewLine);
  } catch (const BasicError&) {
    // Nothing more can be shown; the exit status still says it failed.
  }
  return 1;
}

bool generalScreenInCharge(const ProgramState& state) {
  return state.activeHandler == ActiveHandler::GeneralErrorScreen ||
         state.activeHandler == ActiveHandler::FileErrorHandler;
}

}  // namespace

int runProgram(ProgramState& state) {
  // Every way out closes the year file; a HostStop passes on after it.
  YearFileCloser closer{state};
  try {
    try {
      startUp(state);
      mainMenuLoop(state);
    } catch (const BasicError& error) {
      // An error raised inside the general error screen itself falls through
      // to the interpreter's stop below.
      if (!generalScreenInCharge(state)) throw;
      generalErrorScreen(state, error.code, state.locationNumber);
    }
  } catch (const ProgramEnd& end) {
    return end.exitStatus;
  } catch (const BasicError& error) {
    return stopWithoutHandler(state, error.code);
  }
}

}  // namespace paceward
