#pragma once
// The program's transfers of control, and the error screens that take them.

#include <functional>

#include "shell/ProgramState.h"

namespace paceward {

// Ends the program with this status; caught only by runProgram.
struct ProgramEnd {
  int exitStatus = 0;
};

// Abandons what is running and draws the main menu again; caught by the menu loop.
struct BackToMainMenu {};

// Location numbers the general error screen shows.
namespace Location {
inline constexpr int kMenuAndEntry = 370;
inline constexpr int kEntryChoices = 920;
inline constexpr int kMonthGraph = 2000;
inline constexpr int kMonthGraphClosing = 1810;
inline constexpr int kMonthTable = 3000;
inline constexpr int kYearGraph = 4000;
inline constexpr int kRaceTableAndLoading = 5000;
inline constexpr int kCoaching = 6000;
inline constexpr int kSharedScreens = 4940;
}  // namespace Location

// Back to the text mode, then exit status 0. Does not return.
[[noreturn]] void endProgram(ProgramState& state);
// Returns when a key was pressed (it is dropped) or the left button alone is down.
void waitForKeyOrClick(ProgramState& state);
// The last screen of every unexpected failure: code, location, wait, end.
[[noreturn]] void generalErrorScreen(ProgramState& state, int code, int location);

// The file steps the fileErrorHandler can carry out again.
enum class FailingStep { OpenForReading, OpenForAppending, ReadRecord, WriteLine };

// Runs one file step with the fileErrorHandler in charge of 62, 64, 71 and 53:
// the step is carried out again, or control leaves through BackToMainMenu or
// ProgramEnd. Every other code goes on to the general error screen.
void runFileStep(ProgramState& state, FailingStep step, const std::function<void()>& action);

}  // namespace paceward
