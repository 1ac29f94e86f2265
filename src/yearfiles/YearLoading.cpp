// Loading a year file into the training log, record by record.

#include "yearfiles/YearLoading.h"

#include <optional>
#include <string>

#include "base/ControlFlow.h"
#include "base/Location.h"
#include "log/YearFileFormat.h"
#include "screen/TextScreen.h"
#include "yearfiles/ErrorRouting.h"
#include "yearfiles/FileErrorScreens.h"

namespace paceward {

namespace {

// The year asked for, or the one given, read into the log.
void readYear(ProgramState& state, const std::optional<std::string>& given) {
  ScreenScope scope(state, Location::kRaceTableAndLoading, ActiveHandler::FileErrorHandler);
  YearFileCloser closer{state};
  if (given) {
    clearScreen(state.machine);
    state.yearText = *given;
    state.yearFileName = *given + ".DAT";
  } else {
    state.yearFileName = askYearFileName(state);
  }
  runFileStep(state, [&state] {
    state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Input);
  });

  moveCursor(state.machine, 10, 20);
  printText(state.machine, "ACCESSING FILE: " + state.yearFileName, PrintEnding::NewLine);

  TrainingLog& log = state.log;
  for (RunRecord& slot : log.slots) slot.clearFileFields();
  int slotIndex = 1;
  log.logEnd = 1;
  for (;;) {
    const bool beyondCapacity = slotIndex > log.logCapacity;
    RunRecord beyond;
    RunRecord& slot = beyondCapacity ? beyond : log.slots[static_cast<std::size_t>(slotIndex)];
    bool recordFollows = false;
    runFileStep(state, [&] {
      recordFollows = paceward::recordFollows(*state.yearFile);
      if (recordFollows) readRunRecord(*state.yearFile, slot);
    });
    if (!recordFollows) break;
    // The log never holds more than its capacity: a record beyond it is
    // not stored, and the runner hears that the rest was left out.
    if (beyondCapacity) fileTooLargeScreen(state);
    derivePace(slot);
    ++slotIndex;
    ++log.logEnd;
  }
}

// Back from the file-not-found screen, the names say the year still loaded
// (the log is only cleared once a file is open).
void loadYear(ProgramState& state, const std::optional<std::string>& given) {
  const std::string loadedText = state.yearText;
  const std::string loadedName = state.yearFileName;
  try {
    readYear(state, given);
  } catch (const BackToLoadedYear&) {
    state.yearText = loadedText;
    state.yearFileName = loadedName;
    throw;
  }
}

}  // namespace

void loadYearFile(ProgramState& state) { loadYear(state, std::nullopt); }

void loadYearFileNamed(ProgramState& state, const std::string& yearText) {
  loadYear(state, yearText);
}

void ensureYearLoaded(ProgramState& state) {
  if (!state.log.loaded()) loadYearFile(state);
}

}  // namespace paceward
