#pragma once
// Everything the program keeps while it runs, in one place, so that several
// programs can run side by side in one process (the tests do).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/ChoiceBar.h"
#include "log/TrainingLog.h"
#include "log/YearFileFormat.h"
#include "platform/FileSystem.h"
#include "platform/Machine.h"
#include "screen/Pointer.h"

namespace paceward {

// The display mode selectDisplayMode chose: 16 colours where the adapter has
// them, else two.
enum class ColorMode { TwoColors, SixteenColors };

// Which screen takes over when an operation fails.
enum class ActiveHandler {
  None,  // start-up, before the display mode is chosen
  GeneralErrorScreen,
  FileErrorHandler,  // year loading and run entry
};

// Which screen takes over a failure, and the location number it reports: one
// record, set by ScreenScope for the length of each screen (base/Location.h).
struct HandlerRecord {
  ActiveHandler activeHandler = ActiveHandler::None;
  int locationNumber = 370;
};

struct ProgramState {
  explicit ProgramState(Machine& pc) : machine(pc) {}

  Machine& machine;
  bool pointerPresent = false;                 // a mouse driver answered the reset
  PointerState pointerState;                   // the shared record of the latest pointer call
  ColorMode colorMode = ColorMode::TwoColors;  // asked through showsColors
  ChoiceBar choiceBar;       // the highlight bar of the menu and the choice screens
  TrainingLog log;           // the loaded year; logEnd 0 when none is
  std::string yearText;      // as typed at the last year prompt
  std::string yearFileName;  // yearText + ".DAT"
  // The year the command line named ("87" for 87.DAT), loaded before the
  // menu is first drawn; cleared once taken.
  std::optional<std::string> startingYear;
  RunLine typedRun;                   // the run being typed in run entry; kept between passes
  std::int16_t selectedMonth = 0;     // the month the month views asked for: 1-12, 0 when none fits
  std::unique_ptr<DosFile> yearFile;  // file 1: the year file, open for reading or appending
  HandlerRecord handler;              // in charge now
  // Where the failure now unwinding arose: noted by the innermost screen it
  // leaves, taken by the place that handles it (whereItArose).
  std::optional<HandlerRecord> failedIn;
};

// Closes the year file however a scope is left: normally, back to the menu,
// at the program's end or when the host stops it.
struct YearFileCloser {
  ProgramState& state;
  ~YearFileCloser() { state.yearFile.reset(); }
};

}  // namespace paceward
