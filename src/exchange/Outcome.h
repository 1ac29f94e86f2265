#pragma once
// A value, or a failure with the exit status it calls for and its message:
// what exchange/ and the command line return wherever something can fail.
// Where several failures meet (an import of many files), their statuses are
// combined by gravestStatus, one order written once below.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/ExitStatus.h"

namespace paceward::exchange {

struct Failure {
  int status = kExitSoftware;  // one of ExitStatus.h's
  std::string message;         // for the runner, without a line end
};

template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : held_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(held_); }
  const T& value() const { return std::get<0>(held_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, Failure> held_;
};

// Done, or a failure: for a step with nothing to give back.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

// 0 when done, else the failure's status.
template <typename T>
int statusOf(const Outcome<T>& outcome) {
  return outcome ? kExitOk : outcome.failure().status;
}

// The exit statuses from the mildest to the gravest. Of two statuses met,
// the graver stands: a run that could not be written (74) outweighs a file
// that could not be made (73), which outweighs an internal failure (70), a
// file not there (66), a line not read (65) and a usage mistake (64).
inline constexpr int kStatusesMildestFirst[] = {
    kExitOk,       kExitUsage,        kExitDataError, kExitNoInput,
    kExitSoftware, kExitCannotCreate, kExitIoError,
};

// The graver of two statuses by that order; a status not in it counts as
// graver than all (nothing is lost by reporting it).
constexpr int gravestStatus(int a, int b) {
  const auto rank = [](int status) {
    int at = 0;
    for (const int known : kStatusesMildestFirst) {
      if (known == status) return at;
      ++at;
    }
    return at;
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace paceward::exchange
