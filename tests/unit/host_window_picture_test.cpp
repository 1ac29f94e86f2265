// The window's picture: whole-factor enlargement, then linear filtering.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/PictureScaler.h"
#include "platform/Machine.h"

namespace paceward {
namespace {

// Checks how the picture of colour numbers becomes window pixels. sharpLinearTaps says, for each
// output position, which one or two source positions it draws on and with what weight;
// PictureScaler yields the blended colours, packed as a PixelLayout asks; drawPointerArrow draws
// into the colour numbers themselves, before any scaling. The grey ramp built here gives
// neighbouring colour numbers different levels, so a pixel taken from the wrong place shows up.
std::array<Rgb, kPictureColorCount> greyRamp() {
  std::array<Rgb, kPictureColorCount> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const auto level = static_cast<std::uint8_t>(i * 15);
    colors[i] = Rgb{level, level, level};
  }
  return colors;
}

TEST(SharpLinearTaps, WholeFactorsAreExactBlocks) {
  const auto taps = sharpLinearTaps(200, 1000);
  ASSERT_EQ(taps.size(), 1000u);
  for (int o = 0; o < 1000; ++o) {
    // At a factor of 5, output rows 5 to 9 all come from source row 1.
    EXPECT_EQ(taps[static_cast<std::size_t>(o)].first, o / 5);
    EXPECT_EQ(taps[static_cast<std::size_t>(o)].secondWeight, 0);
  }
}

// Crisp: inside a pixel nothing is blended; an edge softens at most two rows,
// only with its neighbour; and every source row covers the same height.
TEST(SharpLinearTaps, OnlyEdgesBlendAndRowsStayEqual) {
  // None of these is a whole multiple of 200, so some output rows must straddle an edge.
  for (const int output : {810, 1080, 450, 613}) {
    const auto taps = sharpLinearTaps(200, output);
    std::vector<double> coverage(200, 0.0);
    std::vector<int> softRowsAtEdge(200, 0);
    for (const ScaleTap& tap : taps) {
      ASSERT_TRUE(tap.second == tap.first || tap.second == tap.first + 1);
      ASSERT_GE(tap.secondWeight, 0);
      // The weight counts in 256ths and stays below 256; a full share would simply be the next row
      // taken as first.
      ASSERT_LT(tap.secondWeight, 256);
      // Counted under the upper row of the pair, so each entry stands for the edge below that row.
      if (tap.secondWeight != 0) ++softRowsAtEdge[static_cast<std::size_t>(tap.first)];
      // Every output row hands out exactly 256 parts, so a source row's sum is the height it
      // covers in the output.
      coverage[static_cast<std::size_t>(tap.first)] += (256 - tap.secondWeight) / 256.0;
      coverage[static_cast<std::size_t>(tap.second)] += tap.secondWeight / 256.0;
    }
    for (const int soft : softRowsAtEdge)
      EXPECT_LE(soft, 2) << output << ": an edge is at most two rows soft";
    const double each = static_cast<double>(output) / 200;
    // The first and last rows are not compared. At 810 the others should cover 4.05 rows each,
    // give or take about half a row.
    for (std::size_t row = 1; row + 1 < coverage.size(); ++row) {
      EXPECT_NEAR(coverage[row], each, 0.51) << "row " << row << " at " << output;
    }
  }
}

TEST(PictureScaler, WholeFactorIsNearestNeighbour) {
  std::vector<std::uint8_t> source(std::size_t{4} * 2);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i);
  const auto colors = greyRamp();
  std::vector<std::uint32_t> out(std::size_t{8} * 10, 0xDEADBEEF);
  PictureScaler scaler;
  scaler.scale(source.data(), 4, 2, colors, 8, 10, out.data(), 8, PixelLayout{});
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int sourceIndex = (y / 5) * 4 + x / 2;
      const std::uint8_t level = colors[source[static_cast<std::size_t>(sourceIndex)]].r;
      const std::uint32_t expected =
          (std::uint32_t{level} << 16) | (std::uint32_t{level} << 8) | level;
      EXPECT_EQ(out[static_cast<std::size_t>(y * 8 + x)], expected) << x << "," << y;
    }
  }
}

TEST(PictureScaler, BlendsAnEdgeBetweenItsTwoColoursOnly) {
  // Black left half, white right half, scaled 640 -> 1000 across.
  std::vector<std::uint8_t> source(std::size_t{kScreenWidth} * 1, 0);
  for (int x = 320; x < kScreenWidth; ++x) source[static_cast<std::size_t>(x)] = kArrowWhite;
  auto colors = greyRamp();
  colors[kArrowWhite] = Rgb{255, 255, 255};
  std::vector<std::uint32_t> out(std::size_t{1000} * 3);
  PictureScaler scaler;
  scaler.scale(source.data(), kScreenWidth, 1, colors, 1000, 3, out.data(), 1000, PixelLayout{});
  int grey = 0;
  for (int x = 0; x < 1000; ++x) {
    const std::uint32_t pixel = out[static_cast<std::size_t>(x)];
    EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
    if (x < 495) {
      EXPECT_EQ(pixel, 0u) << x;
    }
    if (x > 505) {
      EXPECT_EQ(pixel, 0xFFFFFFu) << x;
    }
    if (pixel != 0 && pixel != 0xFFFFFF) ++grey;
  }
  EXPECT_GE(grey, 1);
  EXPECT_LE(grey, 2);
  EXPECT_EQ(out[1000 + 250], out[250]);  // every row alike
}

TEST(PictureScaler, PutsColoursWhereTheSurfaceWantsThem) {
  const std::uint8_t source[1] = {1};
  std::array<Rgb, kPictureColorCount> colors{};
  colors[1] = Rgb{0x11, 0x22, 0x33};
  std::uint32_t out[4] = {};
  PictureScaler scaler;
  PixelLayout layout;
  layout.redShift = 0, layout.greenShift = 8, layout.blueShift = 16, layout.alwaysSet = 0xFF000000u;
  // Red 0x11 goes to the lowest byte, green 0x22 and blue 0x33 above it, and the fixed bits fill
  // the top: 0xFF332211.
  scaler.scale(source, 1, 1, colors, 2, 2, out, 2, layout);
  for (const std::uint32_t pixel : out) EXPECT_EQ(pixel, 0xFF332211u);
}

TEST(PointerArrow, TipAtThePointerAndClippedAtTheEdges) {
  std::vector<std::uint8_t> picture(std::size_t{kScreenWidth} * kScreenHeight, 3);
  drawPointerArrow(picture.data(), kScreenWidth, kScreenHeight, 100, 50);
  EXPECT_EQ(picture[50 * kScreenWidth + 100], kArrowBlack);
  EXPECT_EQ(picture[49 * kScreenWidth + 100], 3);
  EXPECT_EQ(picture[50 * kScreenWidth + 99], 3);
  EXPECT_EQ(picture[55 * kScreenWidth + 102], kArrowWhite);
  // At the bottom-right corner only the tip fits; nothing is written outside.
  std::vector<std::uint8_t> corner(std::size_t{kScreenWidth} * kScreenHeight + 64, 3);
  drawPointerArrow(corner.data(), kScreenWidth, kScreenHeight, 639, 199);
  EXPECT_EQ(corner[199 * kScreenWidth + 639], kArrowBlack);
  for (std::size_t i = std::size_t{kScreenWidth} * kScreenHeight; i < corner.size(); ++i)
    EXPECT_EQ(corner[i], 3);
}

}  // namespace
}  // namespace paceward
