// Strava's and Garmin Connect's CSV exports: their columns found by name, their rows as activities.

#include "exchange/CsvExports.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "exchange/Calendar.h"
#include "exchange/Csv.h"

namespace paceward::exchange {
namespace {

constexpr double kMetresPerKilometre = 1000;
constexpr double kMetresPerMile = 1609.344;

bool sameName(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  // In any case, and "moving_time" for "Moving Time" (Strava's older layout).
  const auto folded = [](char c) {
    return c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

std::optional<CsvHeader> headerOf(CsvReader& reader) {
  CsvRow row;
  if (!reader.next(row)) return std::nullopt;
  return CsvHeader{std::move(row.fields), row.line};
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

std::string quoted(std::string_view text) { return shownText(text); }

// A row's field, or nothing when the row is too short for the column.
std::optional<std::string_view> fieldAt(const CsvRow& row, std::size_t column) {
  // Nothing means the row ends before this column, while an empty view means a blank field. The
  // view points into the row, so it must be used or copied before the reader fills the row again.
  if (column >= row.fields.size()) return std::nullopt;
  return trimmed(row.fields[column]);
}

// For columns an export may lack: a missing column, a short row and a blank field all give an
// empty text.
std::string_view fieldOr(const CsvRow& row, const std::vector<std::size_t>& columns) {
  if (columns.empty()) return {};
  return fieldAt(row, columns.front()).value_or(std::string_view{});
}

struct RowReader {
  const std::string& fileName;
  ReadResult& result;
  const CsvRow* row = nullptr;
  bool failed = false;

  std::string where() const { return fileName + ":" + std::to_string(row->line); }
  void problem(const std::string& message) {
    if (!failed) result.addProblem(where(), message);
    failed = true;
  }
};

// The export's header row, read from the reader; nothing, with the result
// refused and why, when there is none or it lacks a column the reader needs.
std::optional<CsvHeader> exportHeader(CsvReader& reader, const std::vector<CsvColumn>& wanted,
                                      const char* exportName, ReadResult& result) {
  auto header = headerOf(reader);
  if (!header) {
    result.refused = true;
    result.refusal = "empty, no header row";
    return std::nullopt;
  }
  const auto missing = missingColumns(*header, wanted);
  if (!missing.empty()) {
    result.refused = true;
    result.refusal = missingColumnsRefusal(exportName, missing);
    return std::nullopt;
  }
  return header;
}

}  // namespace

std::vector<std::size_t> CsvHeader::columns(std::string_view name) const {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (sameName(names[i], name)) found.push_back(i);
  }
  return found;
}

bool CsvHeader::repeatsNames() const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      if (sameName(names[i], names[j]) && !trimmed(names[i]).empty()) return true;
    }
  }
  return false;
}

std::string missingColumnsRefusal(std::string_view exportName,
                                  const std::vector<std::string>& missing) {
  return "not read as " + std::string(exportName) + ": columns not found: " + joined(missing) +
         " (this import reads the export's English column names)";
}

std::optional<CsvHeader> csvHeaderOf(std::string_view content) {
  CsvReader reader(content);
  return headerOf(reader);
}

std::string CsvColumn::shown() const {
  std::string text(names.front());
  for (std::size_t i = 1; i < names.size(); ++i) text += " (or " + std::string(names[i]) + ")";
  return text;
}

std::vector<std::string> missingColumns(const CsvHeader& header,
                                        const std::vector<CsvColumn>& wanted) {
  std::vector<std::string> missing;
  for (const CsvColumn& column : wanted) {
    bool found = false;
    for (const std::string_view name : column.names) found = found || header.has(name);
    if (!found) missing.push_back(column.shown());
  }
  return missing;
}

const std::vector<CsvColumn>& stravaColumns() {
  static const std::vector<CsvColumn> columns = {
      {{"Activity Date"}}, {{"Activity Type"}}, {{"Distance"}}, {{"Moving Time", "Elapsed Time"}}};
  return columns;
}

// Strava's older layout (2019 and before): lower-case names, one distance
// in kilometres.
const std::vector<CsvColumn>& olderStravaColumns() {
  static const std::vector<CsvColumn> columns = {
      {{"date"}}, {{"type"}}, {{"distance"}}, {{"moving_time", "elapsed_time"}}};
  return columns;
}

// The program's own export (kExportHeader).
const std::vector<CsvColumn>& ownExportColumns() {
  static const std::vector<CsvColumn> columns = {{{"date"}}, {{"kind"}}, {{"miles"}}, {{"time"}}};
  return columns;
}

const std::vector<CsvColumn>& garminColumns() {
  static const std::vector<CsvColumn> columns = {
      {{"Activity Type"}}, {{"Date"}}, {{"Distance"}}, {{"Moving Time", "Time", "Elapsed Time"}}};
  return columns;
}

bool isStravaHeader(const CsvHeader& header) { return header.has("Activity Date"); }

bool isOlderStravaHeader(const CsvHeader& header) {
  return !header.has("Activity Date") && header.has("date") && header.has("type") &&
         (header.has("elapsed_time") || header.has("moving_time"));
}

bool isOwnExportHeader(const CsvHeader& header) {
  return missingColumns(header, ownExportColumns()).empty();
}

bool isGarminHeader(const CsvHeader& header) {
  return header.has("Activity Type") && header.has("Date");
}

bool looksLikeCsv(std::string_view content) {
  const auto header = csvHeaderOf(content);
  return header && header->names.size() >= 2;
}

namespace {

ReadResult readStrava(std::string_view content, const std::string& fileName, bool older) {
  ReadResult result;
  CsvReader reader(content);
  const auto header = exportHeader(reader, older ? olderStravaColumns() : stravaColumns(),
                                   "a Strava activities.csv", result);
  if (!header) return result;
  const auto dateColumn = header->columns(older ? "date" : "Activity Date").front();
  const auto typeColumn = header->columns(older ? "type" : "Activity Type").front();
  const auto nameColumns = header->columns(older ? "name" : "Activity Name");
  const auto distanceColumns = header->columns("Distance");
  const auto movingColumns = header->columns("Moving Time");
  const auto elapsedColumns = header->columns("Elapsed Time");
  const auto workoutColumns = header->columns("Workout Type");
  const auto fileColumns = header->columns("Filename");

  CsvRow row;
  while (reader.next(row)) {
    RowReader rows{fileName, result, &row};
    if (row.fields.size() < header->names.size() && !fieldAt(row, typeColumn)) {
      rows.problem("the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                   std::to_string(header->names.size()));
      continue;
    }
    // The row is the activity, read or not: the file it names is not another.
    if (const std::string_view file = fieldOr(row, fileColumns); !file.empty()) {
      result.namedFiles.emplace_back(file);
    }
    Activity activity;
    activity.where = rows.where();
    activity.sport = std::string(fieldAt(row, typeColumn).value_or(""));
    activity.name = std::string(fieldOr(row, nameColumns));

    const std::string_view dateText = fieldAt(row, dateColumn).value_or("");
    const auto date = parseDateTime(dateText);
    if (!date) {
      rows.problem("the Activity Date " + quoted(dateText) +
                   " is not a date like \"Sep 12, 2018, 3:02:23 PM\"");
      continue;
    }
    activity.start = {secondsFromCivil(*date), true};

    // The later Distance columns hold metres unrounded; the first one the
    // kilometres as the page shows them, rounded.
    std::optional<double> metres;
    for (std::size_t i = distanceColumns.size(); i-- > 1 && !metres;) {
      const std::string_view text = fieldAt(row, distanceColumns[i]).value_or("");
      if (text.empty()) continue;
      const auto value = parseNumber(text);
      if (!value) {
        rows.problem("the Distance " + quoted(text) + " is not a number");
        break;
      }
      metres = *value;
    }
    if (rows.failed) continue;
    if (!metres) {
      const std::string_view text = fieldAt(row, distanceColumns.front()).value_or("");
      if (!text.empty()) {
        const auto kilometres = parseNumber(text);
        if (!kilometres) {
          rows.problem("the Distance " + quoted(text) + " is not a number");
          continue;
        }
        metres = *kilometres * kMetresPerKilometre;
      }
    }
    activity.distanceMetres = metres.value_or(0);

    const std::string_view workout = fieldOr(row, workoutColumns);
    const auto workoutType = parseNumber(workout);
    activity.markedRace = (workoutType && *workoutType == 1) || sameName(workout, "Race");

    // Moving time first, then the elapsed time (the later, exact column
    // first); a race the other way round: its result includes its stops.
    std::vector<std::size_t> timeColumns = movingColumns;
    const auto elapsedAt = activity.markedRace ? timeColumns.begin() : timeColumns.end();
    timeColumns.insert(elapsedAt, elapsedColumns.rbegin(), elapsedColumns.rend());
    for (const std::size_t column : timeColumns) {
      const std::string_view text = fieldAt(row, column).value_or("");
      if (text.empty()) continue;
      const auto seconds = parseDuration(text);
      if (!seconds) {
        rows.problem("the " + header->names[column] + " " + quoted(text) + " is not a time");
        break;
      }
      activity.movingSeconds = *seconds;
      break;
    }
    if (rows.failed) continue;
    result.activities.push_back(std::move(activity));
  }
  return result;
}

}  // namespace

ReadResult readStravaCsv(std::string_view content, const std::string& fileName) {
  return readStrava(content, fileName, false);
}

ReadResult readOlderStravaCsv(std::string_view content, const std::string& fileName) {
  return readStrava(content, fileName, true);
}

// Works row by row like the Strava reader, but the distance unit comes from the caller and applies
// to the whole file.
ReadResult readGarminCsv(std::string_view content, const std::string& fileName, DistanceUnit unit) {
  ReadResult result;
  CsvReader reader(content);
  const auto header = exportHeader(reader, garminColumns(), "a Garmin Activities.csv", result);
  if (!header) return result;
  const auto typeColumn = header->columns("Activity Type").front();
  const auto dateColumn = header->columns("Date").front();
  const auto distanceColumn = header->columns("Distance").front();
  const auto titleColumns = header->columns("Title");
  // The order of this list is the order of preference: moving time, then time, then elapsed time.
  // At least one is present, because the header check asks for one of the three.
  std::vector<std::size_t> timeColumns = header->columns("Moving Time");
  for (const char* name : {"Time", "Elapsed Time"}) {
    const auto more = header->columns(name);
    timeColumns.insert(timeColumns.end(), more.begin(), more.end());
  }
  const double metresPerUnit = unit == DistanceUnit::Miles ? kMetresPerMile : kMetresPerKilometre;
  // Garmin writes "--" where it has no value.
  const auto given = [](std::string_view text) { return !text.empty() && text != "--"; };

  CsvRow row;
  while (reader.next(row)) {
    RowReader rows{fileName, result, &row};
    // A row that ends before the activity type is reported as too short; this check also lets the
    // type be read below without a fallback.
    if (!fieldAt(row, typeColumn)) {
      rows.problem("the row has " + std::to_string(row.fields.size()) + " fields, the header " +
                   std::to_string(header->names.size()));
      continue;
    }
    Activity activity;
    activity.where = rows.where();
    activity.sport = std::string(*fieldAt(row, typeColumn));
    activity.name = std::string(fieldOr(row, titleColumns));

    const std::string_view dateText = fieldAt(row, dateColumn).value_or("");
    const auto date = parseDateTime(dateText);
    if (!date) {
      rows.problem("the Date " + quoted(dateText) + " is not a date like \"2025-05-26 17:40:55\"");
      continue;
    }
    // The flag marks a wall-clock time already local. The seconds are counted as if that clock
    // were UTC, so shifting them by a zone could move the run to another day.
    activity.start = {secondsFromCivil(*date), false};

    const std::string_view distance = fieldAt(row, distanceColumn).value_or("");
    // Without a value the distance stays 0 and the row is kept.
    if (given(distance)) {
      const auto value = parseNumber(distance);
      if (!value) {
        rows.problem("the Distance " + quoted(distance) + " is not a number");
        continue;
      }
      // With miles, "5.00" gives 8046.72 metres; with kilometres, 5000.
      activity.distanceMetres = *value * metresPerUnit;
    }

    // Takes the first time that is given and not 0. If there is none, the moving time stays 0 and
    // the activity is still added.
    for (const std::size_t column : timeColumns) {
      const std::string_view text = fieldAt(row, column).value_or("");
      if (!given(text)) continue;
      const auto seconds = parseDuration(text);
      if (!seconds) {
        rows.problem("the " + header->names[column] + " " + quoted(text) + " is not a time");
        break;
      }
      // A moving time of nought (an activity entered by hand) says nothing.
      if (*seconds == 0) continue;
      activity.movingSeconds = *seconds;
      break;
    }
    // An unreadable time has only ended the loop over the columns; the row is dropped here.
    if (rows.failed) continue;
    result.activities.push_back(std::move(activity));
  }
  return result;
}

ReadResult readOwnExportCsv(std::string_view content, const std::string& fileName) {
  ReadResult result;
  CsvReader reader(content);
  const auto header = exportHeader(reader, ownExportColumns(), "this program's export", result);
  if (!header) return result;
  const auto dateColumn = header->columns("date").front();
  const auto kindColumn = header->columns("kind").front();
  const auto milesColumn = header->columns("miles").front();
  const auto timeColumn = header->columns("time").front();

  CsvRow row;
  while (reader.next(row)) {
    RowReader rows{fileName, result, &row};
    Activity activity;
    activity.where = rows.where();
    activity.sport = "Run";  // the export holds runs only
    const std::string_view dateText = fieldAt(row, dateColumn).value_or("");
    const auto date = parseDateTime(dateText);
    if (!date || dateText.size() != 10) {
      rows.problem("the date " + quoted(dateText) + " is not a date like \"1987-03-15\"");
      continue;
    }
    activity.start = {secondsFromCivil(*date), false};
    const std::string_view kind = fieldAt(row, kindColumn).value_or("");
    activity.kind = kind == "training" ? std::string("T")
                    : kind == "race"   ? std::string("R")
                                       : std::string(kind);
    if (activity.kind.empty()) {
      rows.problem("a run without a kind");
      continue;
    }
    // The miles exactly as the year file held them: the export writes the
    // shortest text that reads back as the same single.
    const std::string milesText(fieldAt(row, milesColumn).value_or(""));
    char* end = nullptr;
    const float miles = std::strtof(milesText.c_str(), &end);
    if (milesText.empty() || end != milesText.c_str() + milesText.size() || !(miles > 0) ||
        !std::isfinite(miles)) {
      rows.problem("the miles " + quoted(milesText) + " are not a distance");
      continue;
    }
    activity.miles = miles;
    activity.distanceMetres = static_cast<double>(miles) * kMetresPerMile;
    const std::string_view timeText = fieldAt(row, timeColumn).value_or("");
    const auto seconds = parseDuration(timeText);
    if (!seconds) {
      rows.problem("the time " + quoted(timeText) + " is not a time like \"0:40:30\"");
      continue;
    }
    activity.movingSeconds = *seconds;
    result.activities.push_back(std::move(activity));
  }
  return result;
}

}  // namespace paceward::exchange
