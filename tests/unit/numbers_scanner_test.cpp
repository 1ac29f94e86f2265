// Reading numbers from text as line input and the year file reader do.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numbers/NumberScanner.h"
#include "../CaseNames.h"

namespace paceward {
namespace {

// A table of texts drives scanNumber and compares every field of its result, including where the
// scan stopped. Further tests cover exact decimal conversion, a start offset, values outside the
// double range, and numberFromText, which gives just the value. The rows show that blanks are
// skipped even inside a number and that scanning stops quietly at the first character that cannot
// belong to it.
struct ScanCase {
  const char* text;
  double value;
  // The offset just past the last character used, so trailing blanks are left out: "  7  " ends at
  // 3. A lone sign counts as used, but blanks alone give 0.
  std::size_t end;
  // Tells a real zero from text without a number, since both give the value 0.
  bool anyDigit;
  bool fractionOrExponent;
};

class Scanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scanner, ReadsTheNumberAtTheStart) {
  const ScanCase& c = GetParam();
  const ScannedNumber scanned = scanNumber(c.text);
  EXPECT_EQ(scanned.value, c.value) << c.text;
  EXPECT_EQ(scanned.end, c.end) << c.text;
  EXPECT_EQ(scanned.anyDigit, c.anyDigit) << c.text;
  EXPECT_EQ(scanned.hasFractionOrExponent, c.fractionOrExponent) << c.text;
  EXPECT_FALSE(scanned.tooLarge);
}

// Hexadecimal values wrap as signed 16-bit numbers, so &HFFFF is -1. An ampersand without a letter
// means octal, which is why &18 stops before the 8 with the value 1. A type mark such as ! or #
// after the digits is consumed and counts in the end offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scanner,
    ::testing::Values(ScanCase{"42", 42, 2, true, false}, ScanCase{"  7  ", 7, 3, true, false},
                      ScanCase{"1 2", 12, 3, true, false}, ScanCase{"\t\n\r5", 5, 4, true, false},
                      ScanCase{"-3", -3, 2, true, false}, ScanCase{"+3", 3, 2, true, false},
                      ScanCase{"- 3", -3, 3, true, false}, ScanCase{"5.2", 5.2, 3, true, true},
                      ScanCase{".5", 0.5, 2, true, true}, ScanCase{"5.", 5, 2, true, true},
                      ScanCase{"1E3", 1000, 3, true, true}, ScanCase{"1e-2", 0.01, 4, true, true},
                      ScanCase{"2D2", 200, 3, true, true}, ScanCase{"2.5d+1", 25, 6, true, true},
                      ScanCase{"1 . 5 E 1", 15, 9, true, true},
                      ScanCase{"12abc", 12, 2, true, false}, ScanCase{"12,5", 12, 2, true, false},
                      ScanCase{"x", 0, 0, false, false}, ScanCase{"", 0, 0, false, false},
                      ScanCase{"   ", 0, 0, false, false}, ScanCase{"-", 0, 1, false, false},
                      ScanCase{"E5", 0, 0, false, false}, ScanCase{"&H1F", 31, 4, true, false},
                      ScanCase{"&hff", 255, 4, true, false}, ScanCase{"&HFFFF", -1, 6, true, false},
                      ScanCase{"&O17", 15, 4, true, false}, ScanCase{"&17", 15, 3, true, false},
                      ScanCase{"&18", 1, 2, true, false}, ScanCase{"5!", 5, 2, true, false},
                      ScanCase{"5#x", 5, 2, true, false}, ScanCase{"5%", 5, 2, true, false},
                      ScanCase{"5&", 5, 2, true, false}),
    [](const auto& row) { return testing::nameFromText(row.param.text); });

TEST(Scanner, ReadsDecimalDigitsWithCorrectRounding) {
  EXPECT_EQ(scanNumber("0.1").value, 0.1);
  EXPECT_EQ(scanNumber("5.2").value, 5.2);
  EXPECT_EQ(scanNumber("123456789012345678901234567890").value, 1.2345678901234568e29);
  EXPECT_EQ(scanNumber("2.2250738585072014E-308").value, 2.2250738585072014e-308);
}

TEST(Scanner, StartsWhereItIsTold) {
  const ScannedNumber scanned = scanNumber("ab 40 x", 2);
  EXPECT_EQ(scanned.value, 40);
  // The end counts from the start of the text, not from the offset passed in, which would give 3.
  EXPECT_EQ(scanned.end, 5u);
}

TEST(Scanner, MarksValuesBeyondTheDoubleRange) {
  const ScannedNumber huge = scanNumber("1E999");
  EXPECT_TRUE(huge.tooLarge);
  EXPECT_TRUE(std::isinf(huge.value));
  const ScannedNumber tiny = scanNumber("1E-999");
  EXPECT_FALSE(tiny.tooLarge);
  EXPECT_EQ(tiny.value, 0);
  // The size of the whole number decides, not the exponent's sign alone.
  EXPECT_TRUE(scanNumber(("1" + std::string(400, '0') + "E-50").c_str()).tooLarge);
  // The digits alone are 1E-401, and the exponent raises that only to 1E-351, still too small for
  // a double.
  EXPECT_EQ(scanNumber(("." + std::string(400, '0') + "1E50").c_str()).value, 0);
  EXPECT_TRUE(scanNumber("-1E999").tooLarge);
  EXPECT_EQ(scanNumber("-1E999").value, -HUGE_VAL);
}

TEST(NumberFromText, IgnoresTheRest) {
  EXPECT_EQ(numberFromText("1 2"), 12);
  EXPECT_EQ(numberFromText("x"), 0);
  EXPECT_EQ(numberFromText(""), 0);
  // The D could open an exponent, but no digits follow it, so the value stays 87.
  EXPECT_EQ(numberFromText("87.DAT"), 87);
  EXPECT_EQ(numberFromText("7."), 7);
}

}  // namespace
}  // namespace paceward
