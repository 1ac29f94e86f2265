#pragma once
// Zip archives and gzip files made for the tests with zlib: stored and
// deflated entries, so tests build the exports they read rather than keep
// opaque binaries.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace paceward::testing {

// A deflate stream; windowBits -15 raw (a zip entry's), 16 + 15 gzip.
inline std::string deflated(const std::string& bytes, int windowBits = -15) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string gzipped(const std::string& bytes) { return deflated(bytes, 16 + 15); }

inline std::uint32_t crcOf(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

class ZipWriter {
 public:
  enum Method : std::uint16_t { Stored = 0, Deflated = 8 };

  ZipWriter& add(const std::string& name, const std::string& bytes, Method method = Deflated) {
    const std::string data = method == Deflated ? deflated(bytes) : bytes;
    const std::uint32_t crc = crcOf(bytes);
    const auto offset = static_cast<std::uint32_t>(body_.size());
    header(body_, 0x04034B50, false, method, crc, data.size(), bytes.size(), name, 0);
    body_ += data;
    header(directory_, 0x02014B50, true, method, crc, data.size(), bytes.size(), name, offset);
    ++entries_;
    return *this;
  }

  // Bytes placed between entries as they are, for archives no writer makes.
  ZipWriter& raw(const std::string& bytes) {
    body_ += bytes;
    return *this;
  }

  std::string bytes() const {
    std::string end;
    put(end, 0x06054B50, 4);
    put(end, 0, 4);  // this disk, the directory's disk
    put(end, entries_, 2);
    put(end, entries_, 2);
    put(end, directory_.size(), 4);
    put(end, body_.size(), 4);
    put(end, 0, 2);  // no comment
    return body_ + directory_ + end;
  }

 private:
  static void put(std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }

  static void header(std::string& out, std::uint32_t signature, bool central, std::uint16_t method,
                     std::uint32_t crc, std::size_t packed, std::size_t size,
                     const std::string& name, std::uint32_t offset) {
    put(out, signature, 4);
    if (central) put(out, 20, 2);  // made by
    put(out, 20, 2);               // needed
    put(out, 0x0800, 2);           // names in UTF-8
    put(out, method, 2);
    put(out, 0, 2);       // time
    put(out, 0x5A21, 2);  // date
    put(out, crc, 4);
    put(out, packed, 4);
    put(out, size, 4);
    put(out, name.size(), 2);
    put(out, 0, 2);  // extra
    if (central) {
      put(out, 0, 2);  // comment
      put(out, 0, 2);  // disk
      put(out, 0, 2);  // internal attributes
      put(out, 0, 4);  // external attributes
      put(out, offset, 4);
    }
    out += name;
  }

  std::string body_;
  std::string directory_;
  std::uint64_t entries_ = 0;
};

}  // namespace paceward::testing
