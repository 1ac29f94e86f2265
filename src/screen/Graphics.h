#pragma once
// Display modes, pixel drawing and image exclusive-or on the 640x200 surface.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Machine.h"

namespace paceward {

struct Point {
  int x = 0;
  int y = 0;
};

// Real coordinates become pixels by rounding halves to even.
struct PointF {
  float x = 0;
  float y = 0;
};

// Draw in the current foreground colour.
inline constexpr int kDefaultColor = -1;

// Clears everything and sets the mode's colours; raises 5 when the adapter
// cannot show the mode, leaving the display as it was.
void setDisplayMode(Machine& machine, DisplayMode mode);

void drawLine(Machine& machine, Point from, Point to, int color = kDefaultColor);
void drawLine(Machine& machine, PointF from, PointF to, int color = kDefaultColor);
void drawBox(Machine& machine, Point corner1, Point corner2, int color = kDefaultColor);
void fillBox(Machine& machine, Point corner1, Point corner2, int color = kDefaultColor);

// A captured rectangle. The capacity in bytes is fixed by its owner, as the
// program's arrays were.
struct ImageBuffer {
  explicit ImageBuffer(std::size_t capacity = 0) : capacityBytes(capacity) {}
  std::size_t capacityBytes = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height pixel values, row by row
};

// The bytes a capture of width x height needs in the current mode.
std::size_t imageBytesNeeded(const Machine& machine, int width, int height);
void captureImage(Machine& machine, Point corner1, Point corner2, ImageBuffer& image);
void xorImage(Machine& machine, Point topLeft, const ImageBuffer& image);

// Rounds a real coordinate to a pixel, halves to even.
int pixelFromReal(float value);

}  // namespace paceward
