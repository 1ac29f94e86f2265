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

// Sets the record of the handler in charge and the location number for the
// length of a screen (the handler stays the caller's unless the screen names
// one), and gives the caller's back however the screen is left. A screen left
// by a throw first notes, when no screen it left already did, where the
// failure arose: the place that handles it takes that note (whereItArose).
class ScreenScope {
 public:
  ScreenScope(ProgramState& state, int location)
      : ScreenScope(state, location, state.handler.activeHandler) {}
  ScreenScope(ProgramState& state, int location, ActiveHandler handler)
      : state_(state), saved_(state.handler), exceptionsAtEntry_(std::uncaught_exceptions()) {
    state_.handler = HandlerRecord{handler, location};
    // A note left by a failure or transfer handled before is no longer news.
    state_.failedIn.reset();
  }
  ~ScreenScope() {
    if (std::uncaught_exceptions() != exceptionsAtEntry_ && !state_.failedIn) {
      state_.failedIn = state_.handler;
    }
    state_.handler = saved_;
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  ProgramState& state_;
  HandlerRecord saved_;
  int exceptionsAtEntry_;
};

// Where the failure just caught arose: the innermost screen it left, or the
// one now in charge when it left none. The note is used up, so the next
// failure is noted afresh; a transfer of control caught drops it the same way.
inline HandlerRecord whereItArose(ProgramState& state) {
  const HandlerRecord where = state.failedIn.value_or(state.handler);
  state.failedIn.reset();
  return where;
}

}  // namespace paceward
