// The zip reader, the gzip inflating and the opening of archives inside
// archives on any bytes: entries listed lie within the archive and apart,
// no entry read passes its limit, an entry read whole has its directory's
// size and checksum, and every file handed over has a name without control
// bytes and no more bytes than the import takes.
//
// The seeds (corpus/archive_reader) are small archives made with Python's
// zipfile and gzip modules: stored and deflated entries, a zip inside a zip,
// a gzip file of one member and of two, an empty archive.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "exchange/Import.h"
#include "exchange/ImportSources.h"
#include "exchange/Inflate.h"
#include "exchange/InputLimits.h"
#include "exchange/Zip.h"
#include "platform/ExitStatus.h"

using paceward::fuzz::require;
namespace exchange = paceward::exchange;

namespace {

constexpr std::size_t kMost = 1 << 16;

class Taken final : public exchange::FoundFiles {
 public:
  bool wanted(const std::string& name, const std::string&, std::string_view start) override {
    checkName(name);
    require(start.size() <= exchange::kStartBytes, "more first bytes than asked for");
    return true;
  }
  void take(exchange::FoundFile&& file) override {
    checkName(file.name);
    require(file.content.size() <= exchange::kMostCsvBytes, "a file past the largest taken");
    ++files;
  }
  void problem(int status, const std::string& message) override {
    require(status == paceward::kExitDataError || status == paceward::kExitNoInput,
            "a problem of an unknown status");
    require(!message.empty(), "a problem without words");
  }
  int files = 0;

 private:
  static void checkName(const std::string& name) {
    require(std::none_of(name.begin(), name.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
            "a control byte in a name shown");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  exchange::MemorySource source(bytes);
  const auto listing = exchange::listZip(source);
  require(listing || !listing.failure().message.empty(), "a refusal without its reason");
  const std::vector<exchange::ZipEntry> none;
  const std::vector<exchange::ZipEntry>& entries = listing ? *listing : none;

  std::vector<const exchange::ZipEntry*> byPlace;
  byPlace.reserve(entries.size());
  for (const exchange::ZipEntry& entry : entries) byPlace.push_back(&entry);
  std::sort(byPlace.begin(), byPlace.end(),
            [](auto* a, auto* b) { return a->headerOffset < b->headerOffset; });
  std::uint64_t free = 0;
  for (const exchange::ZipEntry* entry : byPlace) {
    require(entry->headerOffset >= free, "entries that overlap");
    require(entry->dataOffset <= size && entry->packedSize <= size - entry->dataOffset,
            "an entry past the archive's end");
    free = entry->dataOffset + entry->packedSize;
  }

  std::size_t read = 0;
  for (const exchange::ZipEntry& entry : entries) {
    if (++read > 64) break;
    std::string out;
    std::string why;
    switch (exchange::readZipEntry(source, entry, kMost, out, why)) {
      case exchange::EntryRead::Whole:
        require(out.size() == entry.size, "an entry read whole of another size");
        require(exchange::crc32Of(out) == entry.crc, "an entry read whole with another checksum");
        break;
      case exchange::EntryRead::Cut:
        require(out.size() == kMost, "a cut entry not at its limit");
        break;
      case exchange::EntryRead::Broken:
        require(!why.empty(), "a broken entry without a reason");
        break;
    }
    require(out.size() <= kMost, "an entry past its limit");
    const std::string unsafe = exchange::unsafeEntryName(entry.name);
    if (unsafe.empty()) {
      require(!entry.name.empty() && entry.name.front() != '/', "an absolute name taken");
      require(entry.name != ".." && !entry.name.starts_with("../") &&
                  entry.name.find("/../") == std::string::npos && !entry.name.ends_with("/.."),
              "a name climbing out taken");
    }
  }

  std::string out;
  const exchange::Inflated gzip = exchange::inflateGzip(bytes, kMost, out);
  require(out.size() <= kMost, "a gzip file inflated past its limit");
  require(gzip != exchange::Inflated::Cut || out.size() == kMost,
          "a cut gzip file not at its limit");

  Taken taken;
  exchange::openBytes("fuzz.zip", std::string(bytes), taken);
  require(taken.files >= 0, "");
  return 0;
}
