// Arithmetic as the PC's BASIC did it: rounding to whole numbers, overflow, division by zero.

#include "numbers/Arithmetic.h"

#include <cmath>

#include "platform/BasicError.h"

namespace paceward {

double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double over = value - below;  // exact for every double
  if (over > 0.5) return below + 1;
  if (over < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::int16_t toInteger(double value) {
  const double whole = roundHalfEven(value);
  // The negated test also catches NaN.
  if (!(whole >= -32768.0 && whole <= 32767.0)) raiseError(kOverflow);
  return static_cast<std::int16_t>(whole);
}

float addReals(float augend, float addend) {
  const float sum = augend + addend;
  // Past the largest single is an overflow, as on the PC, not an infinity.
  if (std::isinf(sum) && std::isfinite(augend) && std::isfinite(addend)) raiseError(kOverflow);
  return sum;
}

float divideReals(float dividend, float divisor) {
  if (divisor == 0.0f) raiseError(dividend == 0.0f ? kOverflow : kDivisionByZero);
  const float quotient = dividend / divisor;
  // A quotient past the largest single is an overflow, as on the PC.
  if (std::isinf(quotient) && std::isfinite(dividend)) raiseError(kOverflow);
  return quotient;
}

}  // namespace paceward
