#include "screen/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/BasicError.h"

namespace paceward {
namespace {

// A magnitude as its first 16 significant decimal digits: the value is
// 0.d1d2...d16 times ten to the power (power + 1), so `power` is the power of
// ten of the first digit. Zero has no digits.
struct DecimalDigits {
  std::string digits;
  int power = 0;
};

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

// "E+07", "E-02": at least two exponent digits.
std::string exponentText(int exponent) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return std::string("E") + (exponent < 0 ? '-' : '+') + digits;
}

// Writes a number as a blank or a minus followed by at most seven significant digits, positional
// where they fit and with an exponent otherwise. The float form hands the magnitude to the digit
// code and adds the sign itself; the integer form needs no rounding. Printing adds one blank and
// goes through the text screen.
std::string plainDigits(double magnitude) {
  DecimalDigits value = roundToSignificant(sixteenDigits(magnitude), 7);
  while (value.digits.size() > 1 && value.digits.back() == '0') value.digits.pop_back();
  if (value.digits.empty()) return "0";
  const int n = static_cast<int>(value.digits.size());
  const int e = value.power - (n - 1);  // power of ten of the last digit
  const std::string& d = value.digits;
  // n + e digits stand before the point: 12.5 has n = 3 and e = -1 and splits after 2, while
  // .01234567 has e = -8 and takes the exponent form.
  if (n + e <= 7 && e >= -7) {
    if (e >= 0) return d + std::string(static_cast<std::size_t>(e), '0');
    if (n + e >= 1) {
      const auto split = static_cast<std::size_t>(n + e);
      return d.substr(0, split) + "." + d.substr(split);
    }
    return "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d;
  }
  std::string text(1, d[0]);
  if (n > 1) text += "." + d.substr(1);
  return text + exponentText(value.power);
}

// ---- Templates ----

struct TemplatePiece {
  enum class Kind { Literal, Number, Text } kind = Kind::Literal;
  char literal = 0;
  int integerPlaces = 0;   // "#" before the point
  int fractionPlaces = 0;  // "#" after the point
};

std::vector<TemplatePiece> splitTemplate(std::string_view pattern) {
  std::vector<TemplatePiece> pieces;
  bool anyField = false;
  std::size_t i = 0;
  while (i < pattern.size()) {
    TemplatePiece piece;
    if (pattern[i] == '#') {
      piece.kind = TemplatePiece::Kind::Number;
      while (i < pattern.size() && pattern[i] == '#') {
        ++piece.integerPlaces;
        ++i;
      }
      // The point belongs to the field only with a "#" after it.
      if (i + 1 < pattern.size() && pattern[i] == '.' && pattern[i + 1] == '#') {
        ++i;
        while (i < pattern.size() && pattern[i] == '#') {
          ++piece.fractionPlaces;
          ++i;
        }
      }
      const int width = piece.integerPlaces +
                        (piece.fractionPlaces > 0 ? piece.fractionPlaces + 1 : 0);
      if (width >= 25) raiseError(kIllegalFunctionCall);
      anyField = true;
    } else if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == '\\') {
      piece.kind = TemplatePiece::Kind::Text;
      i += 2;
      anyField = true;
    } else {
      piece.literal = pattern[i++];
    }
    pieces.push_back(piece);
  }
  if (!anyField) raiseError(kIllegalFunctionCall);
  return pieces;
}

// The magnitude times 10^places, rounded half up on its 16-digit expansion,
// as a decimal digit string without leading zeros ("" for zero).
std::string scaledRounded(double magnitude, int places) {
  const DecimalDigits value = sixteenDigits(magnitude);
  if (value.digits.empty()) return "";
  const int kept = value.power + places + 1;  // digits at or above 10^-places
  const int available = static_cast<int>(value.digits.size());
  if (kept >= available) {
    return value.digits + std::string(static_cast<std::size_t>(kept - available), '0');
  }
  if (kept < 0) return "";
  std::string digits = value.digits.substr(0, static_cast<std::size_t>(kept));
  if (value.digits[static_cast<std::size_t>(kept)] >= '5') {
    if (digits.empty()) digits = "0";
    incrementDigits(digits);
  }
  const auto first = digits.find_first_not_of('0');
  return first == std::string::npos ? "" : digits.substr(first);
}

// The overflowed form for a number far too wide for its field: one position
// for the sign, max(P-1, 1) integer digits, F fraction digits, then E+nn.
std::string exponentField(double magnitude, bool negative, int integerPlaces,
                          int fractionPlaces) {
  const int leading = std::max(integerPlaces - 1, 1);
  const auto count = static_cast<std::size_t>(leading + fractionPlaces);
  DecimalDigits value = roundToSignificant(sixteenDigits(magnitude), count);
  std::string digits = value.digits;
  digits.resize(count, '0');
  const int exponent = value.digits.empty() ? 0 : value.power - (leading - 1);
  std::string text(1, negative ? '-' : ' ');
  text += digits.substr(0, static_cast<std::size_t>(leading));
  if (fractionPlaces > 0) text += "." + digits.substr(static_cast<std::size_t>(leading));
  return text + exponentText(exponent);
}

std::string numberField(double value, int integerPlaces, int fractionPlaces) {
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  const std::string scaled = scaledRounded(magnitude, fractionPlaces);
  const auto fractionCount = static_cast<std::size_t>(fractionPlaces);
  std::string integerDigits;
  std::string fractionDigits;
  if (scaled.size() > fractionCount) {
    integerDigits = scaled.substr(0, scaled.size() - fractionCount);
    fractionDigits = scaled.substr(scaled.size() - fractionCount);
  } else {
    fractionDigits = std::string(fractionCount - scaled.size(), '0') + scaled;
  }
  const std::string fraction = fractionPlaces > 0 ? "." + fractionDigits : "";
  const std::string sign = negative ? "-" : "";
  const int needed = static_cast<int>(integerDigits.size()) + (negative ? 1 : 0);
  if (needed < integerPlaces) {
    int blanks = integerPlaces - needed;
    std::string body = integerDigits;
    if (body.empty()) {
      body = "0";
      --blanks;
    }
    return std::string(static_cast<std::size_t>(blanks), ' ') + sign + body + fraction;
  }
  if (needed == integerPlaces) return sign + integerDigits + fraction;
  if (needed - integerPlaces > 4) {
    return "%" + exponentField(magnitude, negative, integerPlaces, fractionPlaces);
  }
  return "%" + sign + integerDigits + fraction;
}

std::string textField(const std::string& text) {
  std::string shown = text.substr(0, 2);
  shown.resize(2, ' ');
  return shown;
}

std::string fillField(const TemplatePiece& field, const TemplateValue& value) {
  if (field.kind == TemplatePiece::Kind::Text) {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) raiseError(kTypeMismatch);
    return textField(*text);
  }
  double number = 0;
  if (const auto* real = std::get_if<float>(&value)) {
    number = *real;
  } else if (const auto* whole = std::get_if<std::int16_t>(&value)) {
    number = *whole;
  } else {
    raiseError(kTypeMismatch);
  }
  return numberField(number, field.integerPlaces, field.fractionPlaces);
}

}  // namespace

std::string formatNumber(float value) {
  return (value < 0 ? "-" : " ") + plainDigits(std::fabs(static_cast<double>(value)));
}

std::string formatNumber(std::int16_t value) {
  // Widened to int, since the magnitude of -32768 does not fit 16 bits.
  const int whole = value;
  return (whole < 0 ? "-" : " ") + std::to_string(std::abs(whole));
}

void printNumber(Machine& machine, float value, PrintEnding ending) {
  printText(machine, formatNumber(value) + " ", ending);
}

void printNumber(Machine& machine, std::int16_t value, PrintEnding ending) {
  printText(machine, formatNumber(value) + " ", ending);
}

std::string formatWithTemplate(std::string_view pattern, std::span<const TemplateValue> values) {
  const std::vector<TemplatePiece> pieces = splitTemplate(pattern);
  std::string out;
  std::size_t position = 0;
  auto writeLiterals = [&] {
    while (position < pieces.size() && pieces[position].kind == TemplatePiece::Kind::Literal) {
      out += pieces[position++].literal;
    }
  };
  for (const TemplateValue& value : values) {
    // Past the last field the template starts again, leading literals included.
    if (position >= pieces.size()) position = 0;
    writeLiterals();
    out += fillField(pieces[position++], value);
    writeLiterals();
  }
  return out;
}

void printFormatted(Machine& machine, std::string_view pattern,
                    std::initializer_list<TemplateValue> values, PrintEnding ending) {
  const std::string text =
      formatWithTemplate(pattern, std::span<const TemplateValue>(values.begin(), values.size()));
  writeCharacters(machine, text);
  finishPrint(machine, ending);
}

}  // namespace paceward
