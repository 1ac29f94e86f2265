#pragma once
// Zip archives read by their central directory, one entry at a time: the
// listing first, then each entry's bytes as they are wanted, so an archive
// is never held whole. Stored and deflated entries, zip64; an archive whose
// entries overlap (as a zip bomb's do) is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Outcome.h"

namespace paceward::exchange {

// Bytes read by their place: a file on disk, or bytes already in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // The bytes [offset, offset + length) into `into`; false when they cannot be read.
  virtual bool read(std::uint64_t offset, std::size_t length, std::string& into) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::size_t length, std::string& into) override;

 private:
  std::string_view bytes_;
};

// True when the bytes start as a zip archive does (a local header, or the
// end record of an empty one).
bool looksLikeZip(std::string_view start);
// True when they start as a gzip file does.
bool looksLikeGzip(std::string_view start);

struct ZipEntry {
  std::string name;  // as the archive spells it, '\' turned to '/'
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;  // as the directory says; the inflated bytes must agree
  std::uint64_t headerOffset = 0;
  std::uint64_t dataOffset = 0;  // past the local header
  bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

// The entries in the directory's order, or why the archive cannot be read (65).
Outcome<std::vector<ZipEntry>> listZip(ByteSource& source);

// Why an entry's name is not taken (an absolute path, a "..", an empty
// name); empty when it is a plain relative name.
std::string unsafeEntryName(std::string_view name);

enum class EntryRead { Whole, Cut, Broken };

// The entry's bytes, at most `most` of them. Cut: it holds more (its first
// `most` bytes are in `out`, unchecked). Broken: `why` says what is wrong
// (a method not read, encryption, a bad stream or checksum).
EntryRead readZipEntry(ByteSource& source, const ZipEntry& entry, std::size_t most,
                       std::string& out, std::string& why);

}  // namespace paceward::exchange
