#pragma once
// The program's transfers of control. Each is an exception caught in one
// place, so that leaving a screen unwinds it and closes what it opened.

#include "base/ProgramState.h"
#include "platform/ControlTransfer.h"

namespace paceward {

// Ends the program with this status; caught only by runProgram.
struct ProgramEnd : ControlTransfer {
  explicit ProgramEnd(int status) : exitStatus(status) {}
  int exitStatus = 0;
};

// Abandons what is running and draws the main menu again; caught by the menu loop.
struct BackToMainMenu : ControlTransfer {};

// Gives up asking for a year: back to the main menu with the year that was
// loaded before, if any. The load that asked puts that year's names back;
// caught by the menu loop as any BackToMainMenu.
struct BackToLoadedYear : BackToMainMenu {};

// Abandons what is running for the new-year road (a year asked for, its file
// created, run entry), then the main menu; caught by the menu loop.
struct StartNewYear : ControlTransfer {};

// Back to the text mode, then exit status 0. Does not return.
[[noreturn]] void endProgram(ProgramState& state);

}  // namespace paceward
