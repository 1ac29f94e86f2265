#pragma once
// Everything the program keeps while it runs, in one place, so that several
// programs can run side by side in one process (the tests do).

#include <cstdint>
#include <memory>
#include <string>

#include "log/TrainingLog.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"

namespace paceward {

// Which screen takes over when an operation fails.
enum class ActiveHandler {
  None,                // start-up, before the display mode is chosen
  DisplayModeTrap,     // the 16-colour switch may fail: fall back
  AdapterErrorScreen,  // the two-colour switch may fail: the adapter message
  GeneralErrorScreen,
  FileErrorHandler,    // year loading and run entry
};

// The highlight bar shared by the menu and the choice screens.
struct ChoiceBar {
  static constexpr int kLeft = 60;  // every screen combines the bar at this x
  std::int16_t barY = 80;          // top pixel row of the bar as drawn
  std::int16_t previousBarY = 80;  // where it stood before the latest pointer read
  // 501 x 8 pixels; room for the 16-colour capture (4 + 8 * 4 * 63 bytes).
  ImageBuffer barImage{4 + 8 * 4 * 63};
};

// The run being typed in run entry; kept between passes and after entry ends.
struct TypedRun {
  std::string kind;
  float month = 0;
  std::int16_t day = 0;
  float miles = 0;
  float minutes = 0;
  float seconds = 0;
};

struct ProgramState {
  explicit ProgramState(Machine& pc) : machine(pc) {}

  Machine& machine;
  std::int16_t pointerPresent = 0;  // -1 when a mouse driver answered the reset
  PointerState pointerState;        // the shared record of the latest pointer call
  std::int16_t colorMode = 0;       // ColorMode: -1 16-colour mode, 0 two-colour mode
  ChoiceBar choiceBar;
  TrainingLog log;
  std::string yearText;      // as typed at the last year prompt
  std::string yearFileName;  // yearText + ".DAT"
  TypedRun typedRun;
  std::unique_ptr<DosFile> yearFile;  // file 1: the year file, open for reading or appending
  ActiveHandler activeHandler = ActiveHandler::None;
  int locationNumber = 370;  // where a failure now arises, for the general error screen
};

// Closes the year file however a scope is left: normally, back to the menu,
// at the program's end or when the host stops it.
struct YearFileCloser {
  ProgramState& state;
  ~YearFileCloser() { state.yearFile.reset(); }
};

// Runs the whole program on the machine; returns its exit status. A HostStop
// thrown by the host passes through, with every file closed.
int runProgram(ProgramState& state);

}  // namespace paceward
