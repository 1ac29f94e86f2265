// The import's inputs opened up: folders walked, zip and gzip files opened,
// each file found handed over on its own.

#include "exchange/ImportSources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "exchange/Import.h"
#include "exchange/Inflate.h"
#include "exchange/InputFiles.h"
#include "exchange/InputLimits.h"
#include "exchange/Zip.h"
#include "platform/PathText.h"

namespace paceward::exchange {
namespace {

// A file on disk, read by its place.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const InputFile& file) : file_(file) {}
  std::uint64_t size() const override { return file_.size(); }
  bool read(std::uint64_t offset, std::size_t length, std::string& into) override {
    if (offset > size() || length > size() - offset) return false;
    if (!file_.read(offset, length, into)) return false;
    // A file cut short since it was opened.
    if (into.size() != length) errno = EIO;
    return into.size() == length;
  }

 private:
  const InputFile& file_;
};

enum class Got { Whole, Cut, Broken };

// One file to open up, wherever its bytes are.
class Bytes {
 public:
  virtual ~Bytes() = default;
  // Up to `most` bytes from the start, or all of them (Whole).
  virtual Got start(std::size_t most, std::string& out, std::string& why) = 0;
  virtual Got whole(std::size_t most, std::string& out, std::string& why) = 0;
  // Its bytes read by their place, where they can be without reading them all.
  virtual ByteSource* source() { return nullptr; }
  // True when its bytes are inflated, not read as they are.
  virtual bool inflated() const { return false; }
};

class MemoryBytes final : public Bytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)), source_(bytes_) {}
  Got start(std::size_t most, std::string& out, std::string&) override {
    out.assign(bytes_, 0, std::min(most, bytes_.size()));
    return bytes_.size() <= most ? Got::Whole : Got::Cut;
  }
  Got whole(std::size_t most, std::string& out, std::string&) override {
    if (bytes_.size() > most) return Got::Cut;
    out = std::move(bytes_);
    bytes_.clear();
    return Got::Whole;
  }
  ByteSource* source() override { return &source_; }

 private:
  std::string bytes_;
  MemorySource source_;
};

// Bytes read by their place: a file on disk, or the page's file.
class SourceBytes final : public Bytes {
 public:
  explicit SourceBytes(ByteSource& source) : source_(source) {}
  Got start(std::size_t most, std::string& out, std::string& why) override {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(most, source_.size()));
    if (!source_.read(0, length, out)) {
      why = std::string("cannot be read (") + std::strerror(errno) + ")";
      return Got::Broken;
    }
    return length == source_.size() ? Got::Whole : Got::Cut;
  }
  Got whole(std::size_t most, std::string& out, std::string& why) override {
    if (source_.size() > most) return Got::Cut;
    return start(most, out, why);
  }
  ByteSource* source() override { return &source_; }

 private:
  ByteSource& source_;
};

// Part of another source: a stored entry of an archive.
class RangeSource final : public ByteSource {
 public:
  RangeSource(ByteSource& whole, std::uint64_t offset, std::uint64_t size)
      : whole_(whole), offset_(offset), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t length, std::string& into) override {
    if (offset > size_ || length > size_ - offset) return false;
    return whole_.read(offset_ + offset, length, into);
  }

 private:
  ByteSource& whole_;
  std::uint64_t offset_;
  std::uint64_t size_;
};

class ZipEntryBytes final : public Bytes {
 public:
  ZipEntryBytes(ByteSource& archive, const ZipEntry& entry)
      : archive_(archive), entry_(entry), stored_(archive, entry.dataOffset, entry.packedSize) {}
  Got start(std::size_t most, std::string& out, std::string& why) override {
    return got(readZipEntry(archive_, entry_, most, out, why));
  }
  Got whole(std::size_t most, std::string& out, std::string& why) override {
    return start(most, out, why);
  }
  // A zip stored in a zip (as Garmin's parts may be) is read in place, not
  // copied out whole.
  ByteSource* source() override {
    return entry_.method == 0 && entry_.packedSize == entry_.size ? &stored_ : nullptr;
  }
  bool inflated() const override { return true; }

 private:
  static Got got(EntryRead read) {
    switch (read) {
      case EntryRead::Whole: return Got::Whole;
      case EntryRead::Cut: return Got::Cut;
      case EntryRead::Broken: break;
    }
    return Got::Broken;
  }
  ByteSource& archive_;
  const ZipEntry& entry_;
  RangeSource stored_;
};

class GzipBytes final : public Bytes {
 public:
  explicit GzipBytes(std::string packed) : packed_(std::move(packed)) {}
  Got start(std::size_t most, std::string& out, std::string& why) override {
    switch (inflateGzip(packed_, most, out)) {
      case Inflated::Whole: return Got::Whole;
      case Inflated::Cut: return Got::Cut;
      case Inflated::Broken: break;
    }
    why = "its gzip data is damaged";
    return Got::Broken;
  }
  Got whole(std::size_t most, std::string& out, std::string& why) override {
    return start(most, out, why);
  }
  bool inflated() const override { return true; }

 private:
  std::string packed_;
};

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Entries and folder contents in one order: at each level the files first,
// then the subfolders, each in byte order; so an export's own CSV comes
// before the activity files in its subfolders.
bool placedBefore(std::string_view a, std::string_view b) {
  for (;;) {
    const std::size_t aEnd = a.find('/');
    const std::size_t bEnd = b.find('/');
    const bool aFile = aEnd == std::string_view::npos;
    const bool bFile = bEnd == std::string_view::npos;
    if (aFile != bFile) return aFile;
    const std::string_view aPart = a.substr(0, aEnd);
    const std::string_view bPart = b.substr(0, bEnd);
    if (aPart != bPart || aFile) return aPart < bPart;
    a.remove_prefix(aEnd + 1);
    b.remove_prefix(bEnd + 1);
  }
}

// Folders deeper than any export's: a loop of bind mounts ends here.
constexpr int kDeepestFolder = 32;

class Opening {
 public:
  explicit Opening(FoundFiles& files) : files_(files) {}

  void path(const std::string& given) {
    const std::string shown = shownName(given);
    // Where the current directory cannot be named, the path as it is.
    const std::string location = lexicallyNormal(absolutePath(given).value_or(given));
    if (isDirectory(given)) {
      folder(given, shown, location, 0);
      return;
    }
    // Anything else is opened, and read only when it is a regular file.
    diskFile(given, shown, location, true, 0);
  }

  void bytes(const std::string& name, std::string content) {
    MemoryBytes bytes(std::move(content));
    file(shownName(name), name, true, 0, bytes);
  }

  void source(const std::string& name, ByteSource& source) {
    SourceBytes bytes(source);
    file(shownName(name), name, true, 0, bytes);
  }

 private:
  void diskFile(const std::string& path, const std::string& name, const std::string& location,
                bool named, int depth) {
    // Opened without waiting, then looked at: a FIFO or a device found
    // under the name (then, or since the walk saw it) is refused unread.
    InputFile opened;
    if (const Outcome<void> open = opened.open(path); !open) {
      files_.problem(open.failure().status,
                     name + ": " + open.failure().message + "; not imported");
      return;
    }
    FileSource source(opened);
    SourceBytes bytes(source);
    file(name, location, named, depth, bytes);
  }

  void folder(const std::string& path, const std::string& name, const std::string& location,
              int depth) {
    if (depth > kDeepestFolder) {
      files_.problem(kExitDataError, name + ": folders nested deeper than " +
                                         std::to_string(kDeepestFolder) + "; not read");
      return;
    }
    std::vector<FolderEntry> entries;
    if (!readFolder(path, entries)) {
      const int failure = errno;
      files_.problem(kExitNoInput, name + ": the folder cannot be read (" + std::strerror(failure) +
                                       "); what it holds is not imported");
      return;
    }
    std::vector<std::pair<std::string, bool>> children;  // name, a folder
    for (FolderEntry& entry : entries) {
      // A link to a folder is not followed: a walk of links can go round for ever.
      if (entry.isFolder || entry.isFile)
        children.emplace_back(std::move(entry.name), entry.isFolder);
    }
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? !a.second : a.first < b.first;
    });
    for (const auto& [child, isFolder] : children) {
      const std::string childName = name + (name.ends_with('/') ? "" : "/") + shownName(child);
      const std::string childLocation = location + (location.ends_with('/') ? "" : "/") + child;
      if (isFolder) {
        folder(joinPath(path, child), childName, childLocation, depth + 1);
      } else {
        diskFile(joinPath(path, child), childName, childLocation, false, 0);
      }
    }
  }

  void zip(const std::string& name, const std::string& location, int depth, ByteSource& source) {
    const Outcome<std::vector<ZipEntry>> listing = listZip(source);
    if (!listing) {
      files_.problem(listing.failure().status,
                     name + ": " + listing.failure().message + "; nothing imported from it");
      return;
    }
    std::vector<const ZipEntry*> entries;
    for (const ZipEntry& entry : *listing) {
      if (entry.isFolder()) continue;
      if (const std::string why = unsafeEntryName(entry.name); !why.empty()) {
        files_.problem(kExitDataError,
                       name + ": " + why + " (" + shownName(entry.name) + "); not imported");
        continue;
      }
      entries.push_back(&entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const ZipEntry* a, const ZipEntry* b) {
      return placedBefore(a->name, b->name);
    });
    for (const ZipEntry* entry : entries) {
      ZipEntryBytes bytes(source, *entry);
      file(name + "/" + shownName(entry->name), location + "/" + entry->name, false, depth, bytes);
    }
  }

  // One file: an archive is opened, anything else handed over when wanted.
  void file(const std::string& name, const std::string& location, bool named, int depth,
            Bytes& bytes) {
    if (inflatedPast_) return;
    std::string start;
    std::string why;
    const Got started = bytes.start(kStartBytes, start, why);
    if (started == Got::Broken) {
      files_.problem(kExitDataError, name + ": " + why + "; not imported");
      return;
    }
    const bool isZip = looksLikeZip(start);
    if (isZip || looksLikeGzip(start)) {
      if (depth >= kMostArchiveNesting) {
        files_.problem(kExitDataError, name + ": archives nested more than " +
                                           std::to_string(kMostArchiveNesting) +
                                           " deep; not opened");
        return;
      }
      ByteSource* source = isZip ? bytes.source() : nullptr;
      if (source != nullptr) {
        zip(name, location, depth + 1, *source);
        return;
      }
      std::string packed;
      const Got got = started == Got::Whole ? (packed = std::move(start), Got::Whole)
                                            : bytes.whole(kMostInnerArchiveBytes, packed, why);
      if (got == Got::Whole && !inflate(name, bytes, packed.size())) return;
      if (got != Got::Whole) {
        files_.problem(
            kExitDataError,
            name + ": " +
                (got == Got::Cut ? "larger than " + megabytes(kMostInnerArchiveBytes) : why) +
                "; not opened");
        return;
      }
      if (isZip) {
        MemoryBytes inner(std::move(packed));
        zip(name, location, depth + 1, *inner.source());
      } else {
        GzipBytes inner(std::move(packed));
        file(name, location, named, depth + 1, inner);
      }
      return;
    }
    if (!named && !files_.wanted(name, location, start)) return;
    FoundFile found{name, location, {}, named};
    if (started == Got::Whole) {
      found.content = std::move(start);
    } else {
      const std::size_t most = files_.mostBytes(start);
      start.clear();
      const Got got = bytes.whole(most, found.content, why);
      if (got != Got::Whole) {
        files_.problem(kExitDataError,
                       name + ": " + (got == Got::Cut ? "larger than " + megabytes(most) : why) +
                           "; not imported");
        return;
      }
    }
    if (!inflate(name, bytes, found.content.size())) return;
    files_.take(std::move(found));
  }

  // Counts what is inflated; false, once told, past the most one import inflates.
  bool inflate(const std::string& name, const Bytes& bytes, std::size_t size) {
    if (!bytes.inflated()) return true;
    inflated_ += size;
    if (inflated_ <= kMostInflatedBytes) return true;
    inflatedPast_ = true;
    files_.problem(kExitDataError, name + ": past the " + std::to_string(kMostInflatedBytes >> 30) +
                                       " GiB one import inflates from archives; it and the "
                                       "files after it are not read");
    return false;
  }

  FoundFiles& files_;
  std::uint64_t inflated_ = 0;
  bool inflatedPast_ = false;
};

}  // namespace

void openPath(const std::string& path, FoundFiles& files) { Opening(files).path(path); }

void openBytes(const std::string& name, std::string content, FoundFiles& files) {
  Opening(files).bytes(name, std::move(content));
}

void openSource(const std::string& name, ByteSource& source, FoundFiles& files) {
  Opening(files).source(name, source);
}

std::string placeOf(std::string_view location) {
  std::string place(location);
  std::replace(place.begin(), place.end(), '\\', '/');
  // "a/./b" and "./b", as some archivers name entries, are "a/b" and "b".
  for (std::size_t at; (at = place.find("/./")) != std::string::npos;) place.erase(at, 2);
  while (place.starts_with("./")) place.erase(0, 2);
  if (place.size() > 3 && place.ends_with(".gz")) place.resize(place.size() - 3);
  return place;
}

std::string placeBeside(std::string_view exportLocation, std::string_view relative) {
  const std::size_t slash = exportLocation.rfind('/');
  std::string folder(slash == std::string_view::npos ? std::string_view{}
                                                     : exportLocation.substr(0, slash + 1));
  return placeOf(folder + std::string(relative));
}

std::string shownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace paceward::exchange
