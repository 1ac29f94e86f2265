// Which location number the general error screen reports for a failure in
// each stage of the month views: the graph's own 2000 while the month is
// typed, the table's own 3000, and the shared picker, run row and closing
// wait 4940.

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
bool tableShown(const Machine& m, const ProgramState&) {
  return showsText(m, 25, 50, "TYPE ANY KEY TO CONTINUE");
}

// A program on a year of one run, taken from the menu into one month view.
class MonthViewLocation : public ::testing::Test {
 protected:
  explicit MonthViewLocation(char menuChoice) : menuChoice_(menuChoice) {}
  void SetUp() override {
    run_.machine.files.setDirectory(folder_.path);
    folder_.writeFile("87.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "87.DAT"));
  }
  void toTheYearLoaded() {
    run_.type("x");
    run_.waitUntil(menuShown, "the menu");
    run_.type(std::string(1, menuChoice_));
    run_.waitUntil(yearPromptShown, "the year prompt");
    run_.type("87\r");
  }
  void failHere() {
    run_.act([](Machine&, ProgramState&) { raiseError(kIllegalFunctionCall); });
  }
  void expectErrorAt(const std::string& locationItem) {
    run_.waitUntil(
        [locationItem](const Machine& m, const ProgramState&) {
          return showsText(m, 5, 1, " 5 ") && showsText(m, 5, 15, locationItem) &&
                 showsText(m, 6, 1, "ERROR IN OPERATION, READ MANUAL");
        },
        "the general error screen at" + locationItem, 3);
    run_.type("x");
    EXPECT_EQ(run_.run(), 0);
  }

  char menuChoice_;
  ScratchFolder folder_;
  ProgramRun run_;
};

class MonthGraphLocation : public MonthViewLocation {
 protected:
  MonthGraphLocation() : MonthViewLocation('G') {}
};

class MonthTableLocation : public MonthViewLocation {
 protected:
  MonthTableLocation() : MonthViewLocation('T') {}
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

TEST_F(MonthTableLocation, PickerIs4940) {
  toTheYearLoaded();
  run_.waitUntil(pickerShown, "the picker");
  failHere();
  expectErrorAt(" 4940 ");
}

TEST_F(MonthTableLocation, TypedMonthIs3000) {
  run_.machine.mouse.installed = false;
  toTheYearLoaded();
  run_.waitUntil(monthPromptShown, "the month prompt");
  failHere();
  expectErrorAt(" 3000 ");
}

TEST_F(MonthTableLocation, ClosingWaitIs4940) {
  toTheYearLoaded();
  run_.waitUntil(pickerShown, "the picker");
  run_.type("3");
  run_.waitUntil(tableShown, "the table");
  failHere();
  expectErrorAt(" 4940 ");
}

// Colours claimed in the two-colour mode make the first colour setting fail:
// in a run row it is the shared 4940, in the totals of a month without runs
// the table's 3000.
TEST_F(MonthTableLocation, RunRowIs4940AndTotalsAre3000) {
  for (const char* month : {"3\r", "4\r"}) {
    ProgramRun run;
    run.machine.files.setDirectory(folder_.path);
    run.machine.adapter = Adapter::Cga;
    run.machine.mouse.installed = false;
    run.type("x");
    run.waitUntil(menuShown, "the menu");
    run.type("T");
    run.waitUntil(yearPromptShown, "the year prompt");
    run.type("87\r");
    run.waitUntil(monthPromptShown, "the month prompt");
    run.act([](Machine&, ProgramState& s) { s.colorMode = ColorMode::SixteenColors; });
    run.type(month);
    const std::string location = month[0] == '3' ? " 4940 " : " 3000 ";
    run.waitUntil(
        [location](const Machine& m, const ProgramState&) {
          return showsText(m, 5, 1, " 5 ") && showsText(m, 5, 15, location);
        },
        "the general error screen at" + location, 3);
    run.type("x");
    EXPECT_EQ(run.run(), 0) << month;
  }
}

}  // namespace
}  // namespace paceward::testing
