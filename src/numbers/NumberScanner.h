#pragma once
// Reading numbers from text as line input and the file reader do.

#include <cstddef>
#include <string_view>

namespace paceward {

struct ScannedNumber {
  double value = 0;
  std::size_t end = 0;  // index of the first character that is not part of the number
  bool anyDigit = false;
  bool hasFractionOrExponent = false;  // a point or an exponent was read
  bool tooLarge = false;               // beyond the double range
};

// Scans a number starting at `start`: blanks, tabs, line feeds and carriage
// returns are skipped before and inside it; sign, digits, point, E or D
// exponent, &H and &O forms and the type marks ! # % &.
ScannedNumber scanNumber(std::string_view text, std::size_t start = 0);

// The number at the start of the text; 0 when there is none.
double numberFromText(std::string_view text);

}  // namespace paceward
