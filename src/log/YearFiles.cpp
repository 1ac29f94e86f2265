#include "log/YearFiles.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "entry/RunEntry.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "screen/LineInput.h"
#include "screen/NumberFormat.h"
#include "screen/TextScreen.h"
#include "shell/Location.h"

namespace paceward {

namespace {

constexpr int kListingEntryWidth = 18;

// One key from the keyboard, upper-cased; an extended key arrives as 0 and
// then as its scan code taken for a character.
std::string nextKeyUpper(ProgramState& state) {
  return upperCase(std::string(1, waitKey(state.machine)));
}

void printLine(ProgramState& state, std::string_view text) {
  printText(state.machine, text, PrintEnding::NewLine);
}

// C carries the step out again; Q ends the program without leaving graphics.
void continueOrQuit(ProgramState& state) {
  for (;;) {
    const std::string key = nextKeyUpper(state);
    if (key == "C") return;
    if (key == "Q") {
      state.yearFile.reset();
      throw ProgramEnd{0};
    }
  }
}

// Abandons the load (or the new year's run entry) for the main menu, with the
// year file closed and the general error screen in charge again.
[[noreturn]] void leaveForMainMenu(ProgramState& state) {
  state.yearFile.reset();
  state.activeHandler = ActiveHandler::GeneralErrorScreen;
  throw BackToMainMenu{};
}

// The message of a load that stops early, then C keeps the runs read so far
// (logEnd counts them) and goes to the menu; Q ends the program.
[[noreturn]] void stopLoadScreen(ProgramState& state, std::initializer_list<std::string_view> lines) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  for (const std::string_view line : lines) printLine(state, line);
  continueOrQuit(state);
  leaveForMainMenu(state);
}

void corruptFileScreen(ProgramState& state) {
  stopLoadScreen(state, {"** ERROR - Data file corrupt", "Data entered incorrectly",
                         "Press C to continue, Q to quit."});
}

// A year file holds more runs than the log has slots. The runner is told that
// only the first runs are shown, rather than seeing a year that silently stops.
void fileTooLargeScreen(ProgramState& state) {
  state.locationNumber = Location::kSharedScreens;
  stopLoadScreen(state, {"** ERROR - Data file too large", "Only the first 365 runs are loaded",
                         "Press C to continue, Q to quit."});
}

void invalidNameScreen(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  printLine(state, "** ERROR - Invalid file name");
  state.yearFileName = askYearFileName(state);
}

void driveNotReadyScreen(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  printLine(state, "** ERROR - Disk drive not ready");
  printLine(state, "Press C to continue, Q to quit.");
  continueOrQuit(state);
}

// Starts a new year: its file is created and run entry takes over; the menu
// follows, whoever asked for the load.
[[noreturn]] void startNewYear(ProgramState& state) {
  state.yearFileName = askYearFileName(state);
  state.locationNumber = Location::kMenuAndEntry;
  // A bad name here is asked for again, like any other opening of the year.
  runFileStep(state, FailingStep::OpenForAppending, [&state] {
    state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Append);
  });
  runEntryForm(state);
  leaveForMainMenu(state);
}

void fileNotFoundScreen(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  printLine(state, "Data file was not found.");
  printLine(state, "");
  printLine(state, "DATA FILES AVAILABLE IN CURRENT DRIVE:");
  listFiles(state);
  printLine(state, "");
  printLine(state, "Press N to start a new year of data.");
  printLine(state, "Press O to open an existing file.");
  for (;;) {
    const std::string key = nextKeyUpper(state);
    if (key == "N") startNewYear(state);
    if (key == "O") {
      state.yearFileName = askYearFileName(state);
      return;
    }
  }
}

// A listing name as DOS shows it: upper case, name part and extension apart.
std::string listingEntry(const DirectoryEntry& entry) {
  const std::string name = upperCase(entry.name);
  const std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  if (base.size() < 8) base.append(8 - base.size(), ' ');
  if (extension.size() < 4) extension.append(4 - extension.size(), ' ');
  return base + extension + (entry.isDirectory ? "<DIR> " : "      ");
}

}  // namespace

std::string askYearFileName(ProgramState& state) {
  state.locationNumber = Location::kSharedScreens;
  clearScreen(state.machine);
  moveCursor(state.machine, 8, 1);
  do {
    state.yearText = inputText(state.machine,
                               "Enter the last two digits of the year of new data (YR) ",
                               QuestionMark::No);
  } while (state.yearText.empty());
  return state.yearText + ".DAT";
}

void loadYearFile(ProgramState& state) {
  YearFileCloser closer{state};
  // A view that asked for the load reports its own failures again afterwards.
  LocationScope location(state, Location::kRaceTableAndLoading);
  state.activeHandler = ActiveHandler::FileErrorHandler;
  state.yearFileName = askYearFileName(state);
  state.locationNumber = Location::kRaceTableAndLoading;
  runFileStep(state, FailingStep::OpenForReading, [&state] {
    state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Input);
  });

  moveCursor(state.machine, 10, 20);
  printLine(state, "ACCESSING FILE: " + state.yearFileName);

  TrainingLog& log = state.log;
  for (RunRecord& slot : log.slots) slot.clearFileFields();
  int slotIndex = 1;
  log.logEnd = 1;
  for (;;) {
    const bool beyondCapacity = slotIndex > log.logCapacity;
    RunRecord beyond;
    RunRecord& slot =
        beyondCapacity ? beyond : log.slots[static_cast<std::size_t>(slotIndex)];
    bool recordFollows = false;
    runFileStep(state, FailingStep::ReadRecord, [&] {
      recordFollows = !state.yearFile->atEnd();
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

  state.yearFile.reset();
  state.activeHandler = ActiveHandler::GeneralErrorScreen;
}

void fileErrorHandler(ProgramState& state, int code, FailingStep step) {
  (void)step;  // every retried step is carried out by runFileStep itself
  const int failingLocation = state.locationNumber;
  switch (code) {
    case kInputPastEnd:
      state.locationNumber = Location::kSharedScreens;
      corruptFileScreen(state);
      break;
    case kBadFileName:
      state.locationNumber = Location::kSharedScreens;
      invalidNameScreen(state);
      break;
    case kDiskNotReady:
      state.locationNumber = Location::kSharedScreens;
      driveNotReadyScreen(state);
      break;
    case kFileNotFound:
      state.locationNumber = Location::kSharedScreens;
      fileNotFoundScreen(state);
      break;
    default:
      generalErrorScreen(state, code, failingLocation);
  }
  state.locationNumber = failingLocation;
}

void runFileStep(ProgramState& state, FailingStep step, const std::function<void()>& action) {
  for (;;) {
    try {
      action();
      return;
    } catch (const BasicError& error) {
      fileErrorHandler(state, error.code, step);
    }
  }
}

void listFiles(ProgramState& state) {
  Machine& machine = state.machine;
  const DirectoryListing listing = machine.files.list("*.DAT");
  printLine(state, listing.directoryLine);
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    writeCharacters(machine, listingEntry(listing.entries[i]));
    const bool nextFollows = i + 1 < listing.entries.size();
    if (nextFollows && machine.video.cursorColumn + kListingEntryWidth - 1 > kTextColumns) {
      newLine(machine);
    }
  }
  if (!listing.entries.empty()) newLine(machine);
  printNumber(machine, static_cast<float>(listing.freeBytes), PrintEnding::Stay);
  printLine(state, "Bytes free");
}

}  // namespace paceward
