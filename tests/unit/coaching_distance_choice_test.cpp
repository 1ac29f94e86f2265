// The 5K or 10K question of the coaching advice: the two rows of the choice
// bar under the pointer, clicks with one and both buttons, the letter keys,
// and the hint for any other key.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TestHost.h"
#include "base/ProgramState.h"
#include "coaching/CoachingAdvice.h"
#include "platform/Keys.h"
#include "screen/Graphics.h"
#include "screen/Pointer.h"

namespace paceward::testing {
namespace {

constexpr std::string_view kHint = "           SELECT A OR B";

// The coaching advice on its own, the bar image captured as the menu does.
struct AdviceRun {
  Machine machine;
  StepHost host;
  ProgramState state{machine};

  explicit AdviceRun(bool mouse) {
    machine.host = &host;
    machine.mouse.installed = mouse;
    setDisplayMode(machine, DisplayMode::Color16);
    state.colorMode = ColorMode::SixteenColors;
    pointerReset(machine, state.pointerState);
    state.pointerPresent = state.pointerState.status == -1;
    fillBox(machine, {ChoiceBar::kLeft, 71}, {560, 78}, 14);
    captureImage(machine, {ChoiceBar::kLeft, 71}, {560, 78}, state.choiceBar.barImage);
    xorImage(machine, {ChoiceBar::kLeft, 71}, state.choiceBar.barImage);
  }

  // Runs until the advice returns or the steps run out.
  void run() {
    try {
      showCoachAdvice(state);
    } catch (const HostStop&) {
    }
  }

  bool onDistanceScreen() const { return showsText(machine, 16, 20, "IF TIME IS FOR A 10K,"); }
  bool hintShown() const { return showsText(machine, 14, 1, kHint); }
  // The slowest pace the advice shows: 8:41 for the 41-minute row (a 20-minute
  // 5K), 5:50 for the 27-minute row (20 minutes taken as a 10K).
  std::string slowestPace() const { return cellText(machine, 9, 5, 17); }
  // Text rows 15 and 16 lit by the bar, seen at x 61 where no text is.
  std::vector<int> barRows() const {
    std::vector<int> rows;
    for (int row : {14, 15, 16, 17}) {
      bool lit = true;
      for (int y = 8 * (row - 1); y < 8 * row; ++y) lit = lit && machine.video.pixel(61, y) == 14;
      if (lit) rows.push_back(row);
    }
    return rows;
  }
};

constexpr const char* kFiveKAdvice = " 8 : 41  per mile";
constexpr const char* kTenKAdvice = " 5 : 50  per mile";

enum class Outcome { FiveK, TenK, StillAsking };

struct ChoiceCase {
  const char* what;
  int pointerY;
  int buttons;
  std::vector<KeyPress> keys;  // typed in the same pass
  Outcome outcome;
  bool hint;   // "SELECT A OR B" shown
  int barRow;  // where the bar stands when nothing was chosen
};

const ChoiceCase kCases[] = {
    {"119 and the left button", 119, 1, {}, Outcome::FiveK, false, 0},
    {"120 and the left button", 120, 1, {}, Outcome::TenK, false, 0},
    {"a click on row 3 takes nothing", 20, 1, {}, Outcome::StillAsking, false, 15},
    {"a click below the rows takes nothing", 199, 1, {}, Outcome::StillAsking, false, 15},
    {"127 and the left button", 127, 1, {}, Outcome::TenK, false, 0},
    {"Down moves the bar, with no hint",
     0,
     0,
     {extendedKey(scan::Down)},
     Outcome::StillAsking,
     false,
     16},
    {"Down and Enter", 0, 0, {extendedKey(scan::Down), ordinaryKey(13)}, Outcome::TenK, false, 0},
    {"Enter takes the bar's row", 0, 0, {ordinaryKey(13)}, Outcome::FiveK, false, 0},
    {"119 and both buttons", 119, 3, {}, Outcome::StillAsking, false, 15},
    {"120 and both buttons", 120, 3, {}, Outcome::StillAsking, false, 16},
    {"120 and the right button", 120, 2, {}, Outcome::StillAsking, false, 16},
    {"the key a over the 10K row", 150, 0, {ordinaryKey('a')}, Outcome::FiveK, false, 0},
    {"the key A", 119, 0, {ordinaryKey('A')}, Outcome::FiveK, false, 0},
    {"the key B over the 5K row", 119, 0, {ordinaryKey('B')}, Outcome::TenK, false, 0},
    {"the key b", 120, 0, {ordinaryKey('b')}, Outcome::TenK, false, 0},
    {"a click on 5K is tested before the key B",
     119,
     1,
     {ordinaryKey('B')},
     Outcome::FiveK,
     false,
     0},
    {"the key a is tested before a click on 10K",
     120,
     1,
     {ordinaryKey('a')},
     Outcome::FiveK,
     false,
     0},
    {"another letter", 119, 0, {ordinaryKey('x')}, Outcome::StillAsking, true, 15},
    {"a digit", 120, 0, {ordinaryKey('5')}, Outcome::StillAsking, true, 16},
    {"an arrow key", 119, 0, {extendedKey(scan::Right)}, Outcome::StillAsking, true, 15},
    {"another key with both buttons down",
     120,
     3,
     {ordinaryKey('c')},
     Outcome::StillAsking,
     true,
     16},
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.what; }

class DistanceChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DistanceChoice, PointerKeysAndButtons) {
  const ChoiceCase& c = GetParam();
  AdviceRun advice(true);
  advice.host.addText("20\r");
  advice.host.steps.push_back([&c](Machine& m) {
    m.movePointer(300, c.pointerY);
    m.setButtons(c.buttons);
    for (const KeyPress& key : c.keys) m.keyboard.keys.push_back(key);
  });
  advice.run();
  switch (c.outcome) {
    case Outcome::FiveK: EXPECT_EQ(advice.slowestPace(), kFiveKAdvice); break;
    case Outcome::TenK: EXPECT_EQ(advice.slowestPace(), kTenKAdvice); break;
    case Outcome::StillAsking:
      ASSERT_TRUE(advice.onDistanceScreen());
      EXPECT_EQ(advice.hintShown(), c.hint);
      EXPECT_EQ(advice.barRows(), std::vector<int>{c.barRow});
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DistanceChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// The bar moves by exclusive-or as the pointer's y crosses 120, and back,
// and stays where it was off the two rows: each time exactly one of the two
// rows is lit, whatever the pointer's x.
TEST(DistanceChoice, BarFollowsThePointerOverItsRows) {
  AdviceRun advice(true);
  advice.host.addText("20\r");
  const std::pair<int, int> moves[] = {{120, 16}, {119, 15}, {199, 15}, {127, 16},
                                       {0, 16},   {112, 15}, {121, 16}, {40, 16}};
  std::vector<std::vector<int>> seen;
  for (const auto& [y, row] : moves) {
    advice.host.steps.push_back([y = y](Machine& m) { m.movePointer(y % 2 == 0 ? 0 : 639, y); });
    advice.host.steps.push_back([&seen, &advice](Machine&) { seen.push_back(advice.barRows()); });
  }
  advice.run();
  ASSERT_EQ(seen.size(), std::size(moves));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], std::vector<int>{moves[i].second}) << "pointer y " << moves[i].first;
  }
  EXPECT_TRUE(advice.onDistanceScreen());
  EXPECT_FALSE(advice.hintShown());
}

// Without a mouse driver no bar is drawn and only the keys count.
TEST(DistanceChoice, WithoutMouseOnlyKeysCount) {
  AdviceRun advice(false);
  advice.host.addText("20\r");
  advice.host.steps.push_back([](Machine& m) { m.keyboard.keys.push_back(ordinaryKey('q')); });
  advice.host.steps.push_back([&advice](Machine&) {
    EXPECT_TRUE(advice.hintShown());
    EXPECT_TRUE(advice.barRows().empty());
  });
  advice.host.addText("b");
  advice.run();
  EXPECT_EQ(advice.slowestPace(), kTenKAdvice);
}

// A failure in the advice reports 6000; in its closing wait the shared
// screens' 4940; afterwards the caller's own number is back.
TEST(CoachingLocation, AdviceIs6000AndItsWaitIs4940) {
  AdviceRun advice(true);
  advice.state.handler.locationNumber = 370;
  std::vector<int> seen;
  const auto note = [&seen, &advice](Machine&) {
    seen.push_back(advice.state.handler.locationNumber);
  };
  advice.host.steps.push_back(note);  // the time prompt
  advice.host.addText("20\r");
  advice.host.steps.push_back(note);  // the 5K or 10K question
  advice.host.addText("a");
  advice.host.steps.push_back(note);  // the closing wait
  advice.host.addText(" ");
  showCoachAdvice(advice.state);
  EXPECT_EQ(seen, (std::vector<int>{6000, 6000, 4940}));
  EXPECT_EQ(advice.state.handler.locationNumber, 370);
}

}  // namespace
}  // namespace paceward::testing
