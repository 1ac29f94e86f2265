// The plain number format of printed and written numbers.

#include "numbers/NumberFormat.h"

#include <cmath>
#include <cstdlib>

#include "numbers/DecimalDigits.h"

namespace paceward {
namespace {

std::string plainDigits(double magnitude) {
  DecimalDigits value = roundToSignificant(sixteenDigits(magnitude), 7);
  while (value.digits.size() > 1 && value.digits.back() == '0') value.digits.pop_back();
  if (value.digits.empty()) return "0";
  const int n = static_cast<int>(value.digits.size());
  const int e = value.power - (n - 1);  // power of ten of the last digit
  const std::string& d = value.digits;
  if (n + e <= 7 && e >= -7) {
    if (e >= 0) return d + std::string(static_cast<std::size_t>(e), '0');
    if (n + e >= 1) {
      const int integerDigits = n + e;
      const auto split = static_cast<std::size_t>(integerDigits);
      return d.substr(0, split) + "." + d.substr(split);
    }
    return "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d;
  }
  std::string text(1, d[0]);
  if (n > 1) text += "." + d.substr(1);
  return text + exponentText(value.power);
}

}  // namespace

std::string formatNumber(float value) {
  return (value < 0 ? "-" : " ") + plainDigits(std::fabs(static_cast<double>(value)));
}

std::string formatNumber(std::int16_t value) {
  const int whole = value;
  return (whole < 0 ? "-" : " ") + std::to_string(std::abs(whole));
}

}  // namespace paceward
