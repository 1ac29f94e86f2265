// Display modes, pixels, lines, boxes and image exclusive-or on the 640x200 surface.

#include "screen/Graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "numbers/Arithmetic.h"
#include "platform/BasicError.h"
#include "screen/TextScreen.h"

namespace paceward {

namespace {

// Turns drawing calls into writes of single pixel values in the machine's video memory. A drawing
// call checks for a graphics mode, resolves its colour and only then writes, so a refused call
// leaves the picture as it was. Lines and box outlines share one path: clamp the ends, clip to the
// screen, step pixel by pixel. Filled boxes cut their rectangle directly, while image capture and
// exclusive-or refuse a rectangle that leaves the screen.
constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;

void requireGraphicsMode(const Machine& machine) {
  if (machine.video.mode == DisplayMode::Text) raiseError(kIllegalFunctionCall);
}

// The pixel value a drawing colour puts on the screen in the current mode.
std::uint8_t pixelValueFor(const Machine& machine, int color) {
  // The default is itself negative, so it has to be replaced before the test for negative colours.
  if (color == kDefaultColor) color = machine.video.foreground;
  if (color < 0) raiseError(kIllegalFunctionCall);
  // Two-colour mode has only values 0 and 1, so colour 7 draws as 1; with sixteen colours, 20 is
  // capped to 15.
  if (machine.video.mode == DisplayMode::Mono2) return color == 0 ? 0 : 1;
  return static_cast<std::uint8_t>(std::min(color, 15));
}

// Coordinates are 16-bit on the PC; keeping them there keeps the clipping
// arithmetic well inside 64 bits.
std::int64_t toCoordinate(int value) { return std::clamp(value, -32768, 32767); }

struct LinePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// One bit per side, so a point beyond a corner carries two: (-5, 250) gives kLeft | kBelow = 9.
enum OutCode : unsigned { kInside = 0, kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

unsigned outCode(LinePoint p) {
  unsigned code = kInside;
  if (p.x < 0) code |= kLeft;
  if (p.x > kMaxX) code |= kRight;
  if (p.y < 0) code |= kAbove;
  if (p.y > kMaxY) code |= kBelow;
  return code;
}

// numerator / denominator to the nearest whole number, halves away from zero.
std::int64_t divideRoundingAway(std::int64_t numerator, std::int64_t denominator) {
  const bool negative = (numerator < 0) != (denominator < 0);
  const std::int64_t n = numerator < 0 ? -numerator : numerator;
  const std::int64_t d = denominator < 0 ? -denominator : denominator;
  // Adding half the denominator before the truncating division rounds to nearest, all in whole
  // numbers: 7 / 2 becomes (14 + 2) / 4 = 4, and -7 / 2 gives -4.
  const std::int64_t magnitude = (2 * n + d) / (2 * d);
  return negative ? -magnitude : magnitude;
}

// The other coordinate where the line from `moved` to `other` meets the edge
// at `edge` of the driving coordinate, split into quotient and remainder so
// the whole-number part of the slope is exact.
std::int64_t crossing(std::int64_t movedDrive, std::int64_t movedOther, std::int64_t otherDrive,
                      std::int64_t otherOther, std::int64_t edge) {
  // Never zero here: clipLine has ruled out two ends beyond the same side, so the driving
  // coordinates differ.
  const std::int64_t span = otherDrive - movedDrive;
  const std::int64_t rise = otherOther - movedOther;
  const std::int64_t quotient = rise / span;
  const std::int64_t remainder = rise % span;
  const std::int64_t distance = edge - movedDrive;
  // From (-10, 0) to (20, 50) at x = 0: span 30, rise 50, quotient 1, remainder 20, distance 10,
  // so y = 0 + 10 + round(200 / 30) = 17.
  return movedOther + quotient * distance + divideRoundingAway(remainder * distance, span);
}

// Handles one side per call, left and right first. A point beyond a corner may still be above or
// below afterwards, which the next round of clipLine picks up. For the top and bottom edges x and
// y swap roles, since y then drives the crossing.
void moveOntoEdge(LinePoint& moved, LinePoint other, unsigned code) {
  if (code & kLeft) {
    moved = {0, crossing(moved.x, moved.y, other.x, other.y, 0)};
  } else if (code & kRight) {
    moved = {kMaxX, crossing(moved.x, moved.y, other.x, other.y, kMaxX)};
  } else if (code & kAbove) {
    moved = {crossing(moved.y, moved.x, other.y, other.x, 0), 0};
  } else {
    moved = {crossing(moved.y, moved.x, other.y, other.x, kMaxY), kMaxY};
  }
}

// Cuts the line to the screen; false when nothing of it is on the screen.
bool clipLine(LinePoint& p1, LinePoint& p2) {
  // Every move puts a point on an edge, so a few rounds always settle it.
  for (int round = 0; round < 8; ++round) {
    const unsigned code1 = outCode(p1);
    const unsigned code2 = outCode(p2);
    if ((code1 | code2) == kInside) return true;
    // A shared bit means both ends lie beyond the same side, so no part can be visible. A line
    // that merely passes a corner shares no bit at first and is rejected after a move or two.
    if ((code1 & code2) != kInside) return false;
    if (code1 != kInside) {
      moveOntoEdge(p1, p2, code1);
    } else {
      moveOntoEdge(p2, p1, code2);
    }
  }
  return false;
}

// Integer steps from left to right; each pixel goes to the row (or column)
// the exact line reaches at least a quarter of the way to it.
void stepLine(VideoMemory& video, LinePoint p1, LinePoint p2, std::uint8_t value) {
  // With x always growing, only y needs a signed step. The swap also makes a sloping line cover
  // the same pixels whichever end is given first.
  if (p1.x > p2.x) std::swap(p1, p2);
  auto x = static_cast<int>(p1.x);
  auto y = static_cast<int>(p1.y);
  const auto dx = static_cast<int>(p2.x - p1.x);
  const int dy = std::abs(static_cast<int>(p2.y - p1.y));
  const int s = p2.y >= p1.y ? 1 : -1;

  // Vertical lines, and the single pixel when both ends coincide (dy is 0 and the loop runs once).
  if (dx == 0) {
    for (int i = 0; i <= dy; ++i, y += s) video.pixel(x, y) = value;
    return;
  }
  if (dy < dx) {
    // The sign of e decides the row of the next pixel, not the current one. For dx = 8, dy = 2 it
    // starts at 0, so y moves right after the first pixel; e then runs -24, -16, -8, 0 and y moves
    // again after x = 4, ending on row 2.
    int e = 4 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      video.pixel(x, y) = value;
      if (e >= 0) {
        y += s;
        e += 4 * (dy - dx);
      } else {
        e += 4 * dy;
      }
      ++x;
    }
    return;
  }
  // Steep lines swap the roles of the axes. Exact diagonals come here too: with dx = dy, e stays
  // at 3 * dx and x moves on every row.
  int e = 4 * dx - dy;
  for (int i = 0; i <= dy; ++i) {
    video.pixel(x, y) = value;
    if (e >= 0) {
      ++x;
      e += 4 * (dx - dy);
    } else {
      e += 4 * dx;
    }
    y += s;
  }
}

void drawLineValue(Machine& machine, Point from, Point to, std::uint8_t value) {
  // Each coordinate is clamped separately and before clipping, so an end far outside the 16-bit
  // range also changes the slope of the line.
  LinePoint p1{toCoordinate(from.x), toCoordinate(from.y)};
  LinePoint p2{toCoordinate(to.x), toCoordinate(to.y)};
  if (clipLine(p1, p2)) stepLine(machine.video, p1, p2, value);
}

// All four edges are inclusive, hence the + 1 in the sizes: equal left and right make a width of
// 1.
struct Rectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Rectangle normalized(Point corner1, Point corner2) {
  return {std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
          std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y)};
}

// Eight pixels to a byte, a partial byte counting in full: 9 pixels take 2 bytes.
std::size_t bytesPerPlaneRow(int width) { return static_cast<std::size_t>((width + 7) / 8); }

}  // namespace

// The PC's coordinates are 16-bit whole numbers: anything beyond is an overflow.
int pixelFromReal(float value) { return toInteger(static_cast<double>(value)); }

void setDisplayMode(Machine& machine, DisplayMode mode) {
  const Adapter adapter = machine.adapter;
  const bool possible = mode == DisplayMode::Text ||
                        (mode == DisplayMode::Mono2 && adapter != Adapter::Mda) ||
                        (mode == DisplayMode::Color16 && adapter == Adapter::Ega);
  // Must come before the first write to video, so that a refused mode changes nothing.
  if (!possible) raiseError(kIllegalFunctionCall);

  VideoMemory& video = machine.video;
  video.mode = mode;
  video.background = 0;
  switch (mode) {
    case DisplayMode::Color16: video.foreground = 15; break;
    case DisplayMode::Mono2: video.foreground = 1; break;
    case DisplayMode::Text: video.foreground = 7; break;
  }
  video.textAreaTop = 1;
  video.textAreaBottom = 24;
  clearScreen(machine);
}

void drawLine(Machine& machine, Point from, Point to, int color) {
  requireGraphicsMode(machine);
  drawLineValue(machine, from, to, pixelValueFor(machine, color));
  // Counts even when clipping left nothing to draw.
  ++machine.video.changeCount;
}

// Rounding raises overflow beyond the 16-bit range, whereas whole-number ends given directly are
// clamped.
void drawLine(Machine& machine, PointF from, PointF to, int color) {
  drawLine(machine, Point{pixelFromReal(from.x), pixelFromReal(from.y)},
           Point{pixelFromReal(to.x), pixelFromReal(to.y)}, color);
}

void drawBox(Machine& machine, Point corner1, Point corner2, int color) {
  requireGraphicsMode(machine);
  const std::uint8_t value = pixelValueFor(machine, color);
  const int x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
  // Each side is clipped on its own, so a box partly off the screen shows just its visible sides
  // and gains no edge along the border. Corners are written twice with the same value.
  drawLineValue(machine, {x1, y2}, {x2, y2}, value);
  drawLineValue(machine, {x1, y1}, {x2, y1}, value);
  drawLineValue(machine, {x2, y1}, {x2, y2}, value);
  drawLineValue(machine, {x1, y1}, {x1, y2}, value);
  ++machine.video.changeCount;
}

void fillBox(Machine& machine, Point corner1, Point corner2, int color) {
  requireGraphicsMode(machine);
  const std::uint8_t value = pixelValueFor(machine, color);
  Rectangle box = normalized(corner1, corner2);
  // A box wholly off the screen returns without raising changeCount, unlike a line that is clipped
  // away.
  if (box.right < 0 || box.left > kMaxX || box.bottom < 0 || box.top > kMaxY) return;
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, kMaxX);
  box.bottom = std::min(box.bottom, kMaxY);
  VideoMemory& video = machine.video;
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) video.pixel(x, y) = value;
  }
  ++video.changeCount;
}

// Size of the packed form, not of the pixels vector. A 9 x 10 image needs 4 + 10 * 4 * 2 = 84
// bytes in sixteen colours and 4 + 10 * 2 = 24 in two; negative sizes count as 0.
std::size_t imageBytesNeeded(const Machine& machine, int width, int height) {
  const auto rows = static_cast<std::size_t>(std::max(height, 0));
  const std::size_t rowBytes = bytesPerPlaneRow(std::max(width, 0));
  switch (machine.video.mode) {
    case DisplayMode::Color16: return 4 + rows * 4 * rowBytes;
    case DisplayMode::Mono2: return 4 + rows * rowBytes;
    case DisplayMode::Text: break;
  }
  return 0;  // nothing can be captured in the text mode
}

void captureImage(Machine& machine, Point corner1, Point corner2, ImageBuffer& image) {
  requireGraphicsMode(machine);
  const Rectangle box = normalized(corner1, corner2);
  if (box.left < 0 || box.top < 0 || box.right > kMaxX || box.bottom > kMaxY) {
    raiseError(kIllegalFunctionCall);
  }
  // Tested before image is touched, so a refused capture keeps the earlier contents.
  if (imageBytesNeeded(machine, box.width(), box.height()) > image.capacityBytes) {
    raiseError(kIllegalFunctionCall);
  }
  image.width = box.width();
  image.height = box.height();
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  auto out = image.pixels.begin();
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) *out++ = machine.video.pixel(x, y);
  }
}

void xorImage(Machine& machine, Point topLeft, const ImageBuffer& image) {
  requireGraphicsMode(machine);
  // A buffer that has never been filled has width 0 and is refused here.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() <
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    raiseError(kIllegalFunctionCall);
  }
  // Subtracting from the screen size avoids overflow in topLeft + width; an image wider than the
  // screen makes the limit negative and is refused at every position.
  if (topLeft.x < 0 || topLeft.y < 0 || topLeft.x > kScreenWidth - image.width ||
      topLeft.y > kScreenHeight - image.height) {
    raiseError(kIllegalFunctionCall);
  }
  const std::uint8_t planes = machine.video.mode == DisplayMode::Mono2 ? 0x1 : 0xF;
  VideoMemory& video = machine.video;
  auto in = image.pixels.begin();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t& target = video.pixel(topLeft.x + x, topLeft.y + y);
      // Applying the same image twice at one place restores the picture: 5 ^ 3 = 6, then 6 ^ 3 =
      // 5. The mask keeps results within the mode's values, even for an image captured in another
      // mode.
      target = static_cast<std::uint8_t>((target ^ *in++) & planes);
    }
  }
  ++video.changeCount;
}

}  // namespace paceward
