#pragma once
// Scales the 640x200 picture to any size, crisp: in effect the picture is first
// enlarged by whole factors (each pixel an equal block, so no row is taller
// than its neighbour), then filtered linearly to the final size, so only the
// edges between pixels are softened. No enlarged copy is kept in memory.

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/Picture.h"
#include "platform/Palette.h"

namespace paceward {

// One output column (or row): the two source pixels it blends, and the weight
// of the second out of 256.
struct ScaleTap {
  int first = 0;
  int second = 0;
  int secondWeight = 0;
};

// The taps of a sharp linear scale from sourceSize to outputSize pixels.
std::vector<ScaleTap> sharpLinearTaps(int sourceSize, int outputSize);

// Where each colour's bits go in a 32-bit output pixel.
struct PixelLayout {
  int redShift = 16, greenShift = 8, blueShift = 0;
  std::uint32_t alwaysSet = 0;  // e.g. an alpha channel, kept opaque
};

class PictureScaler {
 public:
  // Writes the picture scaled to width x height into out (pitch in pixels).
  void scale(const std::uint8_t* indices, int sourceWidth, int sourceHeight,
             const std::array<Rgb, kPictureColorCount>& palette, int width, int height,
             std::uint32_t* out, int pitch, PixelLayout layout);

 private:
  // The colours as 0x00RRGGBB.
  using PackedPalette = std::array<std::uint32_t, kPictureColorCount>;
  void scaleRow(const std::uint8_t* sourceRow, const PackedPalette& packed,
                std::vector<std::uint32_t>& line) const;
  std::vector<ScaleTap> columns_, rows_;
  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  // Two source rows scaled across, as 0x00RRGGBB; the rows they hold.
  std::vector<std::uint32_t> upperLine_, lowerLine_;
};

}  // namespace paceward
