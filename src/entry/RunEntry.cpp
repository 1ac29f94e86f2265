#include "entry/RunEntry.h"

#include <string>
#include <string_view>

#include "log/YearFileFormat.h"
#include "log/YearFiles.h"
#include "screen/Graphics.h"
#include "screen/LineInput.h"
#include "screen/NumberFormat.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"
#include "shell/ControlFlow.h"
#include "shell/MainMenu.h"

namespace paceward {

namespace {

constexpr std::int16_t kFirstChoiceBarY = 112;  // row 15
constexpr std::int16_t kSecondChoiceBarY = 120;  // row 16
constexpr std::int16_t kThirdChoiceBarY = 128;   // row 17

enum class Confirmation { Correct, Incorrect, Cancel };
enum class AfterWriting { AnotherEntry, BackToMenu };

void printAt(ProgramState& state, int row, int column, std::string_view text, PrintEnding ending) {
  moveCursor(state.machine, row, column);
  printText(state.machine, text, ending);
}

void placeBarOnFirstChoice(ProgramState& state) {
  if (state.pointerPresent != -1) return;
  state.choiceBar.barY = kFirstChoiceBarY;
  state.choiceBar.previousBarY = kFirstChoiceBarY;
  xorImage(state.machine, Point{ChoiceBar::kLeft, kFirstChoiceBarY}, state.choiceBar.barImage);
}

// One pass of a choice loop: the key (upper-cased) and whether the left
// button alone is down; the bar follows the pointer's row on the way.
struct ChoicePass {
  std::string key;
  bool leftClick = false;
};

template <typename RowForY>
ChoicePass readChoicePass(ProgramState& state, RowForY rowForY) {
  ChoicePass pass;
  pass.key = upperCase(pollKey(state.machine));
  if (state.pointerPresent == -1) {
    pointerRead(state.machine, state.pointerState);
    ChoiceBar& bar = state.choiceBar;
    bar.barY = rowForY(state.pointerState.y);
    // Unlike the menu, these screens move the bar without touching the pointer.
    if (bar.barY != bar.previousBarY) moveChoiceBar(state);
    pass.leftClick = state.pointerState.buttons == 1;
  }
  return pass;
}

void askForRun(ProgramState& state) {
  Machine& machine = state.machine;
  TypedRun& run = state.typedRun;
  clearScreen(machine);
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
  const TypedRun& run = state.typedRun;
  clearScreen(machine);
  printAt(state, 4, 24, "RUN TYPE:", PrintEnding::NewLine);
  const std::string_view kindName = run.kind == RunKind::kTraining ? "TRAINING RUN"
                                    : run.kind == RunKind::kRace   ? "RACE"
                                                                   : "UNKNOWN RUN CODE, REDO";
  printAt(state, 4, 34, kindName, PrintEnding::NewLine);

  printAt(state, 5, 28, "DATE:", PrintEnding::NewLine);
  moveCursor(machine, 5, 34);
  printFormatted(machine, "##/##/", {run.month, run.day}, PrintEnding::Stay);
  printText(machine, state.yearText, PrintEnding::NewLine);

  printAt(state, 6, 23, "MILES RUN:", PrintEnding::Stay);
  printNumber(machine, run.miles, PrintEnding::NewLine);

  printAt(state, 7, 28, "TIME:", PrintEnding::NewLine);
  moveCursor(machine, 7, 34);
  printFormatted(machine, "###:##", {run.minutes, run.seconds}, PrintEnding::NewLine);
}

Confirmation confirmRun(ProgramState& state) {
  state.locationNumber = Location::kEntryChoices;
  moveCursor(state.machine, 15, 1);
  printText(state.machine,
            "           IF CORRECT,                                     TYPE `C'",
            PrintEnding::NewLine);
  printText(state.machine,
            "           IF INCORRECT,                                   TYPE `I'",
            PrintEnding::NewLine);
  printText(state.machine,
            "           TO CANCEL ENTRY AND RETURN TO MAIN MENU,        TYPE `R'",
            PrintEnding::NewLine);
  placeBarOnFirstChoice(state);
  const auto rowForY = [](std::int16_t y) {
    if (y < 120) return kFirstChoiceBarY;
    if (y < 128) return kSecondChoiceBarY;
    return kThirdChoiceBarY;
  };
  for (;;) {
    const ChoicePass pass = readChoicePass(state, rowForY);
    const std::int16_t barY = state.choiceBar.barY;
    if (pass.key == "C" || (barY == kFirstChoiceBarY && pass.leftClick)) return Confirmation::Correct;
    if (pass.key == "I" || (barY == kSecondChoiceBarY && pass.leftClick)) return Confirmation::Incorrect;
    if (pass.key == "R" || (barY == kThirdChoiceBarY && pass.leftClick)) return Confirmation::Cancel;
    state.choiceBar.previousBarY = barY;
  }
}

void writeTypedRun(ProgramState& state) {
  bool retried = false;
  runFileStep(state, FailingStep::WriteLine, [&state, &retried] {
    // A retry (C on the drive-not-ready screen) opens the year file again by
    // its name: the file or its drive that went away is back only under the
    // name, never under the open file that failed.
    if (retried) state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Append);
    retried = true;
    const TypedRun& run = state.typedRun;
    writeRunLine(*state.yearFile, run.kind, run.month, run.day, state.yearFileName, run.miles,
                 run.minutes, run.seconds);
  });
}

AfterWriting askAddAnother(ProgramState& state) {
  clearScreen(state.machine);
  moveCursor(state.machine, 15, 1);
  printText(state.machine, "                     TO ADD ANOTHER ENTRY,        TYPE `A'",
            PrintEnding::NewLine);
  printText(state.machine, "                     TO RETURN TO MAIN MENU,      TYPE `R'",
            PrintEnding::NewLine);
  placeBarOnFirstChoice(state);
  const auto rowForY = [](std::int16_t y) { return y < 120 ? kFirstChoiceBarY : kSecondChoiceBarY; };
  for (;;) {
    const ChoicePass pass = readChoicePass(state, rowForY);
    const std::int16_t barY = state.choiceBar.barY;
    if (pass.key == "A" || (barY == kFirstChoiceBarY && pass.leftClick)) return AfterWriting::AnotherEntry;
    if (pass.key == "R" || (barY == kSecondChoiceBarY && pass.leftClick)) return AfterWriting::BackToMenu;
    state.choiceBar.previousBarY = barY;
  }
}

void endRunEntry(ProgramState& state) {
  state.yearFile.reset();
  // The file now holds runs the log lacks: the next view loads it again.
  state.log.logEnd = 0;
  state.choiceBar.barY = 80;
  state.activeHandler = ActiveHandler::GeneralErrorScreen;
}

}  // namespace

void addRuns(ProgramState& state) {
  YearFileCloser closer{state};
  state.activeHandler = ActiveHandler::FileErrorHandler;
  clearScreen(state.machine);
  state.yearFileName = askYearFileName(state);
  state.locationNumber = Location::kMenuAndEntry;
  runFileStep(state, FailingStep::OpenForAppending, [&state] {
    state.yearFile = state.machine.files.open(state.yearFileName, OpenMode::Append);
  });
  runEntryForm(state);
}

void runEntryForm(ProgramState& state) {
  for (;;) {
    state.locationNumber = Location::kMenuAndEntry;
    askForRun(state);
    showTypedRun(state);
    const Confirmation confirmation = confirmRun(state);
    if (confirmation == Confirmation::Incorrect) continue;
    if (confirmation == Confirmation::Cancel) break;
    writeTypedRun(state);
    if (askAddAnother(state) == AfterWriting::BackToMenu) break;
  }
  endRunEntry(state);
}

}  // namespace paceward
