#pragma once
// A host for tests that drive the program on an emulated PC. Each time the
// program finds the keyboard empty, the next step is carried out; when the
// steps run out the host stops the program.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Machine.h"

namespace paceward::testing {

inline KeyPress ordinaryKey(char c) { return KeyPress{static_cast<std::uint8_t>(c), 0}; }
inline KeyPress extendedKey(std::uint8_t scanCode) { return KeyPress{0, scanCode}; }

// Ordinary keys, one for each character, into the buffer.
inline void pushKeys(Machine& machine, std::string_view text) {
  for (char c : text) machine.keyboard.keys.push_back(ordinaryKey(c));
}

// The characters of a row from a column on, as written (unwritten cells as 0).
inline std::string cellText(const Machine& machine, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(machine.video.cell(row, c));
  return text;
}

inline bool showsText(const Machine& machine, int row, int column, std::string_view text) {
  return cellText(machine, row, column, static_cast<int>(text.size())) == text;
}

class StepHost : public MachineHost {
 public:
  std::deque<std::function<void(Machine&)>> steps;
  int starvedCount = 0;  // times the program found the keyboard empty
  int bells = 0;
  std::int32_t clock = 12 * 360000;  // noon

  void keyboardStarved(Machine& machine) override {
    ++starvedCount;
    if (steps.empty()) throw HostStop{2, "steps used up"};
    auto step = std::move(steps.front());
    steps.pop_front();
    step(machine);
  }
  std::int32_t timeOfDayCentiseconds() override { return clock; }
  void bell() override { ++bells; }

  // A step that puts these keys in the buffer; none leaves it empty once more.
  void addKeys(std::vector<KeyPress> keys) {
    steps.push_back([keys = std::move(keys)](Machine& machine) {
      for (const KeyPress& key : keys) machine.keyboard.keys.push_back(key);
    });
  }
  // A step that types the text as ordinary keys.
  void addText(std::string text) {
    steps.push_back([text = std::move(text)](Machine& machine) { pushKeys(machine, text); });
  }
};

}  // namespace paceward::testing
