// One click, one choice, on every screen that takes a click, in both display
// modes: a press that begins on the screen chooses; a button already down
// when the screen begins does nothing until it is released and pressed again;
// a press and its release between two reads of the pointer are one click.
// After each choice the next screen stays, the button still down or not.

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../MenuOnScreen.h"
#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

using testing::menuPointOf;
using testing::PicturePoint;

// Forty races, month (k - 1) % 12 + 1 on day (k - 1) / 12 + 1: the race
// table pauses after 34 of them, and every month has one.
std::string fortyRaces() {
  std::string file;
  for (int k = 1; k <= 40; ++k) {
    file += "R, " + std::to_string((k - 1) % 12 + 1) + "  " + std::to_string((k - 1) / 12 + 1) +
            " 87 3.1  " + std::to_string(18 + k % 5) + "  0 \r\n";
  }
  return file;
}

// A text that only one screen shows, at its row and column; for the menu, its
// header, and every choice's text at its row as well.
struct Marker {
  const char* name;
  int row;
  int column;
  std::string text;
  bool menu = false;
};

const Marker kTitle{"the title", 24, 50, "TYPE ANY KEY TO CONTINUE"};
const Marker kMenu{"the menu", 8, 23, "PACEWARD Version 4.3", true};
const Marker kLoadedMenu{"the menu", 8, 23, "Ready to access data from 1987.DAT", true};
const Marker kPicker{"the month picker", 7, 23, "MONTH TO BE TABULATED OR GRAPHED"};
const Marker kFebruaryGraph{"February's graph", 23, 1, " 2/87 "};
const Marker kRacesFirst{"the first race screen", 4, 1, " 1/ 1/87"};
const Marker kRacesSecond{"the second race screen", 4, 1, "11/ 3/87"};
const Marker kForm{"the run form", 8, 1, "ENTER `T' FOR TRAINING RUN, `R' FOR RACE "};
const Marker kConfirmation{"the confirmation", 17, 12, "TO CANCEL ENTRY AND RETURN TO MAIN MENU"};
const Marker kAddAnother{"the add-another screen", 16, 22, "TO RETURN TO MAIN MENU"};
const Marker kDistance{"the 5K or 10K question", 16, 20, "IF TIME IS FOR A 10K,"};
const Marker kAdvice{"the advice", 4, 5, "3-4 TIMES PER WEEK"};

constexpr const char* kLoaded = "key Space\ntype Y\ntype 87\nkey Enter\n";
constexpr const char* kToForm = "key Space\ntype A\ntype 87\nkey Enter\n";
constexpr const char* kRunTyped =
    "type t\nkey Enter\ntype 3\nkey Enter\ntype 15\nkey Enter\ntype 5.2\nkey Enter\ntype 40\nkey "
    "Enter\ntype 30\n";

std::string mouse(int x, int y, const char* buttons) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + buttons + "\n";
}
std::string mouse(PicturePoint at, const char* buttons) { return mouse(at.x, at.y, buttons); }

struct ClickScreen {
  const char* name;
  std::string before;  // to the screen, no button down
  std::string held;    // to the screen with the left button down since before it began
  int x, y;            // where the click goes
  Marker screen;
  Marker next;  // the screen the click chooses
};

const std::vector<ClickScreen>& clickScreens() {
  static const std::vector<ClickScreen> screens = {
      // First: the held cases begin with the second.
      {"Title", "", "", 320, 100, kTitle, kMenu},
      // Held from the click that ended the year graph; the menu has put the
      // pointer on row 11 meanwhile.
      {"MenuG", kLoaded,
       std::string(kLoaded) + "type M\nmouse 300 100 0\nmouse 300 100 1\nwait 0\n",
       menuPointOf('G').x, menuPointOf('G').y, kLoadedMenu, kPicker},
      // Held from the click that took February in the picker.
      {"ViewEnd", std::string(kLoaded) + "type G\ntype 2\n",
       std::string(kLoaded) + "type G\nmouse 170 100 0\nmouse 170 100 1\n", 300, 100,
       kFebruaryGraph, kLoadedMenu},
      // Held from the click on R in the menu.
      {"RaceTablePause", std::string(kLoaded) + "type R\n",
       std::string(kLoaded) + mouse(menuPointOf('R'), "0") + mouse(menuPointOf('R'), "1"), 300, 100,
       kRacesFirst, kRacesSecond},
      // Held from G in the menu, the pointer over July.
      {"MonthPicker", std::string(kLoaded) + "type G\n",
       std::string(kLoaded) + mouse(menuPointOf('G'), "0") + mouse(menuPointOf('G'), "1"), 170, 100,
       kPicker, kFebruaryGraph},
      // Pressed while the seconds were typed; I takes the form again.
      {"Confirmation", std::string(kToForm) + kRunTyped + "key Enter\n",
       std::string(kToForm) + kRunTyped + "mouse 300 124 1\nkey Enter\n", 300, 124, kConfirmation,
       kForm},
      // Held from the click on C; R goes back to the menu.
      {"AddAnother", std::string(kToForm) + kRunTyped + "key Enter\ntype C\n",
       std::string(kToForm) + kRunTyped + "key Enter\nmouse 300 112 0\nmouse 300 112 1\n", 300, 124,
       kAddAnother, kMenu},
      // Pressed while the time was typed; the 10K row.
      {"Distance", "key Space\ntype C\ntype 20\nkey Enter\n",
       "key Space\ntype C\ntype 20\nmouse 300 125 1\nkey Enter\n", 300, 125, kDistance, kAdvice},
  };
  return screens;
}

// The wait for a key or click reads the pointer before the keyboard: it sees
// a mouse line on its next round, whose keyboard read carries out one more
// line before the wait ends. This one passes no time and gives no input.
constexpr const char* kSettle = "wait 0\n";

class Clicks : public ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {
 protected:
  const ClickScreen& screen() const { return clickScreens()[std::get<0>(GetParam())]; }

  ScriptRun run(const std::string& script) const {
    return runScript(script, {"--adapter", std::get<1>(GetParam())}, {{"87.DAT", fortyRaces()}});
  }

  static void expectShows(const ScriptRun& run, const std::string& shot, const Marker& marker) {
    ASSERT_TRUE(run.hasShot(shot)) << shot << " not taken: " << run.standardError;
    const std::string row = run.shotLines(shot)[static_cast<std::size_t>(marker.row - 1)];
    EXPECT_EQ(row.substr(static_cast<std::size_t>(marker.column - 1), marker.text.size()),
              marker.text)
        << shot << " should show " << marker.name << "; row " << marker.row << " is:\n"
        << row;
    if (marker.menu) {
      EXPECT_TRUE(testing::menuShownIn(run.shotLines(shot)))
          << shot << " should show the menu's choices:\n"
          << run.shotText(shot);
    }
  }
};

TEST_P(Clicks, APressBegunOnTheScreenChoosesOnceAndTheNextScreenStays) {
  const ClickScreen& s = screen();
  const ScriptRun result =
      run(s.before + "shot screen\n" + mouse(s.x, s.y, "0") + mouse(s.x, s.y, "1") + kSettle +
          "shot next\nwait 0\n" + "shot stillHeld\n" + mouse(s.x, s.y, "0") + "shot released\n");
  expectShows(result, "screen", s.screen);
  expectShows(result, "next", s.next);
  expectShows(result, "stillHeld", s.next);
  expectShows(result, "released", s.next);
}

// The title is left out: it is the first screen, and no line comes before
// its first read (a unit test holds the button down from the start).
class HeldClicks : public Clicks {};

TEST_P(HeldClicks, AButtonDownWhenTheScreenBeginsWaitsToBeReleasedAndPressed) {
  const ClickScreen& s = screen();
  const ScriptRun result =
      run(s.held + "shot held\n" + mouse(s.x, s.y, "1") + "shot moved\n" + mouse(s.x, s.y, "0") +
          "shot released\n" + mouse(s.x, s.y, "1") + kSettle + "shot next\n");
  expectShows(result, "held", s.screen);
  expectShows(result, "moved", s.screen);
  expectShows(result, "released", s.screen);
  expectShows(result, "next", s.next);
}

TEST_P(Clicks, APressAndItsReleaseBetweenTwoReadsAreOneClick) {
  const ClickScreen& s = screen();
  const ScriptRun result = run(s.before + "shot screen\n" + mouse(s.x, s.y, "1 0") + kSettle +
                               "shot next\nwait 0\nshot stays\n");
  expectShows(result, "screen", s.screen);
  expectShows(result, "next", s.next);
  expectShows(result, "stays", s.next);
}

std::string clickCaseName(const ::testing::TestParamInfo<Clicks::ParamType>& info) {
  return std::string(clickScreens()[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryClickScreen, Clicks,
                         ::testing::Combine(::testing::Range<std::size_t>(0, clickScreens().size()),
                                            ::testing::Values("ega", "cga")),
                         clickCaseName);
INSTANTIATE_TEST_SUITE_P(EveryClickScreenButTheTitle, HeldClicks,
                         ::testing::Combine(::testing::Range<std::size_t>(1, clickScreens().size()),
                                            ::testing::Values("ega", "cga")),
                         clickCaseName);

// Only the left button alone is a click; a left press while another button
// is down is none, and letting the other go leaves the left one no press.
TEST(ClicksOfOtherButtons, RightMiddleAndBothChooseNothing) {
  for (const char* adapter : {"ega", "cga"}) {
    const ScriptRun result = runScript(
        std::string(kLoaded) +
            "type G\nmouse 170 100 2 0\nmouse 170 100 4 0\nmouse 170 100 2\n"
            "mouse 170 100 3\nmouse 170 100 1\nshot still\nmouse 170 100 0 1\nshot next\n",
        {"--adapter", adapter}, {{"87.DAT", fortyRaces()}});
    ASSERT_TRUE(result.hasShot("next")) << result.standardError;
    EXPECT_EQ(result.shotLines("still")[6].substr(22, 32), kPicker.text) << adapter;
    EXPECT_EQ(result.shotLines("next")[22].substr(0, 6), kFebruaryGraph.text) << adapter;
  }
}

}  // namespace
}  // namespace paceward::e2e
