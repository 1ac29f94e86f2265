#pragma once
// An expectation on an outcome's status that shows its message when it fails.

#include <gtest/gtest.h>

#include "exchange/Outcome.h"

namespace paceward::exchange::testing {

template <typename T>
::testing::AssertionResult endsWith(const Outcome<T>& outcome, int status) {
  if (statusOf(outcome) == status) return ::testing::AssertionSuccess();
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << "ended with " << statusOf(outcome);
  if (!outcome) result << ": " << outcome.failure().message;
  return result;
}

}  // namespace paceward::exchange::testing
