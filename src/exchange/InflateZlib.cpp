// Inflating with zlib: deflate streams of zip entries and gzip files.

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "exchange/Inflate.h"

namespace paceward::exchange {
namespace {

// windowBits: -15 for a raw deflate stream, 16 + 15 for gzip.
Inflated inflateWith(int windowBits, std::string_view input, std::size_t most, std::string& out) {
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return Inflated::Broken;
  constexpr std::size_t kPiece = 1 << 16;
  auto next = reinterpret_cast<const Bytef*>(input.data());
  std::size_t left = input.size();
  Inflated result = Inflated::Broken;
  for (;;) {
    if (stream.avail_in == 0 && left > 0) {
      const auto piece = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX / 2));
      stream.next_in = const_cast<Bytef*>(next);
      stream.avail_in = piece;
      next += piece;
      left -= piece;
    }
    // One byte past the limit tells a stream of exactly `most` bytes from a longer one.
    const std::size_t room = std::min(kPiece, most + 1 - out.size());
    const std::size_t before = out.size();
    out.resize(before + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    stream.avail_out = static_cast<uInt>(room);
    const int status = inflate(&stream, Z_NO_FLUSH);
    out.resize(before + room - stream.avail_out);
    if (out.size() > most) {
      out.resize(most);
      result = Inflated::Cut;
      break;
    }
    if (status == Z_STREAM_END) {
      // gzip: another member may follow; zlib goes on with it after a reset.
      const bool more = windowBits > 0 && (stream.avail_in > 0 || left > 0);
      if (!more) {
        result = Inflated::Whole;
        break;
      }
      if (inflateReset(&stream) != Z_OK) break;
      continue;
    }
    if (status != Z_OK) break;  // Z_BUF_ERROR here: the input ended inside the stream
    if (stream.avail_in == 0 && left == 0 && stream.avail_out != 0) break;
  }
  inflateEnd(&stream);
  return result;
}

}  // namespace

Inflated inflateDeflate(std::string_view deflated, std::size_t most, std::string& out) {
  return inflateWith(-MAX_WBITS, deflated, most, out);
}

Inflated inflateGzip(std::string_view gzip, std::size_t most, std::string& out) {
  return inflateWith(16 + MAX_WBITS, gzip, most, out);
}

std::uint32_t crc32Of(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* next = reinterpret_cast<const Bytef*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX / 2));
    crc = crc32(crc, next, piece);
    next += piece;
    left -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace paceward::exchange
