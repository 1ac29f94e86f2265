// Snapshot files of the screen: the text grid with its state line, and the raw picture as PNG.

#include "hosts/common/Snapshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/common/Picture.h"
#include "platform/CodePage437.h"
#include "platform/Palette.h"

namespace paceward {

namespace {

void appendUtf8(std::string& out, char32_t character) {
  auto c = static_cast<std::uint32_t>(character);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const char* modeName(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Text: return "text";
    case DisplayMode::Color16: return "color16";
    case DisplayMode::Mono2: return "mono2";
  }
  return "text";
}

// Only plain data lives in this frame: libpng leaves it by longjmp on a failure.
bool encodePng(std::FILE* out, png_bytep* rows, const png_color* palette, int paletteSize) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A new temporary beside the file, made for this write alone: created
// exclusively and never through a symbolic link, so that nothing placed under
// its name (a link out of the folder, a pipe) is opened. Null when none can
// be made.
std::FILE* createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
  static constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporary = file;
    temporary += ".part." + std::to_string(::getpid()) + "." + std::to_string(attempt);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::FILE* out = ::fdopen(fd, "wb");
      if (out == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
      }
      return out;
    }
    if (errno != EEXIST && errno != EINTR) return nullptr;
  }
  return nullptr;
}

// A file is written under a temporary name and renamed into place, so a
// failed write never leaves half a file under the real name.
template <typename WriteContent>
bool writeReplacing(const std::filesystem::path& file, WriteContent writeContent) {
  std::filesystem::path temporary;
  std::FILE* out = createTemporary(file, temporary);
  if (out == nullptr) return false;
  bool written = writeContent(out);
  if (std::fflush(out) != 0 || std::ferror(out) != 0) written = false;
  if (std::fclose(out) != 0) written = false;
  std::error_code problem;
  if (written) {
    std::filesystem::rename(temporary, file, problem);
    written = !problem;
  }
  if (!written) std::filesystem::remove(temporary, problem);
  return written;
}

}  // namespace

std::string snapshotText(const VideoMemory& video, int bells) {
  std::string text;
  text.reserve(kTextRows * (kTextColumns * 3 + 1) + 64);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      appendUtf8(text, cp437ToUnicode(video.cell(row, column)));
    }
    text += '\n';
  }
  // The colour shown for pixel value 0: the background only means something in
  // the 16-colour mode; text and two-colour modes show black there.
  int shownBackground = video.mode == DisplayMode::Color16 ? video.background : 0;
  text += "mode=";
  text += modeName(video.mode);
  text += " cursor=" + std::to_string(video.cursorRow) + "," + std::to_string(video.cursorColumn);
  text += " fg=" + std::to_string(video.foreground);
  text += " bg=" + std::to_string(shownBackground);
  // Only once there is one, so that the screens of a run without a bell read
  // as they always did.
  if (bells > 0) text += " bells=" + std::to_string(bells);
  text += '\n';
  return text;
}

bool writeSnapshotPng(const VideoMemory& video, const std::filesystem::path& file) {
  std::vector<png_byte> indices;
  snapshotIndices(video, indices);
  std::vector<png_bytep> rows(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    rows[static_cast<std::size_t>(y)] = indices.data() + static_cast<std::size_t>(y) * kScreenWidth;
  }
  const std::array<Rgb, 16> shown = shownPalette(video);
  const int paletteSize = snapshotPaletteSize(video);
  std::array<png_color, 16> palette{};
  for (int i = 0; i < paletteSize; ++i) {
    const Rgb& c = shown[static_cast<std::size_t>(i)];
    palette[static_cast<std::size_t>(i)] = png_color{c.r, c.g, c.b};
  }

  return writeReplacing(file, [&](std::FILE* out) {
    return encodePng(out, rows.data(), palette.data(), paletteSize);
  });
}

bool writeSnapshotFiles(const VideoMemory& video, const std::filesystem::path& directory,
                        const std::string& name, std::string& error, int bells) {
  std::error_code problem;
  std::filesystem::create_directories(directory, problem);
  if (problem) {
    error = "cannot make the folder " + directory.string() + ": " + problem.message();
    return false;
  }
  const std::filesystem::path textFile = directory / (name + ".txt");
  const std::string text = snapshotText(video, bells);
  const bool textWritten = writeReplacing(textFile, [&](std::FILE* out) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
  });
  if (!textWritten) {
    error = "cannot write " + textFile.string();
    return false;
  }
  const std::filesystem::path pictureFile = directory / (name + ".png");
  if (!writeSnapshotPng(video, pictureFile)) {
    error = "cannot write " + pictureFile.string();
    return false;
  }
  return true;
}

}  // namespace paceward
