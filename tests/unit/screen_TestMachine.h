#pragma once
// A machine for the screen tests, with a keyboard that hands out prepared
// batches of keys each time the program finds the buffer empty.

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "platform/Machine.h"

namespace paceward::testing {

class BatchKeyboardHost : public MachineHost {
 public:
  std::deque<std::vector<KeyPress>> batches;
  int starvedCount = 0;
  std::int32_t clock = 12 * 360000;

  void keyboardStarved(Machine& machine) override {
    ++starvedCount;
    if (batches.empty()) throw HostStop{2, "no keys left"};
    for (const KeyPress& key : batches.front()) machine.keyboard.keys.push_back(key);
    batches.pop_front();
  }
  std::int32_t timeOfDayCentiseconds() override { return clock; }
};

inline KeyPress ordinaryKey(char c) { return KeyPress{static_cast<std::uint8_t>(c), 0}; }
inline KeyPress extendedKey(std::uint8_t scanCode) { return KeyPress{0, scanCode}; }

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that is not 0, as (x, y).
inline PixelSet litPixels(const VideoMemory& video) {
  PixelSet lit;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (video.pixel(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

}  // namespace paceward::testing
