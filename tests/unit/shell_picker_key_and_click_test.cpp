// The month picker when a month key and a click come in the same pass: the
// lower of the two months wins, also after the key 1 and its window.

#include <gtest/gtest.h>

#include <string>

#include "log/YearFileFormat.h"
#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

bool pickerShown(const Machine& m, const ProgramState&) {
  return showsText(m, 7, 23, "MONTH TO BE TABULATED OR GRAPHED");
}

TEST(PickerKeyAndClick, TheLowerMonthWins) {
  struct Case {
    const char* key;
    int pointerX;  // the box the click takes: 250 May, 450 December
    int month;
  };
  const Case cases[] = {{"3", 250, 3}, {"7", 250, 5}, {"1", 450, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key + " with a click at x " + std::to_string(c.pointerX));
    ScratchFolder folder;
    folder.writeFile("87.DAT", runLineBytes({"T", 3, 5, 5, 40, 0}, "87.DAT"));
    ProgramRun run;
    run.machine.files.setDirectory(folder.path);
    run.type("x");
    run.waitUntil(menuShown, "the menu");
    run.type("T");
    run.waitUntil(yearPromptShown, "the year prompt");
    run.type("87\r");
    run.waitUntil(pickerShown, "the picker");
    run.typeWithMouse(c.key, c.pointerX, 100, 1);
    // The key 1 holds the picker for its 2-second window.
    run.act([](Machine&, ProgramState&) {});
    run.act([&run](Machine&, ProgramState&) { run.host.clock += 300; });
    run.waitUntil(
        [month = c.month](const Machine& m, const ProgramState& s) {
          return s.selectedMonth == month && showsText(m, 25, 50, "TYPE ANY KEY TO CONTINUE");
        },
        "the table of month " + std::to_string(c.month));
    EXPECT_EQ(run.run(), std::nullopt);
  }
}

}  // namespace
}  // namespace paceward::testing
