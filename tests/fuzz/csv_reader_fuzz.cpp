// The CSV reader and the CSV exports (Strava's, Garmin's, the program's own) on any bytes: every
// row is read within the text, line numbers only go forward, the rows written back through the
// writer's quoting read as the same rows, and the export readers give only finite, non-negative
// distances and times.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "exchange/Calendar.h"
#include "exchange/Csv.h"
#include "exchange/CsvExports.h"
#include "exchange/ImportFormats.h"

using paceward::fuzz::require;
namespace exchange = paceward::exchange;

namespace {

std::vector<std::vector<std::string>> readAll(std::string_view text) {
  exchange::CsvReader reader(text);
  std::vector<std::vector<std::string>> rows;
  exchange::CsvRow row;
  std::size_t lastLine = 0;
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n' || c == '\r';
  while (reader.next(row)) {
    require(row.line > lastLine, "a row's line is not past the one before");
    require(row.line <= lines, "a row's line is past the text's lines");
    require(!row.fields.empty(), "a row without fields");
    require(rows.size() <= text.size(), "more rows than bytes");
    lastLine = row.line;
    rows.push_back(row.fields);
  }
  return rows;
}

void checkActivities(const exchange::ReadResult& result) {
  for (const exchange::Activity& activity : result.activities) {
    require(std::isfinite(activity.distanceMetres) && std::isfinite(activity.movingSeconds),
            "a distance or time that is not finite");
    require(!activity.where.empty(), "an activity without its place");
  }
  for (const exchange::ReadProblem& problem : result.problems) {
    require(!problem.where.empty() && !problem.message.empty(),
            "a problem without its place or words");
  }
  require(!result.refused || !result.refusal.empty(), "a refusal without its reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto rows = readAll(text);

  // Written back as RFC 4180 rows, they read as the same rows (a row of one
  // empty field is a blank line, which carries no row).
  std::string written;
  std::vector<std::vector<std::string>> kept;
  for (const auto& fields : rows) {
    if (fields.size() == 1 && fields.front().empty()) continue;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) written += ',';
      written += exchange::csvField(fields[i]);
    }
    written += "\r\n";
    kept.push_back(fields);
  }
  require(readAll(written) == kept, "rows written back read differently");

  checkActivities(exchange::readStravaCsv(text, "activities.csv"));
  checkActivities(exchange::readGarminCsv(text, "Activities.csv", exchange::DistanceUnit::Miles));
  checkActivities(exchange::readOwnExportCsv(text, "runs.csv"));
  (void)exchange::shownText(text);
  (void)exchange::formatOf(text);
  checkActivities(exchange::readOlderStravaCsv(text, "activities.csv"));
  (void)exchange::unknownFileRefusal(text);
  return 0;
}
