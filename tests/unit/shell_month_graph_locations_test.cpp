// Which location number the general error screen reports for a failure in
// each stage of the month graph: the graph's own 2000 while the month is
// typed, the shared picker and closing wait 4940.

#include <gtest/gtest.h>

#include <string>

#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

bool pickerShown(const Machine& m, const ProgramState&) {
  return showsText(m, 7, 23, "MONTH TO BE TABULATED OR GRAPHED");
}
bool monthPromptShown(const Machine& m, const ProgramState&) {
  return showsText(m, 8, 1, "ENTER THE MONTH TO BE GRAPHED (MO) ");
}
bool graphShown(const Machine& m, const ProgramState&) {
  return showsText(m, 25, 50, "TYPE ANY KEY TO CONTINUE") && showsText(m, 23, 1, " 3/87");
}

class MonthGraphLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.machine.files.setDirectory(folder_.path);
    folder_.writeFile("87.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "87.DAT"));
  }
  void toTheYearLoaded() {
    run_.type("x");
    run_.waitUntil(menuShown, "the menu");
    run_.type("G");
    run_.waitUntil(yearPromptShown, "the year prompt");
    run_.type("87\r");
  }
  void failHere() {
    run_.act([](Machine&, ProgramState&) { raiseError(kIllegalFunctionCall); });
  }
  void expectErrorAt(const std::string& locationItem) {
    run_.waitUntil([locationItem](const Machine& m, const ProgramState&) {
      return showsText(m, 5, 1, " 5 ") && showsText(m, 5, 15, locationItem) &&
             showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
    }, "the general error screen at" + locationItem, 3);
    run_.type("x");
    EXPECT_EQ(run_.run(), 0);
  }

  ScratchFolder folder_;
  ProgramRun run_;
};

TEST_F(MonthGraphLocation, TypedMonthIs2000) {
  run_.machine.mouse.installed = false;
  toTheYearLoaded();
  run_.waitUntil(monthPromptShown, "the month prompt");
  failHere();
  expectErrorAt(" 2000 ");
}

TEST_F(MonthGraphLocation, PickerIs4940) {
  toTheYearLoaded();
  run_.waitUntil(pickerShown, "the picker");
  failHere();
  expectErrorAt(" 4940 ");
}

// The wait for a key or click is shared, and reports its own location.
TEST_F(MonthGraphLocation, ClosingWaitIs4940) {
  toTheYearLoaded();
  run_.waitUntil(pickerShown, "the picker");
  run_.type("3");
  run_.waitUntil(graphShown, "the graph");
  failHere();
  expectErrorAt(" 4940 ");
}

}  // namespace
}  // namespace paceward::testing
