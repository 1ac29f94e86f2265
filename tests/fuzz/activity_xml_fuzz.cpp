// The GPX and TCX readers on any bytes: expat's reading of it never reaches
// outside the input, a refused file gives nothing, and every activity given
// has a real distance and a time that does not run backwards.

#include <cmath>
#include <string_view>

#include "FuzzTarget.h"
#include "exchange/GpxReader.h"
#include "exchange/TcxReader.h"

using paceward::fuzz::require;
namespace exchange = paceward::exchange;

namespace {

void check(const exchange::ReadResult& result) {
  if (result.refused) {
    require(result.activities.empty(), "a refused file gave activities");
    require(!result.refusal.empty(), "a refusal without a reason");
  }
  for (const auto& activity : result.activities) {
    require(std::isfinite(activity.distanceMetres) && activity.distanceMetres >= 0,
            "a bad distance");
    require(std::isfinite(activity.movingSeconds) && activity.movingSeconds >= 0, "a bad time");
  }
  for (const auto& problem : result.problems)
    require(!problem.message.empty(), "a problem without a message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  require(!(exchange::looksLikeGpx(content) && exchange::looksLikeTcx(content)),
          "both GPX and TCX");
  check(exchange::readGpx(content, "f.gpx"));
  check(exchange::readTcx(content, "f.tcx"));
  return 0;
}
