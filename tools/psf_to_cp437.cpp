// Build tool: turns an 8x8 PSF console font (gzipped, with a Unicode table)
// into the program's 256-glyph code page 437 table, bit 7 the leftmost pixel.
//
//   psf_to_cp437 FONT.psf.gz OUTPUT.cpp [--report]
//
// Glyphs the font lacks are drawn here where simple (blanks, block elements,
// box lines); anything else gets a hollow box so that it shows.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage437.h"

namespace {

using Glyph = std::array<std::uint8_t, 8>;

std::vector<std::uint8_t> readGzipFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return bytes;
  std::array<std::uint8_t, 16384> chunk{};
  for (;;) {
    int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  return bytes;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Unicode character -> glyph bitmap, first mapping wins.
using FontMap = std::map<char32_t, Glyph>;

bool glyphAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, Glyph& glyph) {
  if (offset + 8 > bytes.size()) return false;
  std::memcpy(glyph.data(), bytes.data() + offset, 8);
  return true;
}

std::optional<FontMap> parsePsf1(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const std::uint8_t mode = bytes[2];
  const std::size_t charSize = bytes[3];
  if (charSize != 8) {
    std::fprintf(stderr, "psf_to_cp437: glyphs are %zu bytes, need 8x8\n", charSize);
    return std::nullopt;
  }
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  if ((mode & 0x02) == 0) {
    std::fprintf(stderr, "psf_to_cp437: the font has no Unicode table\n");
    return std::nullopt;
  }
  FontMap map;
  std::size_t at = 4 + count * charSize;
  for (std::size_t index = 0; index < count && at + 1 < bytes.size(); ++index) {
    Glyph glyph{};
    if (!glyphAt(bytes, 4 + index * charSize, glyph)) return std::nullopt;
    bool inSequence = false;
    while (at + 1 < bytes.size()) {
      const unsigned value = bytes[at] | (bytes[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) inSequence = true;  // combining sequences: not single characters
      if (!inSequence) map.emplace(static_cast<char32_t>(value), glyph);
    }
  }
  return map;
}

std::optional<FontMap> parsePsf2(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 32) return std::nullopt;
  const std::uint32_t headerSize = le32(bytes, 8);
  const std::uint32_t flags = le32(bytes, 12);
  const std::uint32_t count = le32(bytes, 16);
  const std::uint32_t charSize = le32(bytes, 20);
  const std::uint32_t height = le32(bytes, 24);
  const std::uint32_t width = le32(bytes, 28);
  if (width != 8 || height != 8 || charSize != 8) {
    std::fprintf(stderr, "psf_to_cp437: glyphs are %ux%u, need 8x8\n", width, height);
    return std::nullopt;
  }
  if ((flags & 0x01) == 0) {
    std::fprintf(stderr, "psf_to_cp437: the font has no Unicode table\n");
    return std::nullopt;
  }
  FontMap map;
  std::size_t at = headerSize + static_cast<std::size_t>(count) * charSize;
  for (std::uint32_t index = 0; index < count && at < bytes.size(); ++index) {
    Glyph glyph{};
    if (!glyphAt(bytes, headerSize + static_cast<std::size_t>(index) * charSize, glyph)) {
      return std::nullopt;
    }
    bool inSequence = false;
    while (at < bytes.size()) {
      const std::uint8_t lead = bytes[at];
      if (lead == 0xFF) {
        ++at;
        break;
      }
      if (lead == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      // One UTF-8 character.
      int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
      char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
      ++at;
      for (int i = 0; i < extra && at < bytes.size(); ++i)
        value = (value << 6) | (bytes[at++] & 0x3F);
      if (!inSequence) map.emplace(value, glyph);
    }
  }
  return map;
}

// Box drawing by arms: each of up, down, left, right is 0 (none), 1 (single) or 2 (double).
struct Arms {
  int up, down, left, right;
};

// The box-drawing characters are codes 179 to 218, in this order.
constexpr std::uint8_t kFirstBoxCode = 179;
constexpr std::array<Arms, 40> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179-183
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184-188
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189-193
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194-198
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199-203
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204-208
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209-213
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214-218
}};

std::optional<Arms> boxArms(std::uint8_t code) {
  if (code < kFirstBoxCode || code >= kFirstBoxCode + kBoxArms.size()) return std::nullopt;
  return kBoxArms[code - kFirstBoxCode];
}

// A simple box drawing: the single line on row/column 3 (counted from the
// top-left), a double line on 2 and 4. Joins are approximate but continuous.
Glyph drawBox(const Arms& arms) {
  Glyph g{};
  auto set = [&g](int x, int y) {
    g[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
  };
  auto vertical = [&](int weight, int from, int to) {
    for (int y = from; y <= to; ++y) {
      if (weight == 1) set(3, y);
      if (weight == 2) {
        set(2, y);
        set(4, y);
      }
    }
  };
  auto horizontal = [&](int weight, int from, int to) {
    for (int x = from; x <= to; ++x) {
      if (weight == 1) set(x, 3);
      if (weight == 2) {
        set(x, 2);
        set(x, 4);
      }
    }
  };
  vertical(arms.up, 0, 4);
  vertical(arms.down, 2, 7);
  horizontal(arms.left, 0, 4);
  horizontal(arms.right, 2, 7);
  return g;
}

// The two graphic characters the program prints, as they must look.
constexpr Glyph kLeftHalfBlock = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
constexpr Glyph kThinVerticalLine = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};

std::optional<Glyph> drawnGlyph(std::uint8_t code) {
  switch (code) {
    case 0:
    case 32:
    case 255: return Glyph{};
    case 16: return Glyph{0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00};
    case 17: return Glyph{0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00};
    case 158: return Glyph{0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7};
    case 169: return Glyph{0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00};
    case 236: return Glyph{0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00};
    case 239: return Glyph{0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00};
    case 240: return Glyph{0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00};
    case 176: return Glyph{0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88};
    case 177: return Glyph{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    case 178: return Glyph{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77};
    case 219: return Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    case 220: return Glyph{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    case 221: return kLeftHalfBlock;
    case 222: return Glyph{0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
    case 223: return Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    case 254: return Glyph{0, 0, 0x3C, 0x3C, 0x3C, 0x3C, 0, 0};
    default: break;
  }
  if (auto arms = boxArms(code)) return drawBox(*arms);
  return std::nullopt;
}

constexpr Glyph kFallbackBox = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};

// A single full-height line one pixel wide, or nothing.
bool isThinVerticalLine(const Glyph& g) {
  for (std::uint8_t row : g) {
    if (row != g[0]) return false;
  }
  return g[0] == 0x10 || g[0] == 0x08;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: psf_to_cp437 FONT.psf.gz OUTPUT.cpp [--report]\n");
    return 2;
  }
  const bool report = argc > 3 && std::strcmp(argv[3], "--report") == 0;
  const std::vector<std::uint8_t> bytes = readGzipFile(argv[1]);
  std::optional<FontMap> font;
  if (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    font = parsePsf1(bytes);
  } else if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
             bytes[3] == 0x86) {
    font = parsePsf2(bytes);
  } else {
    std::fprintf(stderr, "psf_to_cp437: %s is not a PSF font\n", argv[1]);
    return 1;
  }
  if (!font) return 1;

  std::array<Glyph, 256> table{};
  int fromFont = 0, drawn = 0, boxed = 0;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    auto found = font->find(paceward::cp437ToUnicode(c));
    if (code != 0 && found != font->end()) {
      table[c] = found->second;
      ++fromFont;
    } else if (auto glyph = drawnGlyph(c)) {
      table[c] = *glyph;
      ++drawn;
      if (report && code != 0)
        std::fprintf(stderr, "drawn: %d U+%04X\n", code, unsigned(paceward::cp437ToUnicode(c)));
    } else {
      table[c] = kFallbackBox;
      ++boxed;
      if (report)
        std::fprintf(stderr, "missing: %d U+%04X\n", code, unsigned(paceward::cp437ToUnicode(c)));
    }
  }
  // The two graphic characters the program prints must look exactly so:
  // the half block fills the left four pixel columns, and the vertical line
  // is one pixel wide through the middle of the cell.
  table[221] = kLeftHalfBlock;
  if (!isThinVerticalLine(table[179])) table[179] = kThinVerticalLine;

  if (report) std::fprintf(stderr, "from font %d, drawn %d, boxed %d\n", fromFont, drawn, boxed);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Generated by psf_to_cp437 from " << argv[1] << ". Do not edit.\n"
      << "#include <cstdint>\n\n#include \"screen/TextScreen.h\"\n\n"
      << "namespace paceward {\n\nnamespace {\n\n"
      << "constexpr std::uint8_t kGlyphs[256][8] = {\n";
  char line[96];
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = table[static_cast<std::size_t>(code)];
    std::snprintf(line, sizeof line,
                  "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // %d\n",
                  g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], code);
    out << line;
  }
  out << "};\n\n}  // namespace\n\n"
      << "const std::uint8_t* glyphBits(std::uint8_t code) { return kGlyphs[code]; }\n\n"
      << "}  // namespace paceward\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "psf_to_cp437: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
