// The zip reader: the central directory, zip64's larger fields, each entry's
// local header and data, stored or deflated.

#include "exchange/Zip.h"

#include <algorithm>
#include <limits>

#include "exchange/Inflate.h"

namespace paceward::exchange {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndRecord = 0x06054B50;
constexpr std::uint32_t kZip64EndRecord = 0x06064B50;
constexpr std::uint32_t kZip64Locator = 0x07064B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// More than any export holds; a directory claiming more is not read into memory.
constexpr std::uint64_t kMostEntries = 1000000;
constexpr std::uint64_t kLongestDirectory = 256ull << 20;

std::uint64_t number(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i - 1]);
  }
  return value;
}
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(number(bytes, at, 2));
}
std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(number(bytes, at, 4));
}
std::uint64_t u64(std::string_view bytes, std::size_t at) { return number(bytes, at, 8); }

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t end = 0;  // where the directory must end: the end record's place
};

// The end record, searched for backwards past a comment; zip64's record
// where the end record's fields are full.
bool findDirectory(ByteSource& source, Directory& directory, std::string& refusal) {
  const std::uint64_t size = source.size();
  if (size < kEndRecordSize) {
    refusal = "too short for a zip archive";
    return false;
  }
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndRecordSize + kLongestComment));
  std::string tail;
  if (!source.read(size - tailSize, tailSize, tail)) {
    refusal = "cannot be read";
    return false;
  }
  std::size_t found = std::string::npos;
  for (std::size_t at = tailSize - kEndRecordSize + 1; at-- > 0;) {
    if (u32(tail, at) != kEndRecord) continue;
    // The last record whose comment ends the file; else the last record.
    if (at + kEndRecordSize + u16(tail, at + 20) == tailSize) {
      found = at;
      break;
    }
    if (found == std::string::npos) found = at;
  }
  if (found == std::string::npos) {
    refusal = "no end of a zip directory found (not a zip archive, or one cut short)";
    return false;
  }
  const std::uint64_t recordAt = size - tailSize + found;
  const std::string_view record = std::string_view(tail).substr(found, kEndRecordSize);
  directory.entries = u16(record, 10);
  directory.size = u32(record, 12);
  directory.offset = u32(record, 16);
  directory.end = recordAt;
  const bool full = u16(record, 4) == 0xFFFF || u16(record, 6) == 0xFFFF ||
                    u16(record, 10) == 0xFFFF || u32(record, 12) == 0xFFFFFFFF ||
                    u32(record, 16) == 0xFFFFFFFF;
  if (full && recordAt >= 20) {
    std::string locator;
    if (source.read(recordAt - 20, 20, locator) && u32(locator, 0) == kZip64Locator) {
      const std::uint64_t at = u64(locator, 8);
      std::string zip64;
      if (at > recordAt - 20 || !source.read(at, 56, zip64) || u32(zip64, 0) != kZip64EndRecord) {
        refusal = "its zip64 directory record is not where it is said to be";
        return false;
      }
      if (u32(zip64, 16) != 0 || u32(zip64, 20) != 0) {
        refusal = "an archive in several parts (join them into one file first)";
        return false;
      }
      directory.entries = u64(zip64, 32);
      directory.size = u64(zip64, 40);
      directory.offset = u64(zip64, 48);
      directory.end = at;
      return true;
    }
  }
  if (u16(record, 4) != 0 || u16(record, 6) != 0) {
    refusal = "an archive in several parts (join them into one file first)";
    return false;
  }
  return true;
}

// Zip64's extra field: the sizes and the offset that the header left at their largest.
bool readZip64Extra(std::string_view extra, ZipEntry& entry, bool bigSize, bool bigPacked,
                    bool bigOffset) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = u16(extra, at);
    const std::uint16_t length = u16(extra, at + 2);
    if (at + 4 + length > extra.size()) return false;
    if (id == 0x0001) {
      std::size_t field = at + 4;
      const std::size_t end = field + length;
      for (auto [wanted, value] :
           {std::pair{bigSize, &entry.size}, std::pair{bigPacked, &entry.packedSize},
            std::pair{bigOffset, &entry.headerOffset}}) {
        if (!wanted) continue;
        if (field + 8 > end) return false;
        *value = u64(extra, field);
        field += 8;
      }
      return true;
    }
    at += 4 + length;
  }
  return !bigSize && !bigPacked && !bigOffset;
}

std::uint64_t saturatedSum(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

bool MemorySource::read(std::uint64_t offset, std::size_t length, std::string& into) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
  into.assign(bytes_.substr(static_cast<std::size_t>(offset), length));
  return true;
}

bool looksLikeZip(std::string_view start) {
  return start.size() >= 4 && (u32(start, 0) == kLocalHeader || u32(start, 0) == kEndRecord);
}

bool looksLikeGzip(std::string_view start) {
  return start.size() >= 3 && start[0] == '\x1F' && start[1] == '\x8B' && start[2] == '\x08';
}

std::string unsafeEntryName(std::string_view name) {
  if (name.empty()) return "an entry without a name";
  if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) {
    return "an entry named by an absolute path";
  }
  if (name.find('\0') != std::string_view::npos) return "an entry whose name holds a NUL byte";
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..")
      return "an entry whose name climbs out with \"..\"";
    start = end + 1;
  }
  return {};
}

namespace {

struct ZipListing {
  std::vector<ZipEntry> entries;
  std::string refusal;  // empty while the archive reads
};

ZipListing listEntries(ByteSource& source) {
  ZipListing listing;
  Directory directory;
  if (!findDirectory(source, directory, listing.refusal)) return listing;
  if (directory.offset > directory.end || directory.size > directory.end - directory.offset ||
      directory.size > kLongestDirectory || directory.entries > kMostEntries ||
      directory.entries * kCentralHeaderSize > directory.size) {
    listing.refusal = "its directory is not where its end record says";
    return listing;
  }
  std::string bytes;
  if (!source.read(directory.offset, static_cast<std::size_t>(directory.size), bytes)) {
    listing.refusal = "its directory cannot be read";
    return listing;
  }
  std::size_t at = 0;
  for (std::uint64_t n = 0; n < directory.entries; ++n) {
    if (at + kCentralHeaderSize > bytes.size() || u32(bytes, at) != kCentralHeader) {
      listing.refusal = "its directory is damaged at entry " + std::to_string(n + 1);
      return listing;
    }
    const std::size_t nameLength = u16(bytes, at + 28);
    const std::size_t extraLength = u16(bytes, at + 30);
    const std::size_t commentLength = u16(bytes, at + 32);
    const std::size_t next = at + kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (next > bytes.size()) {
      listing.refusal = "its directory is damaged at entry " + std::to_string(n + 1);
      return listing;
    }
    ZipEntry entry;
    entry.flags = u16(bytes, at + 8);
    entry.method = u16(bytes, at + 10);
    entry.crc = u32(bytes, at + 16);
    entry.packedSize = u32(bytes, at + 20);
    entry.size = u32(bytes, at + 24);
    entry.headerOffset = u32(bytes, at + 42);
    entry.name = bytes.substr(at + kCentralHeaderSize, nameLength);
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    const std::string_view extra =
        std::string_view(bytes).substr(at + kCentralHeaderSize + nameLength, extraLength);
    if (!readZip64Extra(extra, entry, entry.size == 0xFFFFFFFF, entry.packedSize == 0xFFFFFFFF,
                        entry.headerOffset == 0xFFFFFFFF) ||
        (u16(bytes, at + 34) != 0 && u16(bytes, at + 34) != 0xFFFF)) {
      listing.refusal = "its directory is damaged at entry " + std::to_string(n + 1);
      return listing;
    }
    listing.entries.push_back(std::move(entry));
    at = next;
  }

  // Each entry's data lies between its local header and the next entry's,
  // all before the directory: entries that share bytes are how a small
  // archive inflates to petabytes.
  std::vector<ZipEntry*> byPlace;
  for (ZipEntry& entry : listing.entries) byPlace.push_back(&entry);
  std::sort(byPlace.begin(), byPlace.end(),
            [](const ZipEntry* a, const ZipEntry* b) { return a->headerOffset < b->headerOffset; });
  std::uint64_t free = 0;
  for (ZipEntry* entry : byPlace) {
    std::string local;
    if (entry->headerOffset < free ||
        saturatedSum(entry->headerOffset, kLocalHeaderSize) > directory.offset ||
        !source.read(entry->headerOffset, kLocalHeaderSize, local) ||
        u32(local, 0) != kLocalHeader) {
      listing.refusal =
          "its entries overlap or lie outside it (at " + std::to_string(entry->headerOffset) + ")";
      listing.entries.clear();
      return listing;
    }
    entry->dataOffset = entry->headerOffset + kLocalHeaderSize + u16(local, 26) + u16(local, 28);
    const std::uint64_t end = saturatedSum(entry->dataOffset, entry->packedSize);
    if (end > directory.offset) {
      listing.refusal =
          "its entries overlap or lie outside it (at " + std::to_string(entry->headerOffset) + ")";
      listing.entries.clear();
      return listing;
    }
    free = end;
  }
  return listing;
}

}  // namespace

Outcome<std::vector<ZipEntry>> listZip(ByteSource& source) {
  ZipListing listing = listEntries(source);
  if (!listing.refusal.empty()) return Failure{kExitDataError, std::move(listing.refusal)};
  return std::move(listing.entries);
}

EntryRead readZipEntry(ByteSource& source, const ZipEntry& entry, std::size_t most,
                       std::string& out, std::string& why) {
  out.clear();
  if (entry.flags & 0x0041) {
    why = "encrypted";
    return EntryRead::Broken;
  }
  if (entry.method != 0 && entry.method != 8) {
    why = "compressed by method " + std::to_string(entry.method) +
          ", which this import does not read (only stored and deflated entries)";
    return EntryRead::Broken;
  }
  // No more packed bytes than `most` bytes out can need: a deflate stream
  // grows incompressible data by a few bytes a block at most.
  const std::uint64_t needed =
      entry.method == 0 ? saturatedSum(most, 1) : saturatedSum(saturatedSum(most, most / 8), 4096);
  const bool partial = entry.packedSize > needed;
  const auto packedLength = static_cast<std::size_t>(std::min(entry.packedSize, needed));
  std::string packed;
  if (!source.read(entry.dataOffset, packedLength, packed)) {
    why = "cannot be read";
    return EntryRead::Broken;
  }
  Inflated inflated;
  if (entry.method == 0) {
    out = std::move(packed);
    inflated = Inflated::Whole;
    if (out.size() > most) {
      out.resize(most);
      inflated = Inflated::Cut;
    }
  } else {
    inflated = inflateDeflate(packed, most, out);
  }
  if (inflated == Inflated::Cut || (partial && out.size() == most)) return EntryRead::Cut;
  if (inflated == Inflated::Broken || partial) {
    why = "its deflated data is damaged";
    return EntryRead::Broken;
  }
  if (out.size() != entry.size) {
    why = "it inflates to " + std::to_string(out.size()) + " bytes, not the " +
          std::to_string(entry.size) + " its directory says";
    return EntryRead::Broken;
  }
  if (crc32Of(out) != entry.crc) {
    why = "its checksum does not match (the archive is damaged)";
    return EntryRead::Broken;
  }
  return EntryRead::Whole;
}

}  // namespace paceward::exchange
