// Inflating in the page: the browser's own DecompressionStream (PageZip.js)
// in place of zlib, which the page does not have. The program waits for it
// as it waits for a store.

#include <emscripten.h>

#include <array>
#include <cstddef>

#include "exchange/Inflate.h"

namespace paceward::exchange {

// clang-format off
// 0: the stream ended; 1: it went past `most` bytes; 2: broken. The bytes
// (at most `most`) wait in the page until taken.
EM_ASYNC_JS(int, pageInflate, (const char* bytes, double length, int gzip, double most), {
  return await Page.Zip.inflate(HEAPU8.slice(bytes, bytes + length), gzip !== 0, most);
});
EM_JS(double, pageInflatedSize, (), { return Page.Zip.inflatedSize(); });
EM_JS(void, pageTakeInflated, (char* buffer), { Page.Zip.takeInflated(buffer); });
// clang-format on

namespace {

Inflated inflateInPage(std::string_view input, bool gzip, std::size_t most, std::string& out) {
  const int status = pageInflate(input.data(), static_cast<double>(input.size()), gzip ? 1 : 0,
                                 static_cast<double>(most));
  out.assign(static_cast<std::size_t>(pageInflatedSize()), '\0');
  pageTakeInflated(out.data());
  switch (status) {
    case 0: return Inflated::Whole;
    case 1: return Inflated::Cut;
    default: return Inflated::Broken;
  }
}

}  // namespace

Inflated inflateDeflate(std::string_view deflated, std::size_t most, std::string& out) {
  return inflateInPage(deflated, false, most, out);
}

Inflated inflateGzip(std::string_view gzip, std::size_t most, std::string& out) {
  return inflateInPage(gzip, true, most, out);
}

std::uint32_t crc32Of(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace paceward::exchange
