#pragma once
// A magnitude as decimal digits, rounded to a count of significant digits:
// the common ground of the plain number format and the templates.

#include <cstddef>
#include <string>

namespace paceward {

// A magnitude as its first 16 significant decimal digits: the value is
// 0.d1d2...d16 times ten to the power (power + 1), so `power` is the power of
// ten of the first digit. Zero has no digits.
struct DecimalDigits {
  std::string digits;
  int power = 0;
};

DecimalDigits sixteenDigits(double magnitude);
// Adds one to the last digit, carrying leftwards; true when the carry ran out
// of the front (all nines), in which case the digits are now "1" and zeros
// with one digit more.
bool incrementDigits(std::string& digits);
// Keeps `count` significant digits, rounding up when the first dropped digit
// is 5 or more. The power follows a carry out of the front.
DecimalDigits roundToSignificant(DecimalDigits value, std::size_t count);
// "E+07", "E-02": at least two exponent digits.
std::string exponentText(int exponent);

}  // namespace paceward
