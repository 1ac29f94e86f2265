#pragma once
// Arithmetic as the PC's BASIC did it: 32-bit reals, whole numbers rounded
// halves to even, and the overflow and division errors.

#include <cstdint>

namespace paceward {

// Nearest whole number, halves to even; raises 6 outside -32768..32767.
std::int16_t toInteger(double value);
// a + b in 32-bit reals; raises 6 when the sum passes the largest single.
float addReals(float augend, float addend);
// a / b in 32-bit reals; raises 11 for x / 0 and 6 for 0 / 0.
float divideReals(float dividend, float divisor);
// Rounds to the nearest whole number, halves to even (no range check).
double roundHalfEven(double value);

}  // namespace paceward
