// Scaling the 640x200 picture crisply to any size, for the window and the page.

#include "hosts/common/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace paceward {

// From 640 to 1600 the factor is 2 and the enlarged width 1280. Output pixel 1 has u = 0.7, inside
// source pixel 0, and is copied; output pixel 2 has u = 1.5, on the edge between source pixels 0
// and 1, and blends them with weight 128.
std::vector<ScaleTap> sharpLinearTaps(int sourceSize, int outputSize) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(outputSize, 0)));
  if (sourceSize <= 0 || outputSize <= 0) return taps;
  // When the output is smaller than the source the division gives 0, so the factor is held at 1
  // and the filter works on the source pixels directly.
  const int factor = std::max(1, outputSize / sourceSize);
  const int enlarged = sourceSize * factor;
  for (int o = 0; o < outputSize; ++o) {
    // Centre of the output pixel, in enlarged pixels.
    double u = (o + 0.5) * enlarged / outputSize - 0.5;
    // The first centre can fall below 0 (-0.1 in the 1600 case) and the last beyond the end.
    // Clamping keeps both source indices in range.
    u = std::clamp(u, 0.0, static_cast<double>(enlarged - 1));
    const int u0 = static_cast<int>(std::floor(u));
    const int u1 = std::min(u0 + 1, enlarged - 1);
    ScaleTap& tap = taps[static_cast<std::size_t>(o)];
    tap.first = u0 / factor;
    tap.second = u1 / factor;
    tap.secondWeight = tap.first == tap.second ? 0 : static_cast<int>(std::lround((u - u0) * 256));
    if (tap.secondWeight == 0) tap.second = tap.first;
    // A fraction such as 0.999 rounds to 256, which means the second pixel alone. Moving it into
    // first keeps weights at 0 to 255, so a zero weight always means a plain copy.
    if (tap.secondWeight == 256) tap.first = tap.second, tap.secondWeight = 0;
  }
  return taps;
}

namespace {

std::uint32_t packRgb(const Rgb& color) {
  return (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b;
}

// Without branches, so that a row of blends vectorises.
std::uint32_t blendAlways(std::uint32_t a, std::uint32_t b, int weightOfB) {
  // The two weights add up to 256 and the added constants are half of that for each channel, so
  // the shift rounds to nearest: 255 and 0 at weight 128 give 128. Even the largest red product
  // stays within 32 bits.
  const std::uint32_t wb = static_cast<std::uint32_t>(weightOfB);
  const std::uint32_t wa = 256 - wb;
  // Red and blue together, then green, each with room for the product.
  const std::uint32_t redBlue =
      (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t green =
      (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb + 0x008000u) >> 8) & 0x00FF00u;
  return redBlue | green;
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weightOfB) {
  if (weightOfB == 0 || a == b) return a;
  return blendAlways(a, b, weightOfB);
}

}  // namespace

// Uses width_ and columns_, so scale() must have set both for the current size and made line at
// least width_ long. The remainder keeps an index past the palette from reading outside it: 18
// becomes 0.
void PictureScaler::scaleRow(const std::uint8_t* sourceRow, const PackedPalette& packed,
                             std::vector<std::uint32_t>& line) const {
  for (int o = 0; o < width_; ++o) {
    const ScaleTap& tap = columns_[static_cast<std::size_t>(o)];
    const std::uint32_t a = packed[sourceRow[tap.first] % kPictureColorCount];
    const std::uint32_t b = packed[sourceRow[tap.second] % kPictureColorCount];
    line[static_cast<std::size_t>(o)] = blend(a, b, tap.secondWeight);
  }
}

void PictureScaler::scale(const std::uint8_t* indices, int sourceWidth, int sourceHeight,
                          const std::array<Rgb, kPictureColorCount>& palette, int width, int height,
                          std::uint32_t* out, int pitch, PixelLayout layout) {
  if (width <= 0 || height <= 0) return;
  // The taps depend on sizes alone and are kept between calls. The comparison needs the old sizes,
  // so the members are updated only afterwards.
  if (width != width_ || sourceWidth != sourceWidth_)
    columns_ = sharpLinearTaps(sourceWidth, width);
  if (height != height_ || sourceHeight != sourceHeight_)
    rows_ = sharpLinearTaps(sourceHeight, height);
  width_ = width, height_ = height, sourceWidth_ = sourceWidth, sourceHeight_ = sourceHeight;
  upperLine_.resize(static_cast<std::size_t>(width));
  lowerLine_.resize(static_cast<std::size_t>(width));
  PackedPalette packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = packRgb(palette[i]);

  const bool standardLayout = layout.redShift == 16 && layout.greenShift == 8 &&
                              layout.blueShift == 0 && layout.alwaysSet == 0;
  // The lines still hold rows of the previous call's picture and colours. Starting at -1 makes
  // every call scale its rows anew.
  int upperRow = -1, lowerRow = -1;
  for (int y = 0; y < height; ++y) {
    const ScaleTap& tap = rows_[static_cast<std::size_t>(y)];
    // Rows only move forward, so two scaled lines are enough.
    if (tap.first != upperRow) {
      // Going from rows 4 and 5 to rows 5 and 6, the lower line already holds row 5. The swap
      // makes it the upper one, and only row 6 is left to scale.
      if (tap.first == lowerRow) {
        std::swap(upperLine_, lowerLine_);
        std::swap(upperRow, lowerRow);
      } else {
        scaleRow(indices + static_cast<std::ptrdiff_t>(tap.first) * sourceWidth, packed,
                 upperLine_);
        upperRow = tap.first;
      }
    }
    if (tap.secondWeight != 0 && tap.second != lowerRow) {
      scaleRow(indices + static_cast<std::ptrdiff_t>(tap.second) * sourceWidth, packed, lowerLine_);
      lowerRow = tap.second;
    }
    std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::uint32_t* upper = upperLine_.data();
    if (tap.secondWeight != 0) {
      const std::uint32_t* lower = lowerLine_.data();
      for (int x = 0; x < width; ++x) target[x] = blendAlways(upper[x], lower[x], tap.secondWeight);
    } else {
      std::memcpy(target, upper, static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    // The lines are blended as 0x00RRGGBB and rearranged in place at the end. With shifts 0, 8, 16
    // and alwaysSet 0xFF000000, 0x00112233 becomes 0xFF332211.
    if (!standardLayout) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t color = target[x];
        target[x] = (((color >> 16) & 0xFF) << layout.redShift) |
                    (((color >> 8) & 0xFF) << layout.greenShift) |
                    ((color & 0xFF) << layout.blueShift) | layout.alwaysSet;
      }
    }
  }
}

}  // namespace paceward
