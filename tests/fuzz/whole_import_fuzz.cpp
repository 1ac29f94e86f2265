// The whole import on any bytes, into a folder holding two year files: the
// files are only appended to, in whole lines, and a second import of the same
// input adds nothing.
//
// The input's first byte chooses the options (bit 0 --keep-close, bit 1
// --combine-days); the rest is one or more files, split at "%%FILE%%".

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "exchange/Import.h"

using paceward::fuzz::require;
namespace exchange = paceward::exchange;
namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> kYearFiles = {
    {"18.DAT", "T, 9  12 18 6.22  40  10 \r\nR, 10  7 18 6.21  40  0 \r\n"},
    {"19.DAT",
     "T, 1  1 19 3.11  25  0 \r\nT, 3  2 19 13.1  105  0 \r\nR, 3  9 19 3.11  21  5 \r\n"},
};

// One folder for the whole run, in memory where the machine has such a place:
// each append is synced.
const fs::path& folder() {
  static const fs::path made = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "paceward-whole-import-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    fs::path path = pattern;
    std::atexit([] { fs::remove_all(folder()); });
    return path;
  }();
  return made;
}

std::map<std::string, std::string> filesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& directory = folder();
  for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : kYearFiles) {
    std::ofstream(directory / name, std::ios::binary) << bytes;
  }

  exchange::ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  options.units = exchange::DistanceUnit::Miles;
  options.racePattern = "race|parkrun";
  options.keepClose = (data[0] & 1) != 0;
  options.combineDays = (data[0] & 2) != 0;
  std::vector<exchange::ImportInput> inputs;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  constexpr std::string_view kSplit = "%%FILE%%";
  for (std::size_t start = 0;;) {
    const std::size_t end = rest.find(kSplit, start);
    inputs.push_back(
        {"file" + std::to_string(inputs.size()), std::string(rest.substr(start, end - start))});
    if (end == std::string_view::npos) break;
    start = end + kSplit.size();
  }

  exchange::importFiles(inputs, options);
  const std::map<std::string, std::string> first = filesIn(directory);
  for (const auto& [name, bytes] : first) {
    require(name.size() == 6 && name.substr(2) == ".DAT", "a file that is no year file");
    const auto before = kYearFiles.find(name);
    const std::string old = before == kYearFiles.end() ? std::string() : before->second;
    require(bytes.compare(0, old.size(), old) == 0, "a year file changed, not appended to");
    require(bytes.size() == old.size() || bytes.ends_with("\r\n"), "a line appended half");
    std::size_t lines = 0;
    for (const char c : bytes) lines += c == '\n';
    require(lines <= 365, "a year file past the 365 runs the program loads");
  }
  exchange::importFiles(inputs, options);
  require(filesIn(directory) == first, "a second import of the same files added to them");
  return 0;
}
