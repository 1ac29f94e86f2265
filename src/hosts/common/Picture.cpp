// The picture as palette indices, and the mouse driver's arrow over it.
#include "hosts/common/Picture.h"

namespace paceward {

// Entries 0 to 15 follow the current palette. The arrow's two entries are fixed, so a palette
// change never recolours it.
std::array<Rgb, kPictureColorCount> pictureColors(const VideoMemory& video) {
  std::array<Rgb, kPictureColorCount> colors{};
  const auto shown = shownPalette(video);
  for (std::size_t i = 0; i < shown.size(); ++i) colors[i] = shown[i];
  colors[kArrowBlack] = Rgb{0, 0, 0};
  colors[kArrowWhite] = Rgb{0xFF, 0xFF, 0xFF};
  return colors;
}

void snapshotIndices(const VideoMemory& video, std::vector<std::uint8_t>& indices) {
  const bool twoColours = video.mode == DisplayMode::Mono2;
  indices.resize(video.pixels.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint8_t value = video.pixels[i];
    // In the two-colour mode any non-zero pixel becomes 1, so 15 gives 1. Otherwise only the low
    // four bits count, so 0x1F gives 15.
    indices[i] = static_cast<std::uint8_t>(twoColours ? (value != 0 ? 1 : 0) : (value & 15));
  }
}

int snapshotPaletteSize(const VideoMemory& video) {
  // This must cover every index snapshotIndices can produce, since the PNG's palette holds just
  // this many entries.
  return video.mode == DisplayMode::Mono2 ? 2 : 16;
}

void drawPointerArrow(std::uint8_t* indices, int width, int height, int x, int y) {
  // The driver's arrow, drawn on the pixel grid as the PC's driver does (so it
  // looks tall): '#' black outline, '.' white fill.
  static constexpr const char* kArrow[] = {
      "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
      "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
      "#.# #..#", "##  #..#", "#    #..#", "     #..#",  "      ##",
  };
  int row = 0;
  for (const char* line : kArrow) {
    for (int column = 0; line[column] != '\0'; ++column) {
      const int px = x + column, py = y + row;
      // Clipping is done pixel by pixel, so an arrow at the edge is cut off instead of wrapping
      // into the next row: at x = 639 of 640 only its first column is drawn.
      if (px < 0 || px >= width || py < 0 || py >= height) continue;
      if (line[column] == '#') indices[py * width + px] = kArrowBlack;
      if (line[column] == '.') indices[py * width + px] = kArrowWhite;
    }
    ++row;
  }
}

const std::uint8_t* pictureWithArrow(const Machine& machine, std::vector<std::uint8_t>& copy) {
  // With the arrow hidden nothing is copied, and the result points into the machine's own pixels.
  // Either way it is valid only while its owner keeps that buffer unchanged.
  if (!machine.mouse.installed || machine.mouse.visibility != 0) return machine.video.pixels.data();
  // The arrow goes on a copy, so the machine's pixels, which snapshots read, never contain it.
  copy.assign(machine.video.pixels.begin(), machine.video.pixels.end());
  drawPointerArrow(copy.data(), kScreenWidth, kScreenHeight, machine.mouse.x, machine.mouse.y);
  return copy.data();
}

}  // namespace paceward
