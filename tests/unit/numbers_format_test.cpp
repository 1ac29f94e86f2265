// The plain number format, digit for digit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorCode.h"
#include "numbers/NumberFormat.h"
#include "numbers/Templates.h"
#include "../CaseNames.h"

namespace paceward {
namespace {

using testing::errorCodeOf;

// Two table-driven suites check number text character by character, one for the plain format and
// one for templates. Each row passes from INSTANTIATE_TEST_SUITE_P through GetParam to a single
// comparison, so a new example needs only a new row. Separate tests cover what the tables do not:
// 16-bit integers in the plain format, and the error codes 5 and 13 raised for unusable patterns
// and mismatched values.
struct PlainCase {
  float value;
  const char* text;
};

class PlainFormat : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainFormat, WritesTheSignColumnAndSevenDigits) {
  EXPECT_EQ(formatNumber(GetParam().value), GetParam().text);
}

// Seven digits decide the form: 1234567 is written out, but 12345678 needs eight and becomes
// 1.234568E+07. Small values follow the same limit after the point, so .0000001 stays plain while
// 0.00000012 would need eight places and turns into 1.2E-07. Googletest needs a distinct name for
// each row, built here from the value.
INSTANTIATE_TEST_SUITE_P(
    Reals, PlainFormat,
    ::testing::Values(PlainCase{5, " 5"}, PlainCase{-3, "-3"}, PlainCase{0, " 0"},
                      PlainCase{-0.0f, " 0"}, PlainCase{0.5f, " .5"}, PlainCase{-0.25f, "-.25"},
                      PlainCase{13.1f, " 13.1"}, PlainCase{42, " 42"},
                      PlainCase{1.0f / 3.0f, " .3333333"}, PlainCase{2.0f / 3.0f, " .6666667"},
                      PlainCase{1234567, " 1234567"}, PlainCase{12345678, " 1.234568E+07"},
                      PlainCase{10000000, " 1E+07"}, PlainCase{0.0000001f, " .0000001"},
                      PlainCase{0.00000012f, " 1.2E-07"}, PlainCase{0.01234567f, " 1.234567E-02"},
                      PlainCase{99999992.0f, " 9.999999E+07"}, PlainCase{1.2345675f, " 1.234568"},
                      PlainCase{5.2f, " 5.2"}, PlainCase{7.7884617f, " 7.788462"},
                      PlainCase{-1.5e-20f, "-1.5E-20"}, PlainCase{3.4e38f, " 3.4E+38"},
                      PlainCase{100, " 100"}, PlainCase{0.001f, " .001"}),
    [](const auto& row) { return testing::nameFromReal(row.param.value); });

// This suite may share its name with the fixture because the parameterized rows run under
// Reals/PlainFormat.
TEST(PlainFormat, WholeNumbersNeverTakeTheExponentForm) {
  // The table rows turn their values into float; the explicit type here passes a 16-bit integer
  // instead, up to both ends of its range.
  EXPECT_EQ(formatNumber(std::int16_t{15}), " 15");
  EXPECT_EQ(formatNumber(std::int16_t{0}), " 0");
  EXPECT_EQ(formatNumber(std::int16_t{-7}), "-7");
  EXPECT_EQ(formatNumber(std::int16_t{32767}), " 32767");
  EXPECT_EQ(formatNumber(std::int16_t{-32768}), "-32768");
}

struct TemplateCase {
  const char* pattern;
  // Values fill the fields in order, and their number need not match the number of fields.
  std::vector<TemplateValue> values;
  const char* text;
};

class TemplateFormat : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateFormat, FillsTheFields) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(formatWithTemplate(c.pattern, c.values), c.text);
}

using V = std::vector<TemplateValue>;
// Typed constants put 16-bit integers in the lists, where a bare literal would be an int.
const std::int16_t kI3 = 3, kI15 = 15, kI42 = 42, kI5 = 5, kI125 = 125, kI30 = 30;

INSTANTIATE_TEST_SUITE_P(
    Examples, TemplateFormat,
    ::testing::Values(
        TemplateCase{"##/##/", V{kI3, kI15}, " 3/15/"},
        TemplateCase{"###:##", V{kI42, kI5}, " 42: 5"},
        TemplateCase{"###:##", V{kI125, kI30}, "125:30"},
        TemplateCase{"##/\\\\", V{kI3, std::string("87.DAT")}, " 3/87"},
        TemplateCase{"19\\\\", V{std::string("87.DAT")}, "1987"},
        TemplateCase{"19\\\\", V{std::string("8")}, "198 "},
        TemplateCase{"19\\\\", V{std::string("")}, "19  "},
        TemplateCase{"###.#", V{12.34f}, " 12.3"}, TemplateCase{"###.#", V{5.0f}, "  5.0"},
        TemplateCase{"###.#", V{0.5f}, "  0.5"}, TemplateCase{"###.#", V{1234.5f}, "%1234.5"},
        TemplateCase{"###.#", V{0.06f}, "  0.1"}, TemplateCase{"###.#", V{-0.5f}, " -0.5"},
        TemplateCase{"##:##", V{std::int16_t{7}, kI30}, " 7:30"}, TemplateCase{"##", V{0.0f}, " 0"},
        TemplateCase{"##", V{123.0f}, "%123"}, TemplateCase{"##", V{-5.0f}, "-5"},
        TemplateCase{"##", V{-15.0f}, "%-15"}, TemplateCase{"##", V{59.6f}, "60"},
        TemplateCase{"##", V{12.5f}, "13"}, TemplateCase{"##", V{-0.5f}, "-1"},
        // Rounding carries through nines into a further digit.
        TemplateCase{"##", V{99.5f}, "%100"}, TemplateCase{"###.#", V{99.96f}, "100.0"},
        TemplateCase{"#.#", V{9.96f}, "%10.0"},
        // A negative value that rounds to zero keeps its sign.
        TemplateCase{"##", V{-0.4f}, "-0"}, TemplateCase{"#.##", V{-0.5f}, "-.50"},
        // Beyond four extra positions the overflow takes the exponent form.
        TemplateCase{"##", V{1234567.0f}, "% 1E+06"}, TemplateCase{"##", V{123456.0f}, "%123456"},
        TemplateCase{"##", V{-9999999.0f}, "%-1E+07"},
        TemplateCase{"###.#", V{12345678.0f}, "% 12.3E+06"},
        TemplateCase{
            "##/##/##    ##.#   ###:##    ##:##",
            V{kI3, kI15, std::int16_t{87}, 5.5f, kI42, kI30, std::int16_t{7}, std::int16_t{38}},
            " 3/15/87     5.5    42:30     7:38"},
        // More values than fields: the template starts again from its first character.
        TemplateCase{"x##y", V{kI3, kI42}, "x 3yx42y"},
        // Literals before the next field are written only for a value that uses it.
        TemplateCase{"##:##", V{kI3}, " 3:"}, TemplateCase{"# # ", V{kI3}, "3 "}),
    [](const auto& row) { return testing::nameFromText(row.param.text); });

TEST(TemplateFormat, RaisesIllegalFunctionForNoFieldOrAHugeOne) {
  const V one{kI3};
  // The first three patterns hold no field, as a single backslash does not open one. The last two
  // are longer than the 24 characters accepted below, the final one because its point counts too.
  for (const char* pattern :
       {"", "abc", "/:1\\9", "#########################", "############.############"}) {
    EXPECT_EQ(errorCodeOf([&] { formatWithTemplate(pattern, one); }), 5) << pattern;
  }
  EXPECT_NO_THROW(formatWithTemplate("########################", one));  // 24 characters
  // A point with no "#" after it is a literal.
  EXPECT_EQ(formatWithTemplate("##.", one), " 3.");
}

TEST(TemplateFormat, RaisesTypeMismatchForTheWrongKindOfValue) {
  // The check works both ways: text in a number field and a number in a text field both raise 13.
  EXPECT_EQ(errorCodeOf([] { formatWithTemplate("##", V{std::string("T")}); }), 13);
  EXPECT_EQ(errorCodeOf([] { formatWithTemplate("\\\\", V{5.0f}); }), 13);
}

}  // namespace
}  // namespace paceward
