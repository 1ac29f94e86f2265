// A magnitude as rounded decimal digits, for the number format and the templates.

#include "numbers/DecimalDigits.h"

#include <cstdio>
#include <cstdlib>

namespace paceward {

DecimalDigits sixteenDigits(double magnitude) {
  DecimalDigits result;
  if (magnitude == 0) return result;
  char text[40];
  std::snprintf(text, sizeof text, "%.15e", magnitude);
  // text is "d.ddddddddddddddde[+-]xx"
  result.digits.push_back(text[0]);
  int index = 2;
  while (text[index] != 'e') result.digits.push_back(text[index++]);
  result.power = std::atoi(text + index + 1);
  return result;
}

// Adds one to the last digit, carrying leftwards; true when the carry ran out
// of the front (all nines), in which case the digits are now "1" and zeros
// with one digit more.
bool incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Keeps `count` significant digits, rounding up when the first dropped digit
// is 5 or more. The power follows a carry out of the front.
DecimalDigits roundToSignificant(DecimalDigits value, std::size_t count) {
  if (value.digits.size() <= count) return value;
  const bool up = value.digits[count] >= '5';
  value.digits.resize(count);
  if (up && incrementDigits(value.digits)) {
    value.digits.pop_back();
    ++value.power;
  }
  return value;
}

std::string exponentText(int exponent) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return std::string("E") + (exponent < 0 ? '-' : '+') + digits;
}

}  // namespace paceward
