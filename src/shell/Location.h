#pragma once
// Where a failure now arises, for the general error screen.

#include <exception>

#include "shell/ProgramState.h"

namespace paceward {

// Sets the location number for the length of a shared screen and gives the
// caller's number back when the screen returns normally. When the screen is
// left by an error the number stays, so the error reports where it arose.
class LocationScope {
 public:
  LocationScope(ProgramState& state, int location)
      : state_(state), saved_(state.locationNumber), exceptionsAtEntry_(std::uncaught_exceptions()) {
    state_.locationNumber = location;
  }
  ~LocationScope() {
    if (std::uncaught_exceptions() == exceptionsAtEntry_) state_.locationNumber = saved_;
  }
  LocationScope(const LocationScope&) = delete;
  LocationScope& operator=(const LocationScope&) = delete;

 private:
  ProgramState& state_;
  int saved_;
  int exceptionsAtEntry_;
};

}  // namespace paceward
