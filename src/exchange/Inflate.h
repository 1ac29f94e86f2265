#pragma once
// Deflate and gzip streams inflated, and the CRC-32 that zip and gzip check.
// The native build does this with zlib (InflateZlib.cpp); the page, which has
// no zlib, with the browser's own DecompressionStream (src/hosts/web).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace paceward::exchange {

enum class Inflated {
  Whole,   // the stream ended, all of it in the output
  Cut,     // the output reached its limit first: it holds that many bytes
  Broken,  // not a stream, or one cut short: the output holds what came before
};

// A raw deflate stream (a zip entry's), at most `most` bytes of it into `out`.
Inflated inflateDeflate(std::string_view deflated, std::size_t most, std::string& out);

// A gzip file, its members one after another, at most `most` bytes into `out`.
Inflated inflateGzip(std::string_view gzip, std::size_t most, std::string& out);

std::uint32_t crc32Of(std::string_view bytes);

}  // namespace paceward::exchange
