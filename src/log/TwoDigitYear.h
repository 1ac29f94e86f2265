#pragma once
// Years by their last two digits, as year file names and a line's year field
// hold them.

namespace paceward {

// The hundred years two digits stand for: 69 to 99 are 1969 to 1999, 00 to
// 68 are 2000 to 2068.
inline constexpr int kFirstTwoDigitYear = 1969;
inline constexpr int kLastTwoDigitYear = kFirstTwoDigitYear + 99;

// The full year of two digits (0 to 99).
constexpr int fullYear(int twoDigits) {
  const int year = kFirstTwoDigitYear / 100 * 100 + twoDigits;
  return year < kFirstTwoDigitYear ? year + 100 : year;
}

static_assert(fullYear(69) == 1969 && fullYear(99) == 1999);
static_assert(fullYear(0) == 2000 && fullYear(68) == kLastTwoDigitYear);

}  // namespace paceward
