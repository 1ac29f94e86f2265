#pragma once
// Where a failure now arises, and which screen takes it over.

#include <exception>

#include "base/ProgramState.h"

namespace paceward {

// Location numbers the general error screen shows.
namespace Location {
inline constexpr int kMenuAndEntry = 370;
inline constexpr int kEntryChoices = 920;
inline constexpr int kMonthGraph = 2000;
inline constexpr int kMonthGraphClosing = 1810;
inline constexpr int kMonthTable = 3000;
inline constexpr int kYearGraph = 4000;
inline constexpr int kRaceTableAndLoading = 5000;
inline constexpr int kCoaching = 6000;
inline constexpr int kSharedScreens = 4940;
}  // namespace Location

// Sets the location number, and the active handler where a screen names one,
// for the length of a screen, and gives the caller's back when the screen
// returns normally. When the screen is left by an error or a transfer of
// control they stay, so an error reports where it arose; the menu sets its
// own again each time it is drawn.
class ScreenScope {
 public:
  ScreenScope(ProgramState& state, int location)
      : ScreenScope(state, location, state.activeHandler) {}
  ScreenScope(ProgramState& state, int location, ActiveHandler handler)
      : state_(state),
        savedLocation_(state.locationNumber),
        savedHandler_(state.activeHandler),
        exceptionsAtEntry_(std::uncaught_exceptions()) {
    state_.locationNumber = location;
    state_.activeHandler = handler;
  }
  ~ScreenScope() {
    if (std::uncaught_exceptions() != exceptionsAtEntry_) return;
    state_.locationNumber = savedLocation_;
    state_.activeHandler = savedHandler_;
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  ProgramState& state_;
  int savedLocation_;
  ActiveHandler savedHandler_;
  int exceptionsAtEntry_;
};

}  // namespace paceward
