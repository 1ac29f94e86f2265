// Which location number the general error screen reports for a failure at
// each stage of run entry and year loading.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "log/YearFileFormat.h"
#include "yearfiles/FileErrorScreens.h"
#include "yearfiles/YearLoading.h"
#include "platform/BasicError.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

class FailureLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.machine.files.setDirectory(folder_.path);
    run_.type("x");
    run_.waitUntil(menuShown, "the menu");
  }

  void writeFile(const std::string& name, const std::string& bytes) {
    folder_.writeFile(name, bytes);
  }
  // Run entry for 87 up to its confirmation screen.
  void enterRunUpToConfirmation() { typeRunFromMenuUpToConfirmation(run_); }
  // The same, confirmed, up to the add-another screen.
  void enterRunUpToAddAnother() {
    enterRunUpToConfirmation();
    run_.type("C");
    run_.waitUntil(addAnotherShown, "the add-another screen");
  }
  void failHere(int code = kIllegalFunctionCall) {
    run_.act([code](Machine&, ProgramState&) { raiseError(code); });
  }
  // The general error screen with this code and location, then the end.
  void expectErrorScreen(const std::string& codeItem, const std::string& locationItem) {
    run_.waitUntil(
        [codeItem, locationItem](const Machine& m, const ProgramState&) {
          return showsText(m, 5, 1, codeItem) && showsText(m, 5, 15, locationItem) &&
                 showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
        },
        "the general error screen with " + codeItem + "and" + locationItem, 3);
    run_.type("x");
    EXPECT_EQ(run_.run(), 0);
  }

  ScratchFolder folder_;
  ProgramRun run_;
};

TEST_F(FailureLocation, RunEntryFormIs370) {
  typeFromMenuUpToKindPrompt(run_);
  failHere();
  expectErrorScreen(" 5 ", " 370 ");
}

TEST_F(FailureLocation, ConfirmationChoiceIs920) {
  enterRunUpToConfirmation();
  failHere();
  expectErrorScreen(" 5 ", " 920 ");
}

TEST_F(FailureLocation, WritingTheLineIs920) {
  writeFile("87.DAT", "");  // open for appending from the start of entry
  enterRunUpToConfirmation();
  // A year file that cannot take the line: the write fails with bad file
  // number (54, bad file mode, has a screen of its own: a year file that
  // cannot be read).
  run_.act([](Machine&, ProgramState& s) { s.yearFile->close(); });
  run_.type("C");
  expectErrorScreen(" 52 ", " 920 ");
}

TEST_F(FailureLocation, AddAnotherChoiceIs920AndTheNextFormIs370Again) {
  enterRunUpToAddAnother();
  run_.type("A");
  run_.waitUntil(kindPromptShown, "the next form");
  failHere();
  expectErrorScreen(" 5 ", " 370 ");
}

TEST_F(FailureLocation, AddAnotherChoiceIs920) {
  enterRunUpToAddAnother();
  failHere();
  expectErrorScreen(" 5 ", " 920 ");
}

TEST_F(FailureLocation, YearPromptIs4940) {
  run_.type("Y");
  run_.waitUntil(yearPromptShown, "the year prompt");
  failHere();
  expectErrorScreen(" 5 ", " 4940 ");
}

TEST_F(FailureLocation, CorruptFileScreenIs4940) {
  writeFile("88.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "88.DAT") + "\r\n");
  run_.type("Y");
  run_.waitUntil(yearPromptShown, "the year prompt");
  run_.type("88\r");
  run_.waitUntil(
      [](const Machine& m, const ProgramState&) {
        return showsText(m, 10, 1, "** ERROR - Data file corrupt");
      },
      "the corrupt file screen");
  failHere();
  expectErrorScreen(" 5 ", " 4940 ");
}

// A view that loads the year first and then fails must report its own number,
// not the load's.
TEST(YearLoadingLocation, ANormalLoadGivesTheCallersLocationBack) {
  const ScratchFolder folder;
  folder.writeFile("88.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "88.DAT"));

  ProgramRun run;
  run.machine.files.setDirectory(folder.path);
  run.state.handler.activeHandler = ActiveHandler::GeneralErrorScreen;
  for (int caller : {3000, 2000, 4000}) {
    SCOPED_TRACE(caller);
    run.state.handler.locationNumber = caller;
    run.type("88\r");
    loadYearFile(run.state);
    EXPECT_EQ(run.state.log.logEnd, 2);
    EXPECT_EQ(run.state.handler.locationNumber, caller);
    EXPECT_EQ(run.state.handler.activeHandler, ActiveHandler::GeneralErrorScreen);
  }
}

}  // namespace
}  // namespace paceward::testing
