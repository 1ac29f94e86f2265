// Picture templates such as "##/##/" and "###.#": the text a value takes through them.

#include "numbers/Templates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "numbers/DecimalDigits.h"
#include "platform/BasicError.h"

namespace paceward {
namespace {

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
      const int width =
          piece.integerPlaces + (piece.fractionPlaces > 0 ? piece.fractionPlaces + 1 : 0);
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
std::string exponentField(double magnitude, bool negative, int integerPlaces, int fractionPlaces) {
  const int leading = std::max(integerPlaces - 1, 1);
  const auto count = static_cast<std::size_t>(leading) + static_cast<std::size_t>(fractionPlaces);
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

}  // namespace paceward
