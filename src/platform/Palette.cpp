// The colours the adapters show, and the colours of the current mode.

#include "platform/Palette.h"

#include "platform/Machine.h"

namespace paceward {

std::array<Rgb, 16> shownPalette(const VideoMemory& video) {
  std::array<Rgb, 16> colors = kStandardColors;
  if (video.mode == DisplayMode::Mono2) {
    colors.fill(Rgb{0xFF, 0xFF, 0xFF});
    colors[0] = Rgb{0, 0, 0};
  } else if (video.mode == DisplayMode::Color16) {
    colors[0] = kStandardColors[static_cast<std::size_t>(video.background & 15)];
  }
  return colors;
}

}  // namespace paceward
