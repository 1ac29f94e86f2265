// shot_picture: a snapshot's 640x200 picture as the window shows it, for the
// README's picture and the program's icons.
//
//   shot_picture SHOT.png OUT.png WIDTH HEIGHT [X Y W H]
//
// The picture (or its part W x H from pixel X, Y) keeps the screen's shape,
// 640x200 shown at 4:3, and is scaled by the window's own scaler to the
// largest size that fits WIDTH x HEIGHT, centred; the rest is filled with the
// colour of the part's top left pixel.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/PictureScaler.h"

namespace {

using paceward::Rgb;

int fail(const std::string& message) {
  std::fprintf(stderr, "shot_picture: %s\n", message.c_str());
  return 1;
}

bool number(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 100000) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 9)
    return fail("usage: shot_picture SHOT.png OUT.png WIDTH HEIGHT [X Y W H]");
  int width = 0, height = 0;
  if (!number(argv[3], width) || !number(argv[4], height) || width == 0 || height == 0) {
    return fail("bad output size");
  }

  png_image shot{};
  shot.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&shot, argv[1]))
    return fail(std::string(argv[1]) + ": " + shot.message);
  shot.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(shot));
  if (!png_image_finish_read(&shot, nullptr, rgb.data(), 0, nullptr)) {
    return fail(std::string(argv[1]) + ": " + shot.message);
  }
  const int shotWidth = static_cast<int>(shot.width), shotHeight = static_cast<int>(shot.height);

  int x = 0, y = 0, partWidth = shotWidth, partHeight = shotHeight;
  if (argc == 9 && (!number(argv[5], x) || !number(argv[6], y) || !number(argv[7], partWidth) ||
                    !number(argv[8], partHeight) || partWidth == 0 || partHeight == 0 ||
                    x + partWidth > shotWidth || y + partHeight > shotHeight)) {
    return fail("the part must lie inside the picture");
  }

  // Back to palette indices: a snapshot has at most the 16 colours.
  std::array<Rgb, paceward::kPictureColorCount> palette{};
  int colors = 0;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(partWidth) * partHeight);
  for (int row = 0; row < partHeight; ++row) {
    for (int column = 0; column < partWidth; ++column) {
      const std::uint8_t* p =
          &rgb[(static_cast<std::size_t>(y + row) * shotWidth + x + column) * 3];
      int index = 0;
      while (index < colors &&
             (palette[index].r != p[0] || palette[index].g != p[1] || palette[index].b != p[2])) {
        ++index;
      }
      if (index == colors) {
        if (colors == 16) return fail("more than 16 colours: not a snapshot");
        palette[colors++] = Rgb{p[0], p[1], p[2]};
      }
      indices[static_cast<std::size_t>(row) * partWidth + column] =
          static_cast<std::uint8_t>(index);
    }
  }

  // The screen's pixels are 2.4 times as tall as wide (640x200 shown at 4:3).
  const double shownWidth = partWidth, shownHeight = partHeight * (640.0 / 200.0) * 3.0 / 4.0;
  const double fit = std::min(width / shownWidth, height / shownHeight);
  const int scaledWidth = std::max(1, static_cast<int>(std::lround(shownWidth * fit)));
  const int scaledHeight = std::max(1, static_cast<int>(std::lround(shownHeight * fit)));
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(scaledWidth) * scaledHeight);
  paceward::PictureScaler scaler;
  scaler.scale(indices.data(), partWidth, partHeight, palette, scaledWidth, scaledHeight,
               scaled.data(), scaledWidth, paceward::PixelLayout{});

  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < out.size(); i += 3) {
    out[i] = palette[0].r;
    out[i + 1] = palette[0].g;
    out[i + 2] = palette[0].b;
  }
  const int left = (width - scaledWidth) / 2, top = (height - scaledHeight) / 2;
  for (int row = 0; row < scaledHeight; ++row) {
    for (int column = 0; column < scaledWidth; ++column) {
      const std::uint32_t pixel = scaled[static_cast<std::size_t>(row) * scaledWidth + column];
      std::uint8_t* o = &out[(static_cast<std::size_t>(top + row) * width + left + column) * 3];
      o[0] = static_cast<std::uint8_t>(pixel >> 16);
      o[1] = static_cast<std::uint8_t>(pixel >> 8);
      o[2] = static_cast<std::uint8_t>(pixel);
    }
  }

  png_image picture{};
  picture.version = PNG_IMAGE_VERSION;
  picture.width = static_cast<png_uint_32>(width);
  picture.height = static_cast<png_uint_32>(height);
  picture.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&picture, argv[2], 0, out.data(), 0, nullptr)) {
    return fail(std::string(argv[2]) + ": " + picture.message);
  }
  return 0;
}
