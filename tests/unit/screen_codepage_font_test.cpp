// Code page 437 against Unicode, and the 8x8 font made from the console font.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/CodePage437.h"
#include "screen/TextScreen.h"

namespace paceward {
namespace {

TEST(CodePage437, KnownCodesAndTheirCharacters) {
  struct Case {
    std::uint8_t code;
    char32_t character;
  };
  const Case cases[] = {
      {32, U' '},       {65, U'A'},       {126, U'~'},      {1, U'\u263A'},
      {31, U'\u25BC'},  {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'},
      {179, U'\u2502'}, {196, U'\u2500'}, {218, U'\u250C'}, {219, U'\u2588'},
      {221, U'\u258C'}, {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.code), c.character) << int(c.code);
    EXPECT_EQ(unicodeToCp437(c.character), c.code) << int(c.code);
  }
}

TEST(CodePage437, CodeZeroShowsAsBlankButTheBlankIsCode32) {
  // Codes 0 and 32 both give a blank, and the way back can name just one of them. That is why the
  // loop over the codes below starts at 1.
  EXPECT_EQ(cp437ToUnicode(0), U' ');
  EXPECT_EQ(unicodeToCp437(U' '), std::uint8_t{32});
}

TEST(CodePage437, EveryCodeHasItsOwnCharacter) {
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    // If two codes shared a character, the way back could return just one of them and the other
    // would fail here. Code 255 passes because its U+00A0 is not the plain blank.
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(c)), c) << code;
  }
}

TEST(CodePage437, CharactersOutsideTheCodePageHaveNoCode) {
  EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());  // euro sign
  EXPECT_FALSE(unicodeToCp437(U'\u00FE').has_value());  // thorn
  EXPECT_FALSE(unicodeToCp437(U'\U0001F600').has_value());
}

TEST(Font8x8, TheTwoGraphicCharactersLookExactlySo) {
  // The high bit is the leftmost pixel, so 0xF0 fills the left half of the cell.
  const std::uint8_t* halfBlock = glyphBits(221);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(halfBlock[row], 0xF0) << row;

  const std::uint8_t* line = glyphBits(179);
  // A one-pixel line sits in either of the two middle columns, bit 4 or bit 3; all eight rows must
  // match so that stacked cells join without a gap.
  EXPECT_TRUE(line[0] == 0x10 || line[0] == 0x08) << int(line[0]);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(line[row], line[0]) << row;
}

TEST(Font8x8, BlanksAreEmptyAndEveryOtherGlyphShows) {
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t* glyph = glyphBits(static_cast<std::uint8_t>(code));
    int lit = 0;
    // Counts rows with at least one set bit, not pixels.
    for (int row = 0; row < 8; ++row) lit += glyph[row] != 0;
    if (code == 0 || code == 32 || code == 255) {
      EXPECT_EQ(lit, 0) << code;
    } else {
      EXPECT_GT(lit, 0) << code;
    }
  }
}

TEST(Font8x8, LettersComeFromTheFontInCodePageOrder) {
  // The capital I is narrow and the full block is all set: a shifted table
  // would not give both.
  const std::uint8_t* full = glyphBits(219);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(full[row], 0xFF);
  const std::uint8_t* capitalI = glyphBits('I');
  const std::uint8_t* capitalM = glyphBits('M');
  int widthI = 0, widthM = 0;
  for (int row = 0; row < 8; ++row) {
    // Adds up the set bits of all eight rows, so "width" here is the number of lit pixels.
    widthI += __builtin_popcount(capitalI[row]);
    widthM += __builtin_popcount(capitalM[row]);
  }
  EXPECT_LT(widthI, widthM);
}

}  // namespace
}  // namespace paceward
