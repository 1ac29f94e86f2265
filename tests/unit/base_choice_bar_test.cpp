// The choice bar's one pass: which row the pointer's y puts the bar on, and
// which choice a key or a click takes, for the menu's rows and for the
// two- and three-row choice screens.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TestHost.h"
#include "base/ChoiceBar.h"
#include "base/ProgramState.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"

namespace paceward::testing {
namespace {

constexpr std::array<BarChoice, 8> kMenuRows{
    {{'A', 80}, {'C', 128}, {'E', 136}, {'Y', 120}, {'G', 88}, {'T', 96}, {'M', 104}, {'R', 112}}};
constexpr std::array<BarChoice, 3> kThreeRows{{{'C', 112}, {'I', 120}, {'R', 128}}};
constexpr std::array<BarChoice, 2> kTwoRows{{{'A', 112}, {'B', 120}}};

struct BarCase {
  const char* what;
  std::span<const BarChoice> choices;
  int pointerY;
  int buttons;
  std::vector<KeyPress> keys;         // typed in the same pass, none for none
  std::optional<std::size_t> chosen;  // nothing: the bar waits for more
  std::int16_t barYAfter;
};

std::vector<KeyPress> typed(const char* text) {
  std::vector<KeyPress> keys;
  for (const char* p = text; *p; ++p) keys.push_back(ordinaryKey(*p));
  return keys;
}
const std::vector<KeyPress> kUp{extendedKey(72)};
const std::vector<KeyPress> kDown{extendedKey(80)};
const std::vector<KeyPress> kEnter{ordinaryKey(13)};

const BarCase kCases[] = {
    {"menu: over the third row", kMenuRows, 99, 0, {}, {}, 96},
    {"menu: above the rows the bar stays", kMenuRows, 79, 0, {}, {}, 80},
    {"menu: below the rows the bar stays", kMenuRows, 144, 0, {}, {}, 80},
    {"menu: the last pixel row of a choice", kMenuRows, 143, 0, {}, {}, 136},
    {"menu: a left click takes the row under the pointer", kMenuRows, 121, 1, {}, 3, 120},
    {"menu: a click above the rows takes nothing", kMenuRows, 20, 1, {}, {}, 80},
    {"menu: a click below the rows takes nothing", kMenuRows, 150, 1, {}, {}, 80},
    {"menu: the right button takes nothing", kMenuRows, 121, 2, {}, {}, 120},
    {"menu: both buttons take nothing", kMenuRows, 121, 3, {}, {}, 120},
    {"menu: a lower-case key", kMenuRows, 0, 0, typed("t"), 5, 80},
    {"menu: A is tested before a click on R", kMenuRows, 112, 1, typed("a"), 0, 112},
    {"menu: a click on C is tested before the key R", kMenuRows, 128, 1, typed("r"), 1, 128},
    {"menu: Down moves the bar a row", kMenuRows, 0, 0, kDown, {}, 88},
    {"menu: Up on the first row stays", kMenuRows, 0, 0, kUp, {}, 80},
    {"menu: Down after the pointer moved the bar", kMenuRows, 137, 0, kDown, {}, 136},
    {"menu: Enter takes the bar's row", kMenuRows, 0, 0, kEnter, 0, 80},
    {"menu: Enter on the row the pointer put the bar on", kMenuRows, 105, 0, kEnter, 6, 104},
    {"three rows: above the first row the bar stays", kThreeRows, 0, 0, {}, {}, 112},
    {"three rows: 119 is still the first", kThreeRows, 119, 0, {}, {}, 112},
    {"three rows: 120 is the second", kThreeRows, 120, 0, {}, {}, 120},
    {"three rows: 127 is the second", kThreeRows, 127, 0, {}, {}, 120},
    {"three rows: below the rows the bar stays", kThreeRows, 199, 0, {}, {}, 112},
    {"three rows: a click on the third", kThreeRows, 135, 1, {}, 2, 128},
    {"three rows: a click below the third takes nothing", kThreeRows, 150, 1, {}, {}, 112},
    {"three rows: a click on the date line takes nothing", kThreeRows, 36, 1, {}, {}, 112},
    {"three rows: Down twice", kThreeRows, 0, 0, {extendedKey(80), extendedKey(80)}, {}, 128},
    {"three rows: Down and Enter", kThreeRows, 0, 0, {extendedKey(80), ordinaryKey(13)}, 1, 120},
    {"two rows: 119 and a click", kTwoRows, 119, 1, {}, 0, 112},
    {"two rows: 120 and a click", kTwoRows, 120, 1, {}, 1, 120},
    {"two rows: a click on row 3 takes nothing", kTwoRows, 20, 1, {}, {}, 112},
    {"two rows: 120 and both buttons", kTwoRows, 120, 3, {}, {}, 120},
    {"two rows: the key b", kTwoRows, 119, 0, typed("b"), 1, 112},
    {"two rows: another key takes nothing", kTwoRows, 119, 0, typed("x"), {}, 112},
};

void PrintTo(const BarCase& c, std::ostream* out) { *out << c.what; }

class ChoiceBarPass : public ::testing::TestWithParam<BarCase> {};

TEST_P(ChoiceBarPass, PointerRowsAgainstChoices) {
  const BarCase& c = GetParam();
  Machine machine;
  StepHost host;
  machine.host = &host;
  ProgramState state(machine);
  setDisplayMode(machine, DisplayMode::Color16);
  pointerReset(machine, state.pointerState);
  state.pointerPresent = state.pointerState.status == -1;
  // A bar image as the menu captures it.
  fillBox(machine, {ChoiceBar::kLeft, 0}, {560, 7}, 14);
  captureImage(machine, {ChoiceBar::kLeft, 0}, {560, 7}, state.choiceBar.barImage);
  xorImage(machine, {ChoiceBar::kLeft, 0}, state.choiceBar.barImage);
  placeBar(state, c.choices.front().barY);

  host.steps.push_back([&c](Machine& m) {
    m.movePointer(300, c.pointerY);
    m.setButtons(c.buttons);
    for (const KeyPress& key : c.keys) m.keyboard.keys.push_back(key);
  });
  std::optional<std::size_t> chosen;
  try {
    chosen = chooseWithBar(state, c.choices, BarPointer::Untouched);
  } catch (const HostStop&) {
    // Nothing was chosen: the bar polled again and the steps ran out.
  }
  EXPECT_EQ(chosen, c.chosen);
  EXPECT_EQ(state.choiceBar.barY, c.barYAfter);
  // The bar is lit where it stands, and only there.
  for (int y = 80; y < 144; y += 8) {
    EXPECT_EQ(machine.video.pixel(300, y) != 0, y == c.barYAfter) << "pixel row " << y;
  }
}

// The bar starts under a pointer that rests on a choice row before the
// screen is first shown (the first time the keyboard is found empty), and
// where it was placed when the pointer is off the rows.
TEST(ChoiceBarStart, UnderTheRestingPointerBeforeTheFirstFrame) {
  struct Case {
    std::span<const BarChoice> choices;
    int pointerY;
    int litAtFirst;
  };
  const Case cases[] = {
      {kMenuRows, 105, 104}, {kMenuRows, 20, 80},  {kThreeRows, 130, 128},
      {kThreeRows, 36, 112}, {kTwoRows, 121, 120}, {kTwoRows, 199, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pointer y " + std::to_string(c.pointerY));
    Machine machine;
    StepHost host;
    machine.host = &host;
    ProgramState state(machine);
    setDisplayMode(machine, DisplayMode::Color16);
    pointerReset(machine, state.pointerState);
    state.pointerPresent = true;
    fillBox(machine, {ChoiceBar::kLeft, 0}, {560, 7}, 14);
    captureImage(machine, {ChoiceBar::kLeft, 0}, {560, 7}, state.choiceBar.barImage);
    xorImage(machine, {ChoiceBar::kLeft, 0}, state.choiceBar.barImage);
    machine.movePointer(300, c.pointerY);
    placeBar(state, c.choices.front().barY);
    std::vector<int> litAtFirst;
    host.steps.push_back([&litAtFirst](Machine& m) {
      for (int y = 0; y < 200; y += 8) {
        if (m.video.pixel(300, y) != 0) litAtFirst.push_back(y);
      }
    });
    EXPECT_THROW(chooseWithBar(state, c.choices, BarPointer::Untouched), HostStop);
    EXPECT_EQ(litAtFirst, std::vector<int>{c.litAtFirst});
  }
}

// A screen's action for a key that takes no choice runs once for each such
// key, an extended key included, and never for a choice or an empty pass.
TEST(ChoiceBarOtherKey, RunsForEachKeyThatTakesNoChoice) {
  Machine machine;
  StepHost host;
  machine.host = &host;
  ProgramState state(machine);
  setDisplayMode(machine, DisplayMode::Color16);
  static int otherKeys = 0;
  otherKeys = 0;
  host.steps.push_back([](Machine& m) { pushKeys(m, "x"); });
  host.steps.push_back([](Machine&) {});
  host.steps.push_back([](Machine& m) { m.keyboard.keys.push_back(extendedKey(77)); });
  host.steps.push_back([](Machine& m) { pushKeys(m, "1b"); });
  const std::size_t chosen =
      chooseWithBar(state, kTwoRows, BarPointer::Untouched, [](ProgramState&) { ++otherKeys; });
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(otherKeys, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceBarPass, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BarCase>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace paceward::testing
