// The BASIC arithmetic: rounding halves to even, overflow and division by zero.

#include <gtest/gtest.h>

#include <cmath>

#include "ErrorCode.h"
#include "platform/BasicError.h"
#include "numbers/Arithmetic.h"

namespace paceward {
namespace {

using testing::errorCodeOf;

// These tests pin the number rules of toInteger, roundHalfEven, divideReals and addReals through
// exact results and raised error codes. Failing calls run inside errorCodeOf, whose result is
// compared with 6 for overflow and 11 for division by zero.
TEST(ToInteger, RoundsHalvesToTheEvenNeighbour) {
  const struct {
    double value;
    int whole;
  } cases[] = {{2.5, 2},         {3.5, 4},           {-2.5, -2},      {-3.5, -4}, {0.5, 0},
               {1.5, 2},         {2.4999, 2},        {2.5001, 3},     {-0.5, 0},  {7, 7},
               {32767.4, 32767}, {-32768.5, -32768}, {32766.5, 32766}};
  for (const auto& c : cases) EXPECT_EQ(toInteger(c.value), c.whole) << c.value;
}

TEST(ToInteger, OverflowsOutsideSixteenBits) {
  // The limit applies after rounding: 32767.5 ties to the even 32768, which is out of range, while
  // -32768.5 ties to -32768 and still fits.
  EXPECT_EQ(errorCodeOf([] { toInteger(32767.5); }), 6);
  EXPECT_EQ(errorCodeOf([] { toInteger(-32768.51); }), 6);
  EXPECT_EQ(errorCodeOf([] { toInteger(40000); }), 6);
  EXPECT_EQ(errorCodeOf([] { toInteger(NAN); }), 6);
  EXPECT_EQ(errorCodeOf([] { toInteger(INFINITY); }), 6);
}

TEST(RoundHalfEven, HasNoRangeLimit) {
  EXPECT_EQ(roundHalfEven(59.5), 60);
  EXPECT_EQ(roundHalfEven(22.5), 22);
  EXPECT_EQ(roundHalfEven(1e10 + 0.5), 1e10);
  EXPECT_EQ(roundHalfEven(-1e10 - 1.5), -1e10 - 2);
}

TEST(DivideReals, DividesInSinglePrecision) {
  EXPECT_EQ(divideReals(1, 3), 1.0f / 3.0f);
  EXPECT_EQ(divideReals(-6, 4), -1.5f);
}

TEST(DivideReals, RaisesDivisionByZeroAndOverflow) {
  EXPECT_EQ(errorCodeOf([] { divideReals(5, 0); }), 11);
  EXPECT_EQ(errorCodeOf([] { divideReals(-5, 0); }), 11);
  // Zero over zero raises 6, not the 11 that a nonzero dividend gives.
  EXPECT_EQ(errorCodeOf([] { divideReals(0, 0); }), 6);
  EXPECT_EQ(errorCodeOf([] { divideReals(3e38f, 1e-3f); }), 6);
}

TEST(AddReals, AddsInSinglePrecision) {
  EXPECT_EQ(addReals(0.1f, 0.2f), 0.1f + 0.2f);
  EXPECT_EQ(addReals(3e38f, 3e38f * -1), 0.0f);
  // The 0.5 is far below the spacing of singles this large, so the sum stays 3.4e38 and does not
  // overflow.
  EXPECT_EQ(addReals(3.4e38f, 0.5f), 3.4e38f);
}

TEST(AddReals, RaisesOverflowPastTheLargestSingle) {
  EXPECT_EQ(errorCodeOf([] { addReals(2e38f, 2e38f); }), 6);
  EXPECT_EQ(errorCodeOf([] { addReals(-2e38f, -2e38f); }), 6);
}

}  // namespace
}  // namespace paceward
