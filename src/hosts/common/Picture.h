#pragma once
// The picture as every host with one shows it: its pixels as palette indices
// (as a script's shot stores them), and with the mouse driver's arrow over it.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Machine.h"
#include "platform/Palette.h"

namespace paceward {

// A picture of indexed pixels: the 16 colours, and the arrow's two.
inline constexpr int kPictureColorCount = 18;
inline constexpr std::uint8_t kArrowBlack = 16;
inline constexpr std::uint8_t kArrowWhite = 17;

// The colours of the picture as the screen shows them now, with the arrow's.
std::array<Rgb, kPictureColorCount> pictureColors(const VideoMemory& video);

// The picture as a shot stores it, one index a pixel: 0 or 1 in the
// two-colour mode, 0 to 15 in the 16-colour mode; and how many colours that is.
void snapshotIndices(const VideoMemory& video, std::vector<std::uint8_t>& indices);
int snapshotPaletteSize(const VideoMemory& video);

// The mouse driver's arrow over the picture, its tip at (x, y).
void drawPointerArrow(std::uint8_t* indices, int width, int height, int x, int y);

// The picture's pixels, with the driver's arrow over them while the driver
// shows it; the copy holds them when the arrow is drawn.
const std::uint8_t* pictureWithArrow(const Machine& machine, std::vector<std::uint8_t>& copy);

}  // namespace paceward
