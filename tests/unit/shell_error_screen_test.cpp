// The general error screen and the way out of the program.

#include <gtest/gtest.h>

#include "screen/Graphics.h"
#include "base/ControlFlow.h"
#include "base/GeneralErrorScreen.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

TEST(GeneralErrorScreen, ShowsCodeAndLocationThenEndsInTextMode) {
  struct Case {
    int code;
    int location;
    const char* row5;
  };
  const Case cases[] = {
      // the location starts the second print zone, column 15, with its sign blank
      {11, 5000, " 11            5000 "},
      {6, 370, " 6             370 "},
      {-2, 4940, "-2             4940 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row5);
    ProgramRun run;
    // Starting in a graphics mode gives the closing check for text mode something to prove.
    setDisplayMode(run.machine, DisplayMode::Color16);
    run.state.pointerPresent = false;
    // The wait and the key are queued before the direct call below, which plays them while it
    // runs.
    run.waitUntil(
        [&](const Machine& m, const ProgramState&) {
          // The cell after the text must be empty, so nothing may trail the location: for code 11
          // the text fills columns 1 to 20 and column 21 is checked.
          return showsText(m, 5, 1, c.row5) &&
                 m.video.cell(5, 1 + static_cast<int>(std::string_view(c.row5).size())) == 0 &&
                 showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL") && m.video.cursorRow == 7 &&
                 m.video.cursorColumn == 1;
        },
        "the error screen", 1);
    run.type("x");
    // No case expects -1, so a return without ProgramEnd fails the status check.
    int status = -1;
    try {
      generalErrorScreen(run.state, c.code, c.location);
    } catch (const ProgramEnd& end) {
      status = end.exitStatus;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.machine.video.mode, DisplayMode::Text);
  }
}

TEST(ProgramEnd, HostStopPassesThroughWithTheYearFileClosed) {
  ProgramRun run;
  // HostStop must reach the caller as itself, not be turned into an exit status.
  EXPECT_THROW(runProgram(run.state), HostStop);
  EXPECT_FALSE(run.state.yearFile);
}

}  // namespace
}  // namespace paceward::testing
