// Which screen a failure reaches, decided by the handler in charge where it
// arose: the file error screens only while a load or run entry runs, the
// general error screen elsewhere, and the interpreter's own stop when the
// general error screen itself fails.

#include <gtest/gtest.h>

#include <string>

#include "platform/BasicError.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

void failHere(ProgramRun& run, int code) {
  run.act([code](Machine&, ProgramState&) { raiseError(code); });
}

bool generalErrorScreenShows(const Machine& m, const std::string& code,
                             const std::string& location) {
  return showsText(m, 5, 1, code) && showsText(m, 5, 15, location) &&
         showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
}

// The general error screen with this code and location; a key, then the end.
void expectGeneralErrorScreen(ProgramRun& run, int code, const std::string& location) {
  const std::string codeItem = " " + std::to_string(code) + " ";
  run.waitUntil(
      [codeItem, location](const Machine& m, const ProgramState&) {
        return generalErrorScreenShows(m, codeItem, location);
      },
      "the general error screen with" + codeItem + "and " + location, 3);
  run.type("x");
  EXPECT_EQ(run.run(), 0);
}

class ErrorRouting : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    run_.machine.files.setDirectory(folder_.path);
    run_.type("x");
    run_.waitUntil(menuShown, "the menu");
  }

  // Y and a year whose file ends inside a record: the corrupt file screen.
  void loadUpToTheCorruptFileScreen() {
    folder_.writeFile("88.DAT", "T, 3  5 88 5  40  0 \r\nR, 10  4");
    run_.type("Y");
    run_.waitUntil(yearPromptShown, "the year prompt");
    run_.type("88\r");
    run_.waitUntil(
        [](const Machine& m, const ProgramState&) {
          return showsText(m, 10, 1, "** ERROR - Data file corrupt");
        },
        "the corrupt file screen");
  }

  ScratchFolder folder_;
  ProgramRun run_;
};

// The codes the file error handler has screens for.
INSTANTIATE_TEST_SUITE_P(FileCodes, ErrorRouting,
                         ::testing::Values(kFileNotFound, kInputPastEnd, kBadFileName,
                                           kDiskNotReady),
                         [](const auto& row) { return "Code" + std::to_string(row.param); });

// Outside a load or run entry the general error screen is in charge, whatever the code.
TEST_P(ErrorRouting, AFileCodeInTheMenuEndsOnTheGeneralErrorScreen) {
  failHere(run_, GetParam());
  expectGeneralErrorScreen(run_, GetParam(), " 370 ");
}

// The file error handler's own screens fail to the general error screen,
// which reports them as the shared screens.
TEST_P(ErrorRouting, AFileCodeOnAFileErrorScreenEndsOnTheGeneralErrorScreen) {
  loadUpToTheCorruptFileScreen();
  failHere(run_, GetParam());
  expectGeneralErrorScreen(run_, GetParam(), " 4940 ");
}

// A load left for the menu gives the menu its handler back: a failure there
// is the general error screen's again, not the file error handler's.
TEST_P(ErrorRouting, AfterALoadLeftForTheMenuTheGeneralErrorScreenIsInChargeAgain) {
  loadUpToTheCorruptFileScreen();
  run_.type("C");
  run_.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return showsText(m, 8, 23, "Ready to access data from 1988.DAT");
      },
      "the menu with the year");
  failHere(run_, GetParam());
  expectGeneralErrorScreen(run_, GetParam(), " 370 ");
}

// While run entry runs the file error handler is in charge even between its
// file steps: input past the end there is the corrupt-file screen, whose C
// goes to the menu; the drive-not-ready screen's C has no step to carry out
// again, so the failure ends on the general error screen.
TEST(ErrorRoutingInRunEntry, AFileCodeAtTheKindPromptIsTheFileErrorHandlers) {
  struct Case {
    int code;
    const char* screen;
    bool menuAfterC;
  };
  for (const Case& c : {Case{kInputPastEnd, "** ERROR - Data file corrupt", true},
                        Case{kDiskNotReady, "** ERROR - Disk drive not ready", false}}) {
    SCOPED_TRACE(c.code);
    ScratchFolder folder;
    ProgramRun run;
    run.machine.files.setDirectory(folder.path);
    run.type("x");
    run.waitUntil(menuShown, "the menu");
    typeFromMenuUpToKindPrompt(run);
    failHere(run, c.code);
    run.waitUntil(
        [&c](const Machine& m, const ProgramState&) { return showsText(m, 10, 1, c.screen); },
        c.screen, 3);
    run.type("C");
    if (c.menuAfterC) {
      run.waitUntil(menuShown, "the menu");
      run.type("E");
      EXPECT_EQ(run.run(), 0);
    } else {
      expectGeneralErrorScreen(run, c.code, " 370 ");
    }
  }
}

// A failure of the general error screen itself has no handler left: the
// interpreter's message, and a status that says the program failed.
TEST(ErrorRoutingWithoutHandler, AFailureOfTheGeneralErrorScreenStopsWithTheInterpretersMessage) {
  ProgramRun run;
  run.type("x");
  run.waitUntil(menuShown, "the menu");
  failHere(run, kDivisionByZero);
  run.waitUntil([](const Machine& m,
                   const ProgramState&) { return generalErrorScreenShows(m, " 11 ", " 370 "); },
                "the general error screen", 3);
  failHere(run, kFileNotFound);
  EXPECT_EQ(run.run(), 1);
  EXPECT_TRUE(showsText(run.machine, 8, 1, "File not found"));
}

}  // namespace
}  // namespace paceward::testing
