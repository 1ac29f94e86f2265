// How long a host running in real time waits for input, the clock watch included.

#include "hosts/common/InputWait.h"

namespace paceward {

namespace {
constexpr long long kClockTickMilliseconds = 10;
}  // namespace

int InputWait::nextTimeout(long long nowMilliseconds) {
  int timeout = -1;
  if (clockWatched_) {
    // One millisecond more than the rest of the tick: event waits count
    // whole milliseconds and may come back up to one early.
    timeout =
        static_cast<int>(kClockTickMilliseconds - nowMilliseconds % kClockTickMilliseconds + 1);
  }
  clockWatched_ = false;
  return timeout;
}

}  // namespace paceward
