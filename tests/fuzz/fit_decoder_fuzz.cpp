// The FIT decoder on any bytes: as a whole file, and as the records of a
// file whose header and checksums are sealed around them, so that the
// records themselves are reached. It never reads outside the input, a
// refused file gives nothing, and every session it gives is a sane one.

#include <cmath>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "exchange/FitReader.h"

using paceward::fuzz::require;
namespace exchange = paceward::exchange;

namespace {

void check(std::string_view bytes) {
  const exchange::ReadResult result = exchange::readFit(bytes, "f.fit");
  if (result.refused) {
    require(result.activities.empty(), "a refused file gave activities");
    require(!result.refusal.empty(), "a refusal without a reason");
  }
  for (const auto& activity : result.activities) {
    require(std::isfinite(activity.distanceMetres) && activity.distanceMetres >= 0,
            "a bad distance");
    require(std::isfinite(activity.movingSeconds) && activity.movingSeconds >= 0, "a bad time");
    // A start on the watch's own clock is at most 18 hours from its instant.
    const std::int64_t earliest =
        exchange::kFitEpochSince1970 - (activity.start.isUtc ? 0 : 18 * 3600);
    require(activity.start.secondsSince1970 >= earliest, "a start before the FIT epoch");
  }
}

std::string sealed(std::string_view records) {
  std::string file;
  file.push_back(14);
  file.push_back(0x20);
  file.append("\x4E\x08", 2);
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((records.size() >> (8 * i)) & 0xFF));
  file += ".FIT";
  std::uint16_t crc = exchange::fitCrc(file);
  file.push_back(static_cast<char>(crc & 0xFF));
  file.push_back(static_cast<char>(crc >> 8));
  file.append(records);
  crc = exchange::fitCrc(file);
  file.push_back(static_cast<char>(crc & 0xFF));
  file.push_back(static_cast<char>(crc >> 8));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  exchange::looksLikeFit(bytes);
  const std::string file = sealed(bytes);
  require(exchange::looksLikeFit(file), "a sealed file is not known as FIT");
  check(file);
  return 0;
}
