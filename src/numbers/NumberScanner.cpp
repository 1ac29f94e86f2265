// Reading numbers from text as line input and the year file reader do.

#include "numbers/NumberScanner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <cstdlib>

namespace paceward {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int radixDigit(char c, int radix) {
  int digit = -1;
  if (isDigit(c))
    digit = c - '0';
  else if (c >= 'a' && c <= 'f')
    digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  return digit < radix ? digit : -1;
}

// Walks the text as the scanner does: blanks, tabs, line feeds and carriage
// returns between the characters of a number are passed over, but only when
// something that continues the number follows them.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start) : text_(text), end_(start) {}
  // The next character that is not skipped, or 0 at the end.
  char peek() const {
    std::size_t i = end_;
    while (i < text_.size() && isSkipped(text_[i])) ++i;
    return i < text_.size() ? text_[i] : '\0';
  }
  void take() {
    while (end_ < text_.size() && isSkipped(text_[end_])) ++end_;
    ++end_;
  }
  // The character right after the last one taken, with no skipping.
  char adjacent() const { return end_ < text_.size() ? text_[end_] : '\0'; }
  void takeAdjacent() { ++end_; }
  std::size_t end() const { return end_; }

 private:
  std::string_view text_;
  std::size_t end_;
};

// Roughly the power of ten of a number's first digit; only its sign matters,
// to tell a value too large for a double from one too small for it.
long decimalMagnitude(const std::string& mantissa, const std::string& exponent,
                      bool negativeExponent) {
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string::npos) return -1;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  long power =
      point > first ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  long exponentValue = 0;
  for (const char digit : exponent) {
    exponentValue = std::min(exponentValue * 10 + (digit - '0'), 100000000L);
  }
  power += negativeExponent ? -exponentValue : exponentValue;
  return power;
}

// Takes the decimal digits that follow onto `digits`; true when there was one.
bool takeDigits(Cursor& cursor, std::string& digits) {
  const std::size_t before = digits.size();
  while (isDigit(cursor.peek())) {
    digits += cursor.peek();
    cursor.take();
  }
  return digits.size() > before;
}

// Takes a sign if one follows; true for a minus.
bool takeSign(Cursor& cursor) {
  const char sign = cursor.peek();
  if (sign != '+' && sign != '-') return false;
  cursor.take();
  return sign == '-';
}

void scanRadix(Cursor& cursor, ScannedNumber& result) {
  cursor.take();  // "&"
  int radix = 8;
  const char letter = cursor.peek();
  if (letter == 'H' || letter == 'h') {
    radix = 16;
    cursor.take();
  } else if (letter == 'O' || letter == 'o') {
    cursor.take();
  }
  double value = 0;
  for (int digit; (digit = radixDigit(cursor.peek(), radix)) >= 0;) {
    value = value * radix + digit;
    result.anyDigit = true;
    cursor.take();
  }
  // Up to &HFFFF the digits are a 16-bit pattern (&HFFFF is -1); wider
  // values are kept as they are so that a whole-number target overflows.
  if (value <= 0xFFFF && value >= 0x8000) value -= 0x10000;
  result.value = value;
}

}  // namespace

ScannedNumber scanNumber(std::string_view text, std::size_t start) {
  ScannedNumber result;
  Cursor cursor(text, start);
  if (cursor.peek() == '&') {
    scanRadix(cursor, result);
  } else {
    std::string mantissa;
    const bool negative = takeSign(cursor);
    if (takeDigits(cursor, mantissa)) result.anyDigit = true;
    bool point = false;
    if (cursor.peek() == '.') {
      point = true;
      result.hasFractionOrExponent = true;
      mantissa += '.';
      cursor.take();
      if (takeDigits(cursor, mantissa)) result.anyDigit = true;
    }
    std::string exponent;
    bool negativeExponent = false;
    const char marker = cursor.peek();
    if ((result.anyDigit || point) &&
        (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd')) {
      result.hasFractionOrExponent = true;
      cursor.take();
      negativeExponent = takeSign(cursor);
      takeDigits(cursor, exponent);
    }
    if (result.anyDigit) {
      // strtod reads the digits exactly (correct decimal rounding); the
      // program never leaves the C locale, so the point is always '.'. (Not
      // from_chars: not every standard library has it for reals.)
      std::string cleaned = std::string(negative ? "-" : "") + "0" + mantissa;
      if (point) cleaned += '0';  // "5." and "." forms
      if (!exponent.empty()) cleaned += std::string(negativeExponent ? "e-" : "e") + exponent;
      errno = 0;
      double value = std::strtod(cleaned.c_str(), nullptr);
      if (errno == ERANGE) {
        // Either too small for a double (it reads as 0) or too large.
        if (decimalMagnitude(mantissa, exponent, negativeExponent) < 0) {
          value = negative ? -0.0 : 0.0;
        } else {
          value = negative ? -HUGE_VAL : HUGE_VAL;
          result.tooLarge = true;
        }
      } else if (std::isinf(value)) {
        result.tooLarge = true;
      }
      result.value = value;
    }
  }
  if (result.anyDigit) {
    const char mark = cursor.adjacent();
    if (mark == '!' || mark == '#' || mark == '%' || mark == '&') cursor.takeAdjacent();
  }
  result.end = cursor.end();
  return result;
}

double numberFromText(std::string_view text) { return scanNumber(text).value; }

}  // namespace paceward
