#pragma once
// Helpers for the screen tests: the test host, and the lit pixels of a picture.

#include <set>
#include <utility>
#include <vector>

#include "platform/Machine.h"
#include "TestHost.h"

namespace paceward::testing {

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
