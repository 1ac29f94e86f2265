#pragma once
// The numbered error an action raises, for tests of the error paths.

#include <functional>

#include "platform/BasicError.h"

namespace paceward::testing {

// The code of the BasicError the action raises; 0 when it raises none.
inline int errorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const BasicError& error) {
    return error.code;
  }
  return 0;
}

}  // namespace paceward::testing
