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
  BarFollow follow;
  int pointerY;
  int buttons;
  const char* key;                    // typed in the same pass, "" for none
  std::optional<std::size_t> chosen;  // nothing: the bar waits for more
  std::int16_t barYAfter;
};

const BarCase kCases[] = {
    {"menu: over the third row", kMenuRows, BarFollow::OverRowsOnly, 99, 0, "", {}, 96},
    {"menu: above the rows the bar stays", kMenuRows, BarFollow::OverRowsOnly, 79, 0, "", {}, 80},
    {"menu: below the rows the bar stays", kMenuRows, BarFollow::OverRowsOnly, 144, 0, "", {}, 80},
    {"menu: the last pixel row of a choice",
     kMenuRows,
     BarFollow::OverRowsOnly,
     143,
     0,
     "",
     {},
     136},
    {"menu: a left click takes the row under the pointer", kMenuRows, BarFollow::OverRowsOnly, 121,
     1, "", 3, 120},
    {"menu: the right button takes nothing",
     kMenuRows,
     BarFollow::OverRowsOnly,
     121,
     2,
     "",
     {},
     120},
    {"menu: both buttons take nothing", kMenuRows, BarFollow::OverRowsOnly, 121, 3, "", {}, 120},
    {"menu: a lower-case key", kMenuRows, BarFollow::OverRowsOnly, 0, 0, "t", 5, 80},
    {"menu: A is tested before a click on R", kMenuRows, BarFollow::OverRowsOnly, 112, 1, "a", 0,
     112},
    {"menu: a click on C is tested before the key R", kMenuRows, BarFollow::OverRowsOnly, 128, 1,
     "r", 1, 128},
    {"three rows: above the first row is the first",
     kThreeRows,
     BarFollow::NearestBand,
     0,
     0,
     "",
     {},
     112},
    {"three rows: 119 is still the first", kThreeRows, BarFollow::NearestBand, 119, 0, "", {}, 112},
    {"three rows: 120 is the second", kThreeRows, BarFollow::NearestBand, 120, 0, "", {}, 120},
    {"three rows: 127 is the second", kThreeRows, BarFollow::NearestBand, 127, 0, "", {}, 120},
    {"three rows: everything below is the third",
     kThreeRows,
     BarFollow::NearestBand,
     199,
     0,
     "",
     {},
     128},
    {"three rows: a click on the third", kThreeRows, BarFollow::NearestBand, 150, 1, "", 2, 128},
    {"two rows: 119 and a click", kTwoRows, BarFollow::NearestBand, 119, 1, "", 0, 112},
    {"two rows: 120 and a click", kTwoRows, BarFollow::NearestBand, 120, 1, "", 1, 120},
    {"two rows: 120 and both buttons", kTwoRows, BarFollow::NearestBand, 120, 3, "", {}, 120},
    {"two rows: the key b", kTwoRows, BarFollow::NearestBand, 119, 0, "b", 1, 112},
    {"two rows: another key takes nothing", kTwoRows, BarFollow::NearestBand, 119, 0, "x", {}, 112},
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
    pushKeys(m, c.key);
  });
  std::optional<std::size_t> chosen;
  try {
    chosen = chooseWithBar(state, c.choices, c.follow, BarPointer::Untouched);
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
      chooseWithBar(state, kTwoRows, BarFollow::NearestBand, BarPointer::Untouched,
                    [](ProgramState&) { ++otherKeys; });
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
