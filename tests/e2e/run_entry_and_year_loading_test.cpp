// Run entry and year loading driven through the headless host.

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptRun.h"
#include "../CaseNames.h"
#include "../MenuOnScreen.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;

// Builds keyboard and pointer scripts line by line, plays them in a prepared folder and judges the
// program by its exit status, its screens and the files it leaves. The helpers append lines in the
// order in which the program asks, play runs the whole script, and only then can textShot,
// fromColumn and barRow read what the shots captured. A shot line takes the screen as it is at
// that point of the script, so it must stand before the key that leaves the screen. Files are
// looked at only after the script has ended, so those checks see the final state.
constexpr const char* kWorkedExampleLine = "T, 3  15 87 5.2  40  30 \r\n";
// The exit status when the script runs out while the program still waits for input. A program that
// ends by itself gives 0, as the test of Q on the corrupt-file screen expects.
constexpr int kScriptUsedUp = 2;
// The blank at the end belongs to the prompt, which is 55 characters long with it.
constexpr const char* kYearPrompt = "Enter the last two digits of the year of new data (YR) ";

// From the title screen to the main menu.
std::vector<std::string> toMenu() { return {"key Space"}; }

// Script lines that type a value and Enter.
void typeLine(std::vector<std::string>& script, const std::string& text) {
  script.push_back("type " + text);
  script.push_back("key Enter");
}

void typeRun(std::vector<std::string>& script, const std::string& kind, const std::string& month,
             const std::string& day, const std::string& miles, const std::string& minutes,
             const std::string& seconds) {
  // The order is that of the six prompts. The year is not among them, because it was typed before
  // the first run and holds for the runs that follow.
  for (const auto& value : {kind, month, day, miles, minutes, seconds}) {
    // An empty value answers its prompt with Enter alone. This is how a run without a type is
    // entered, which is stored with nothing before its first comma.
    if (value.empty()) {
      script.push_back("key Enter");
    } else {
      typeLine(script, value);
    }
  }
}

// From the title screen through a menu choice to the year typed at its prompt.
std::vector<std::string> toYear(const std::string& menuChoice, const std::string& year) {
  auto script = toMenu();
  // The menu takes a single key, so no Enter follows it; the year does need one, which typeLine
  // adds.
  script.push_back("type " + menuChoice);
  typeLine(script, year);
  return script;
}

// The worked example: a training run of 5.2 miles in 40:30 on 3/15.
void typeWorkedExampleRun(std::vector<std::string>& script) {
  typeRun(script, "t", "3", "15", "5.2", "40", "30");
}

// Runs the script lines in a prepared folder; returns the exit status.
int play(ScriptRun& run, const std::vector<std::string>& lines) {
  // Each line needs its own newline, the last one too, since the script is read line by line.
  std::string script;
  for (const auto& line : lines) script += line + '\n';
  run.execute(script);
  return run.exitStatus;
}

// The 25 text rows of a snapshot (1-based row r is element r - 1); a failure
// when the snapshot is missing or short.
std::vector<std::string> textShot(const ScriptRun& run, const std::string& name) {
  const std::string text = run.shotText(name);
  if (!run.hasShot(name) || std::count(text.begin(), text.end(), '\n') < 25) {
    // ADD_FAILURE and not an ASSERT, because a fatal assertion can only stand in a function that
    // returns void. The test is marked as failed and goes on.
    ADD_FAILURE() << "snapshot " << name << " missing or short";
  }
  return run.shotLines(name);
}

// The text as a whole row of 80 columns.
std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Text from a 1-based column of a snapshot row.
std::string fromColumn(const std::string& row, int column, std::size_t length) {
  // Column 24 with length 22 reads characters 23 to 44. The size check matters because substr
  // throws when its start lies beyond the end; a row too short gives an empty string, which then
  // shows up as an ordinary mismatch.
  const auto start = static_cast<std::size_t>(column - 1);
  return start < row.size() ? row.substr(start, length) : std::string();
}

TEST(RunEntry, ConfirmedRunIsWrittenAsOneLineAndShownAtItsColumns) {
  ScriptRun run = prepareRun();
  auto script = toYear("A", "87");
  typeWorkedExampleRun(script);
  script.push_back("shot confirm");
  script.push_back("type C");
  script.push_back("shot another");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  // On disk before the add-another screen waits for its first key.
  EXPECT_EQ(run.fileBytes("87.DAT"), kWorkedExampleLine);

  const auto confirm = textShot(run, "confirm");
  EXPECT_EQ(fromColumn(confirm[3], 24, 22), "RUN TYPE: TRAINING RUN");
  // The month is padded to two places, so 3 stands as a blank and 3, while the stored line has no
  // such padding.
  EXPECT_EQ(fromColumn(confirm[4], 34, 8), " 3/15/87");
  EXPECT_EQ(fromColumn(confirm[5], 23, 10), "MILES RUN:");
  EXPECT_EQ(fromColumn(confirm[5], 33, 4), " 5.2");
  EXPECT_EQ(fromColumn(confirm[6], 34, 6), " 40:30");
  // Rows count from 1 here, so row 4 is confirm[3]. The four labels differ in length but end in
  // the same column, 32, and the values start after it.
  for (int row = 4; row <= 7; ++row)
    EXPECT_EQ(fromColumn(confirm[row - 1], 32, 1), ":") << "row " << row;
  // The full 80 columns are compared, so anything left over on either side of the text would fail.
  EXPECT_EQ(confirm[14],
            "           IF CORRECT,                                     TYPE `C'"
            "             ");
  EXPECT_EQ(fromColumn(confirm[16], 1, 67),
            "           TO CANCEL ENTRY AND RETURN TO MAIN MENU,        TYPE `R'");

  const auto another = textShot(run, "another");
  EXPECT_EQ(fromColumn(another[14], 1, 58),
            "                     TO ADD ANOTHER ENTRY,        TYPE `A'");
  EXPECT_EQ(fromColumn(another[15], 1, 58),
            "                     TO RETURN TO MAIN MENU,      TYPE `R'");
}

TEST(RunEntry, IncorrectAsksAllSixAgainByKeyOrClickAndOnlyTheConfirmedRunIsWritten) {
  ScriptRun run = prepareRun();
  auto script = toYear("a", "87");
  typeRun(script, "r", "1", "1", "1", "1", "1");
  script.push_back("type i");
  script.push_back("shot form");
  typeRun(script, "Training", "2", "2", "2", "2", "2");
  // The row of "IF INCORRECT" under the pointer, left button down.
  script.push_back("mouse 300 127 1");
  script.push_back("mouse 0 0 0");
  typeWorkedExampleRun(script);
  script.push_back("type c");
  script.push_back("type A");
  // An empty kind: C is not offered, and nothing more is written.
  typeRun(script, "", "10", "4", "6.2", "38", "12");
  script.push_back("type C");
  script.push_back("shot unknown");
  script.push_back("type r");
  script.push_back("shot menu");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  EXPECT_EQ(run.fileBytes("87.DAT"), kWorkedExampleLine);

  const auto form = textShot(run, "form");
  EXPECT_EQ(fromColumn(form[7], 1, 41), "ENTER `T' FOR TRAINING RUN, `R' FOR RACE ");
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(form[row - 1], std::string(80, ' ')) << row;

  const auto unknown = textShot(run, "unknown");
  EXPECT_EQ(fromColumn(unknown[3], 34, 22), "UNKNOWN RUN CODE, REDO");
  EXPECT_EQ(fromColumn(unknown[14], 1, 64),
            "           A RUN OF UNKNOWN TYPE CANNOT BE ADDED, REDO OR CANCEL");
  EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 20), "PACEWARD Version 4.3");
}

// A year's file is made by its first run: a new year cancelled leaves none,
// and its form says the year is new. A year that has a file keeps it as it was.
TEST(RunEntry, CancelWritesNothingAndANewYearLeavesNoFile) {
  struct Case {
    const char* what;
    StartFiles files;
    std::string newYearRow;
  };
  std::string newYear = "NEW YEAR: 87.DAT";
  newYear.resize(80, ' ');
  const Case cases[] = {
      {"a new year", {}, newYear},
      {"an empty year file", {{"87.DAT", ""}}, std::string(80, ' ')},
      {"a year file with a run", {{"87.DAT", kWorkedExampleLine}}, std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptRun run = prepareRun(c.files);
    auto script = toYear("A", "87");
    script.push_back("shot form");
    typeWorkedExampleRun(script);
    script.push_back("type I");
    script.push_back("shot form_again");
    typeWorkedExampleRun(script);
    script.push_back("type R");
    script.push_back("shot menu");

    EXPECT_EQ(play(run, script), kScriptUsedUp);
    EXPECT_EQ(namesIn(run.directory).size(), c.files.size());
    if (!c.files.empty()) {
      EXPECT_EQ(run.fileBytes("87.DAT"), c.files.begin()->second);
    }
    for (const char* shot : {"form", "form_again"}) {
      const auto form = textShot(run, shot);
      EXPECT_EQ(form[4], c.newYearRow) << shot;
      EXPECT_EQ(fromColumn(form[7], 1, 41), "ENTER `T' FOR TRAINING RUN, `R' FOR RACE ") << shot;
    }
    EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 20), "PACEWARD Version 4.3");
  }
}

// The first confirmed run makes the new year's file; the next form no longer
// calls the year new.
TEST(RunEntry, TheFirstConfirmedRunMakesTheNewYearsFile) {
  ScriptRun run = prepareRun();
  auto script = toYear("A", "87");
  typeWorkedExampleRun(script);
  script.push_back("type C");
  script.push_back("shot another");
  script.push_back("type A");
  script.push_back("shot form");
  script.push_back("type R");
  EXPECT_EQ(play(run, script), kScriptUsedUp);
  EXPECT_EQ(run.fileBytes("87.DAT"), kWorkedExampleLine);
  EXPECT_EQ(textShot(run, "form")[4], std::string(80, ' '));
}

TEST(YearLoading, MissingFileOffersANewYearThatRunEntryCreates) {
  ScriptRun run = prepareRun();
  auto script = toYear("Y", "87");
  script.push_back("shot notfound");
  // N leads to a fresh year prompt, and 88 typed there goes straight into run entry. The year
  // first asked for, 87, must leave no file behind.
  script.push_back("type n");
  typeLine(script, "88");
  typeRun(script, "t", "1", "2", "3", "30", "0");
  script.push_back("type C");
  script.push_back("type R");
  script.push_back("shot menu");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  const auto screen = textShot(run, "notfound");
  EXPECT_EQ(fromColumn(screen[9], 1, 24), "Data file was not found.");
  EXPECT_EQ(screen[10], std::string(80, ' '));
  EXPECT_EQ(fromColumn(screen[11], 1, 38), "DATA FILES AVAILABLE IN CURRENT DRIVE:");
  // canonical resolves symbolic links, so the expected text is the real path even when the
  // prepared folder is reached through a link. The path has to fit into the 80 columns of the row
  // for this comparison to hold.
  const std::string directoryLine = fs::canonical(run.directory).string();
  EXPECT_EQ(fromColumn(screen[12], 1, directoryLine.size()), directoryLine);
  // No names between the directory line and the free space.
  EXPECT_EQ(screen[13].substr(0, 1), " ");
  EXPECT_NE(screen[13].find(" Bytes free"), std::string::npos) << screen[13];
  EXPECT_EQ(screen[14], std::string(80, ' '));
  EXPECT_EQ(fromColumn(screen[15], 1, 36), "Press N to start a new year of data.");
  EXPECT_EQ(fromColumn(screen[16], 1, 33), "Press O to open an existing file.");

  EXPECT_EQ(run.fileBytes("88.DAT"), "T, 1  2 88 3  30  0 \r\n");
  EXPECT_FALSE(run.fileExists("87.DAT"));
  EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 20), "PACEWARD Version 4.3");
}

// Esc on the file-not-found screen goes back to the menu from every choice
// that loads a year (a view only loads one while none is loaded), with the
// year loaded before (if any) still loaded: the menu names it and a view shows
// its runs without asking for a year. O, then
// another missing year, then Esc, goes back the same way. Nothing is written.
TEST(YearLoading, EscOnTheNotFoundScreenGoesBackToTheYearLoadedBefore) {
  struct Case {
    std::string choice;
    bool loadedBefore;
    bool openAnotherFirst;
  };
  const Case cases[] = {{"G", false, false}, {"t", false, false}, {"M", false, false},
                        {"R", false, false}, {"Y", false, false}, {"Y", true, false},
                        {"Y", true, true},   {"r", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice + (c.loadedBefore ? " with 87 loaded" : " with no year loaded") +
                 (c.openAnotherFirst ? ", O and 86 first" : ""));
    ScriptRun run = prepareRun({{"87.DAT", kWorkedExampleLine}});
    std::vector<std::string> script = toMenu();
    if (c.loadedBefore) {
      script.push_back("type Y");
      typeLine(script, "87");
    }
    script.push_back("type " + c.choice);
    typeLine(script, "88");
    if (c.openAnotherFirst) {
      script.push_back("type o");
      typeLine(script, "86");
    }
    script.push_back("shot notfound");
    script.push_back("key Esc");
    script.push_back("shot menu");
    script.push_back("type R");
    script.push_back("shot races");

    EXPECT_EQ(play(run, script), kScriptUsedUp);
    const auto screen = textShot(run, "notfound");
    EXPECT_EQ(fromColumn(screen[9], 1, 24), "Data file was not found.");
    // Below the listing of 87.DAT: the N and O lines, then the way back.
    EXPECT_EQ(fromColumn(screen[17], 1, 33), "Press O to open an existing file.");
    EXPECT_EQ(screen[18], padded("Press Esc to return to the menu."));
    EXPECT_EQ(textShot(run, "menu")[7],
              padded(c.loadedBefore ? "                      Ready to access data from 1987.DAT"
                                    : "                      PACEWARD Version 4.3"));
    // The race table: 87's (no races) at once when it is loaded, else its year prompt.
    const auto races = textShot(run, "races");
    EXPECT_EQ(races[7] == padded(kYearPrompt), !c.loadedBefore) << races[7];
    EXPECT_EQ(run.fileBytes("87.DAT"), kWorkedExampleLine);
    EXPECT_EQ(namesIn(run.directory), std::set<std::string>{"87.DAT"});
  }
}

TEST(YearLoading, ListingShowsDatFilesFourToALineAndOpenTakesAnotherName) {
  ScriptRun run = prepareRun(
      {{"86.DAT", ""}, {"a.dat", ""}, {"Runs.Dat", ""}, {"longname.DAT", ""}, {"other.txt", ""}});
  // A directory whose name ends in .dat is listed as well, marked with <DIR>, while other.txt is
  // left out.
  fs::create_directory(run.directory / "old.dat");
  auto script = toYear("Y", "87");
  script.push_back("shot listing");
  script.push_back("key End");  // its scan code 79 is O
  typeLine(script, "86");
  script.push_back("shot menu");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  const auto screen = textShot(run, "listing");
  // The order in which a directory yields its names is not fixed, so the cells are compared
  // without order. A multiset rather than a set also catches a name shown twice.
  std::multiset<std::string> shown;
  // A cell is 18 wide: 8 for the name, 4 for the extension, 6 for <DIR> or blanks. Cells start at
  // columns 1, 19, 37 and 55; a fifth at 73 would end at 90, so the fifth name moves to the next
  // row.
  for (int column = 1; column + 17 <= 80; column += 18)
    shown.insert(fromColumn(screen[13], column, 18));
  shown.insert(fromColumn(screen[14], 1, 18));
  const std::multiset<std::string> expected{"86      .DAT      ", "A       .DAT      ",
                                            "RUNS    .DAT      ", "LONGNAME.DAT      ",
                                            "OLD     .DAT<DIR> "};
  EXPECT_EQ(shown, expected);
  // The rest of the second row must be blank, which rules out a sixth entry.
  EXPECT_EQ(fromColumn(screen[14], 19, 62), std::string(62, ' '));
  // The listing fills two rows here, so the free space and the choices stand two rows lower than
  // on the screen without names.
  EXPECT_NE(screen[15].find(" Bytes free"), std::string::npos) << screen[15];
  EXPECT_EQ(fromColumn(screen[17], 1, 36), "Press N to start a new year of data.");

  // The menu puts 19 before the typed year, although the file opened is 86.DAT. An empty file
  // loads without an error.
  EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 34), "Ready to access data from 1986.DAT");
}

// The parameter is the script line that answers the error screen.
class CorruptFile : public ::testing::TestWithParam<const char*> {};

TEST_P(CorruptFile, BlankLineAtTheEndKeepsTheRunsReadAndGoesToTheMenu) {
  // The valid run is followed by a line holding only its line ending, which is enough for the file
  // to be reported as corrupt.
  ScriptRun run = prepareRun({{"87.DAT", std::string(kWorkedExampleLine) + "\r\n"}});
  auto script = toYear("Y", "87");
  script.push_back("shot corrupt");
  script.push_back("type x");  // not a choice: ignored
  script.push_back(GetParam());
  script.push_back("shot menu");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  const auto screen = textShot(run, "corrupt");
  EXPECT_EQ(fromColumn(screen[9], 1, 28), "** ERROR - Data file corrupt");
  EXPECT_EQ(fromColumn(screen[10], 1, 24), "Data entered incorrectly");
  EXPECT_EQ(fromColumn(screen[11], 1, 31), "Press C to continue, Q to quit.");
  EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 34), "Ready to access data from 1987.DAT");
}

// F9 delivers 0 and then its scan code 67, which is C.
INSTANTIATE_TEST_SUITE_P(ContinueKeys, CorruptFile, ::testing::Values("type c", "key F9"),
                         [](const auto& row) { return testing::nameFromText(row.param); });

// PgDn has scan code 81, which is the letter Q, so it quits just as the typed letter does. The
// file's only line stops after the day, which brings up the error screen.
TEST(YearLoading, QuitOnTheCorruptFileScreenEndsTheProgram) {
  for (const char* quit : {"type Q", "key PgDn"}) {
    ScriptRun run = prepareRun({{"87.DAT", "T, 3  15\r\n"}});
    auto script = toYear("Y", "87");
    script.push_back(quit);
    // 0 and not kScriptUsedUp: the program has to end by itself.
    EXPECT_EQ(play(run, script), 0) << quit;
    EXPECT_EQ(run.fileBytes("87.DAT"), "T, 3  15\r\n");
  }
}

// The log has 365 slots: a full year loads quietly, one run more is reported
// rather than silently left out.
TEST(YearLoading, MoreRunsThanTheLogHoldsAreReportedNotSilentlyDropped) {
  for (const int runs : {365, 366}) {
    std::string file;
    // The same run over and over is enough, because identical runs are not merged: each one takes
    // a slot.
    for (int i = 0; i < runs; ++i) file += kWorkedExampleLine;
    ScriptRun run = prepareRun({{"87.DAT", file}});
    auto script = toYear("Y", "87");
    script.push_back("shot loaded");
    // With 366 runs this C leaves the error screen. With 365 the menu is already up and receives
    // the key, so the screen after it is checked only in the larger case.
    script.push_back("type C");
    script.push_back("shot menu");

    EXPECT_EQ(play(run, script), kScriptUsedUp) << runs;
    const auto screen = textShot(run, "loaded");
    if (runs == 365) {
      EXPECT_EQ(fromColumn(screen[7], 23, 34), "Ready to access data from 1987.DAT");
    } else {
      EXPECT_EQ(fromColumn(screen[9], 1, 30), "** ERROR - Data file too large");
      EXPECT_EQ(fromColumn(screen[10], 1, 34), "Only the first 365 runs are loaded");
      EXPECT_EQ(fromColumn(screen[11], 1, 31), "Press C to continue, Q to quit.");
      EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 34), "Ready to access data from 1987.DAT");
    }
    EXPECT_EQ(run.fileBytes("87.DAT"), file) << "loading never writes";
  }
}

// A pace taken from such a run would divide by zero. The ordinary run at the end makes the loader
// go on past both of them, and an error screen would stand where the menu is expected.
TEST(YearLoading, ZeroMileRunsLoadWithTheOtherRuns) {
  // 0 miles in a time, and 0 miles in no time at all.
  const std::string file = std::string(kWorkedExampleLine) + "T, 3  16 87 0  40  30 \r\n" +
                           "R, 3  17 87 0  0  0 \r\n" + kWorkedExampleLine;
  ScriptRun run = prepareRun({{"87.DAT", file}});
  auto script = toYear("Y", "87");
  script.push_back("shot menu");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  const auto screen = textShot(run, "menu");
  EXPECT_EQ(fromColumn(screen[7], 23, 34), "Ready to access data from 1987.DAT");
  EXPECT_EQ(run.fileBytes("87.DAT"), file) << "loading never writes";
}

// Whatever the year typed, no file outside the current directory is made or touched.
class PathLikeYear : public ::testing::TestWithParam<const char*> {};

TEST_P(PathLikeYear, IsAnInvalidNameAndTheYearIsAskedAgain) {
  for (const std::string menuChoice : {"A", "Y"}) {
    ScriptRun run = prepareRun();
    fs::create_directory(run.directory / "a");
    std::string year = GetParam();
    if (year.rfind("ROOT", 0) == 0) year.replace(0, 4, run.folder.string());
    auto script = toYear(menuChoice, year);
    script.push_back("shot again");
    typeLine(script, "87");
    script.push_back("shot after");

    EXPECT_EQ(play(run, script), kScriptUsedUp);
    const auto again = textShot(run, "again");
    std::string promptRow = kYearPrompt;
    promptRow.resize(80, ' ');
    EXPECT_EQ(again[7], promptRow) << menuChoice;
    for (int row = 9; row <= 25; ++row) EXPECT_EQ(again[row - 1], std::string(80, ' '));

    EXPECT_EQ(namesIn(run.folder),
              (std::set<std::string>{"run", "shots", "script.txt", "stdout.txt", "stderr.txt"}));
    EXPECT_TRUE(namesIn(run.directory / "a").empty());
    // A new year's file waits for its first run.
    EXPECT_EQ(namesIn(run.directory), (std::set<std::string>{"a"}));
    if (menuChoice == "A") {
      EXPECT_EQ(fromColumn(textShot(run, "after")[7], 1, 41),
                "ENTER `T' FOR TRAINING RUN, `R' FOR RACE ");
    } else {
      EXPECT_EQ(fromColumn(textShot(run, "after")[9], 1, 24), "Data file was not found.");
    }
  }
}

// GoogleTest allows only letters, digits and underscores in the name of a parameterized case, so
// the dots and slashes of these values have to be converted.
INSTANTIATE_TEST_SUITE_P(Names, PathLikeYear, ::testing::Values("../x", "a/b", "ROOT/x"),
                         [](const auto& row) { return testing::nameFromText(row.param); });

TEST(YearLoading, EmptyYearIsAskedAgainOnTheNextLine) {
  ScriptRun run = prepareRun({{"87.DAT", ""}});
  auto script = toMenu();
  // Written out instead of using toYear, which would add a type line with no text; here Enter is
  // the only key.
  script.push_back("type Y");
  script.push_back("key Enter");
  script.push_back("shot again");
  typeLine(script, "87");
  script.push_back("shot menu");
  EXPECT_EQ(play(run, script), kScriptUsedUp);
  const auto again = textShot(run, "again");
  const std::string prompt = kYearPrompt;
  // The first prompt stays on row 8 and the second appears on row 9. A rejected path, by contrast,
  // clears the screen and asks on row 8 again.
  EXPECT_EQ(fromColumn(again[7], 1, prompt.size()), prompt);
  EXPECT_EQ(fromColumn(again[8], 1, prompt.size()), prompt);
  EXPECT_EQ(fromColumn(textShot(run, "menu")[7], 23, 34), "Ready to access data from 1987.DAT");
}

// The choice the bar stands on: the one choice whose row's blank left margin
// is not background ('?' for more than one, 0 for none).
char barChoice(const ShotPicture& picture) {
  if (picture.width != 640 || picture.height != 200 || !picture.indexed) {
    ADD_FAILURE() << "picture unreadable";
    return 0;
  }
  const auto at = [&](int x, int y) { return picture.palette.at(picture.at(x, y)); };
  const auto background = at(62, testing::aboveMenuRows(62).y);
  char found = 0;
  for (const MenuChoice& choice : menuChoices()) {
    if (at(62, testing::barYOfRow(choice.row) + 4) != background)
      found = found == 0 ? choice.letter : '?';
  }
  return found;
}

TEST(MainMenuPointer, BarFollowsThePointerRowsAndOnlyAClickOnARowChooses) {
  ScriptRun run = prepareRun();
  auto script = toMenu();
  const auto choices = menuChoices();
  const int firstTop = testing::barYOfRow(choices.front().row);
  const int lastBottom = testing::barYOfRow(choices.back().row) + 7;
  const int yBottom = testing::barYOfRow(testing::menuRowOf('Y')) + 7;
  // Each choice's row is 8 pixel rows high; off them the bar stays.
  const std::vector<std::pair<int, char>> moves{
      {firstTop + 7, choices[0].letter},     {firstTop + 8, choices[1].letter},
      {lastBottom, choices.back().letter},   {lastBottom + 1, choices.back().letter},
      {firstTop - 1, choices.back().letter}, {yBottom, 'Y'}};
  for (const auto& [y, letter] : moves) {
    script.push_back("mouse 100 " + std::to_string(y) + " 0");
    script.push_back("shot y" + std::to_string(y));
  }
  script.push_back("mouse 600 199 1");  // a click far below the rows takes nothing
  script.push_back("mouse 600 199 0");
  script.push_back("shot blank");
  script.push_back("mouse 600 " + std::to_string(yBottom) + " 1");  // on Y's row
  script.push_back("mouse 600 " + std::to_string(yBottom) + " 0");
  typeLine(script, "87");
  script.push_back("shot chosen");

  EXPECT_EQ(play(run, script), kScriptUsedUp);
  for (const auto& [y, letter] : moves)
    EXPECT_EQ(barChoice(run.shotPicture("y" + std::to_string(y))), letter) << "pointer y " << y;
  EXPECT_EQ(barChoice(run.shotPicture("blank")), 'Y') << "the menu stays, the bar where it was";
  EXPECT_EQ(fromColumn(textShot(run, "chosen")[9], 1, 24), "Data file was not found.");
}

}  // namespace
}  // namespace paceward::e2e
