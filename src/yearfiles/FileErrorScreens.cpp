// The year prompt, the file error handler's screens and the listing of year files.

#include "yearfiles/FileErrorScreens.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/ControlFlow.h"
#include "base/GeneralErrorScreen.h"
#include "base/Location.h"
#include "platform/BasicError.h"
#include "platform/ExitStatus.h"
#include "platform/Keys.h"
#include "screen/Keyboard.h"
#include "screen/LineInput.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"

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
    if (key == "Q") throw ProgramEnd{kExitOk};
  }
}

// The message of a load that stops early, then C keeps the runs read so far
// (logEnd counts them) and goes to the menu; Q ends the program.
[[noreturn]] void stopLoadScreen(ProgramState& state,
                                 std::initializer_list<std::string_view> lines) {
  clearScreen(state.machine);
  moveCursor(state.machine, 10, 1);
  for (const std::string_view line : lines) printLine(state, line);
  continueOrQuit(state);
  throw BackToMainMenu{};
}

[[noreturn]] void corruptFileScreen(ProgramState& state) {
  stopLoadScreen(state, {"** ERROR - Data file corrupt", "Data entered incorrectly",
                         "Press C to continue, Q to quit."});
}

}  // namespace

void fileTooLargeScreen(ProgramState& state) {
  // Like the file error handler's screens, its failures end on the general error screen.
  ScreenScope scope(state, Location::kSharedScreens, ActiveHandler::GeneralErrorScreen);
  const std::string loaded =
      "Only the first " + std::to_string(state.log.logCapacity) + " runs are loaded";
  stopLoadScreen(state,
                 {"** ERROR - Data file too large", loaded, "Press C to continue, Q to quit."});
}

namespace {

// A year file that may be written but not read: nothing was written to it,
// and C goes back to the menu.
[[noreturn]] void unreadableFileScreen(ProgramState& state) {
  stopLoadScreen(state, {"** ERROR - Data file cannot be read", "No runs are added to it",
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
  // A mistyped year, or a look for a year that is not there, need not
  // become a new year or another prompt.
  printLine(state, "Press Esc to return to the menu.");
  for (;;) {
    const std::string key = nextKeyUpper(state);
    if (key == "N") throw StartNewYear{};
    if (key == std::string(1, static_cast<char>(character::Escape))) throw BackToLoadedYear{};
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
  ScreenScope scope(state, Location::kSharedScreens);
  clearScreen(state.machine);
  moveCursor(state.machine, 8, 1);
  do {
    state.yearText = inputText(
        state.machine, "Enter the last two digits of the year of new data (YR) ", QuestionMark::No);
  } while (state.yearText.empty());
  return state.yearText + ".DAT";
}

void fileErrorHandler(ProgramState& state, int code, int failingLocation) {
  // A failure of these screens themselves ends on the general error screen.
  ScreenScope scope(state, Location::kSharedScreens, ActiveHandler::GeneralErrorScreen);
  switch (code) {
    case kInputPastEnd: corruptFileScreen(state); break;
    case kBadFileName: invalidNameScreen(state); break;
    case kDiskNotReady: driveNotReadyScreen(state); break;
    case kFileNotFound: fileNotFoundScreen(state); break;
    case kBadFileMode: unreadableFileScreen(state); break;
    default: generalErrorScreen(state, code, failingLocation);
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
