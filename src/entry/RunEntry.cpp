// Run entry: the year opened for appending, the form, the confirmation, the line written.

#include "entry/RunEntry.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/ChoiceBar.h"
#include "base/ControlFlow.h"
#include "base/Location.h"
#include "entry/RunChecks.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "screen/Graphics.h"
#include "screen/Keyboard.h"
#include "screen/LineInput.h"
#include "screen/NumberPrinting.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"
#include "yearfiles/ErrorRouting.h"
#include "yearfiles/FileErrorScreens.h"

namespace paceward {

namespace {

constexpr std::int16_t kFirstChoiceBarY = 112;   // row 15
constexpr std::int16_t kSecondChoiceBarY = 120;  // row 16
constexpr std::int16_t kThirdChoiceBarY = 128;   // row 17

enum class Confirmation { Correct, Incorrect, Cancel };
enum class AfterWriting { AnotherEntry, BackToMenu };

void askForRun(ProgramState& state) {
  Machine& machine = state.machine;
  RunLine& run = state.typedRun;
  clearScreen(machine);
  // No file yet: the year is named before its first run makes one, so that a
  // mistyped year is seen before anything is written.
  if (!state.yearFile) {
    printTextAt(machine, 5, 1, "NEW YEAR: " + state.yearFileName, PrintEnding::NewLine);
  }
  moveCursor(machine, 8, 1);
  run.kind = inputText(machine, "ENTER `T' FOR TRAINING RUN, `R' FOR RACE ", QuestionMark::No);
  if (run.kind == "t") run.kind = "T";
  if (run.kind == "r") run.kind = "R";
  run.month = inputReal(machine, "ENTER MONTH (MO) ", QuestionMark::No);
  run.day = inputInteger(machine, "ENTER DAY (DA) ", QuestionMark::No);
  run.miles = inputReal(machine, "MILES RUN ", QuestionMark::Yes);
  run.minutes = inputReal(machine, "TIME IN MINUTES ", QuestionMark::Yes);
  run.seconds = inputReal(machine, "SECONDS ", QuestionMark::Yes);
}

void showTypedRun(ProgramState& state) {
  Machine& machine = state.machine;
  const RunLine& run = state.typedRun;
  clearScreen(machine);
  printTextAt(machine, 4, 24, "RUN TYPE:", PrintEnding::NewLine);
  const std::string_view kindName = run.kind == RunKind::kTraining ? "TRAINING RUN"
                                    : run.kind == RunKind::kRace   ? "RACE"
                                                                   : "UNKNOWN RUN CODE, REDO";
  printTextAt(machine, 4, 34, kindName, PrintEnding::NewLine);

  printTextAt(machine, 5, 28, "DATE:", PrintEnding::NewLine);
  moveCursor(machine, 5, 34);
  printFormatted(machine, "##/##/", {run.month, run.day}, PrintEnding::Stay);
  printText(machine, state.yearText, PrintEnding::NewLine);

  printTextAt(machine, 6, 23, "MILES RUN:", PrintEnding::Stay);
  printNumber(machine, run.miles, PrintEnding::NewLine);

  printTextAt(machine, 7, 28, "TIME:", PrintEnding::NewLine);
  moveCursor(machine, 7, 34);
  printFormatted(machine, "###:##", {run.minutes, run.seconds}, PrintEnding::NewLine);
}

Confirmation confirmRun(ProgramState& state) {
  // A run no view could show (no pace, a day that is not in the year, a kind
  // no table knows) is only redone or cancelled, never written.
  const std::optional<RunRefusal> refusal =
      refusalOf(state.typedRun, yearOfYearFile(state.yearFileName));
  moveCursor(state.machine, 15, 1);
  if (refusal) {
    printText(state.machine, refusalLine(*refusal), PrintEnding::NewLine);
  } else {
    printText(state.machine, "           IF CORRECT,                                     TYPE `C'",
              PrintEnding::NewLine);
  }
  printText(state.machine, "           IF INCORRECT,                                   TYPE `I'",
            PrintEnding::NewLine);
  printText(state.machine, "           TO CANCEL ENTRY AND RETURN TO MAIN MENU,        TYPE `R'",
            PrintEnding::NewLine);
  static constexpr std::array<BarChoice, 3> kChoices{
      {{'C', kFirstChoiceBarY}, {'I', kSecondChoiceBarY}, {'R', kThirdChoiceBarY}}};
  static constexpr std::array<Confirmation, 3> kOutcomes{
      Confirmation::Correct, Confirmation::Incorrect, Confirmation::Cancel};
  // Without C the bar starts on the redo row; only the rows offered take a click.
  const std::size_t first = refusal ? 1 : 0;
  placeBar(state, kChoices[first].barY);
  // Unlike the menu, these screens move the bar without touching the pointer.
  const std::span<const BarChoice> offered = std::span(kChoices).subspan(first);
  return kOutcomes[first + chooseWithBar(state, offered, BarPointer::Untouched)];
}

void writeTypedRun(ProgramState& state) {
  // A new year's file is made by its first run, and a retry (C on the
  // drive-not-ready screen) opens the year file again by its name: the file
  // or its drive that went away is back only under the name, never under the
  // open file that failed.
  bool reopen = !state.yearFile;
  runFileStep(state, [&state, &reopen] {
    if (reopen) {
      try {
        state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Append);
      } catch (const BasicError& error) {
        // The name was taken before the form: it is no bad name now, and
        // asking for another would send the run to another year.
        if (error.code == kBadFileName) raiseError(kDiskNotReady);
        throw;
      }
    }
    reopen = true;
    writeRunLine(*state.yearFile, state.typedRun, state.yearFileName);
  });
}

AfterWriting askAddAnother(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 15, 1);
  printText(state.machine, "                     TO ADD ANOTHER ENTRY,        TYPE `A'",
            PrintEnding::NewLine);
  printText(state.machine, "                     TO RETURN TO MAIN MENU,      TYPE `R'",
            PrintEnding::NewLine);
  placeBar(state, kFirstChoiceBarY);
  static constexpr std::array<BarChoice, 2> kChoices{
      {{'A', kFirstChoiceBarY}, {'R', kSecondChoiceBarY}}};
  static constexpr std::array<AfterWriting, 2> kOutcomes{AfterWriting::AnotherEntry,
                                                         AfterWriting::BackToMenu};
  return kOutcomes[chooseWithBar(state, kChoices, BarPointer::Untouched)];
}

// Asks the year and opens its file for appending when it has one; a new
// year's file is made only when its first run is confirmed. A bad name is
// asked for again, like any other opening of the year.
void openYearForAppending(ProgramState& state) {
  state.yearFile.reset();
  state.yearFileName = askYearFileName(state);
  runFileStep(state, [&state] {
    FileSystem& files = state.machine.files;
    if (!isValidDosFileName(state.yearFileName)) raiseError(kBadFileName);
    // Anything under the name (a file, or what cannot be one) is opened as
    // it always was, and meets the same screens.
    if (!files.list(state.yearFileName).entries.empty()) {
      state.yearFile = files.open(state.yearFileName, OpenMode::Append);
    }
  });
}

// The form, the typed run and its choices, until the runner goes back to the
// menu. The year file is open for appending, or a new year's is still to be
// made by its first run.
void runEntryForm(ProgramState& state) {
  for (;;) {
    ScreenScope form(state, Location::kMenuAndEntry);
    askForRun(state);
    showTypedRun(state);
    ScreenScope choices(state, Location::kEntryChoices);
    const Confirmation confirmation = confirmRun(state);
    if (confirmation == Confirmation::Incorrect) continue;
    if (confirmation == Confirmation::Cancel) break;
    writeTypedRun(state);
    if (askAddAnother(state) == AfterWriting::BackToMenu) break;
  }
  // The file now holds runs the log lacks: the next view loads it again.
  state.log.logEnd = 0;
  state.choiceBar.barY = 80;
}

}  // namespace

void addRuns(ProgramState& state) {
  ScreenScope scope(state, Location::kMenuAndEntry, ActiveHandler::FileErrorHandler);
  YearFileCloser closer{state};
  clearScreen(state.machine);
  openYearForAppending(state);
  runEntryForm(state);
}

void startNewYear(ProgramState& state) {
  ScreenScope scope(state, Location::kMenuAndEntry, ActiveHandler::FileErrorHandler);
  YearFileCloser closer{state};
  openYearForAppending(state);
  runEntryForm(state);
}

}  // namespace paceward
