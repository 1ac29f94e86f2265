#pragma once
// The bulk exports that come as CSV: Strava's activities.csv and Garmin
// Connect's Activities.csv. Columns are found by their header names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Activity.h"

namespace paceward::exchange {

// A CSV's header row. Names match in any case, and "moving_time" matches
// "Moving Time" (Strava's older layout).
struct CsvHeader {
  std::vector<std::string> names;
  std::size_t line = 0;

  // Every column of that name, left to right: exports repeat some names.
  std::vector<std::size_t> columns(std::string_view name) const;
  bool has(std::string_view name) const { return !columns(name).empty(); }
  bool repeatsNames() const;
};

// The first row of the text; nothing for a text without one.
std::optional<CsvHeader> csvHeaderOf(std::string_view content);

// True when the text reads as CSV with a header row of two or more columns.
bool looksLikeCsv(std::string_view content);

// A column a reader needs, under one of several names: shown as "A (or B)".
struct CsvColumn {
  std::vector<std::string_view> names;
  std::string shown() const;
};

// The columns each export's reader needs; a header without one is refused.
const std::vector<CsvColumn>& stravaColumns();
const std::vector<CsvColumn>& olderStravaColumns();
const std::vector<CsvColumn>& garminColumns();
const std::vector<CsvColumn>& ownExportColumns();

std::vector<std::string> missingColumns(const CsvHeader& header,
                                        const std::vector<CsvColumn>& wanted);

// "not read as EXPORT: columns not found: ..." for a header that lacks them.
std::string missingColumnsRefusal(std::string_view exportName,
                                  const std::vector<std::string>& missing);

// How each export's header is known: Strava's by its Activity Date column;
// its older lower-case layout by date, type and elapsed_time or moving_time
// (without Activity Date); the program's own export by date, kind, miles and
// time; Garmin's by Activity Type and Date. Headers can pass two of these:
// the table of formats says which is tried first.
bool isStravaHeader(const CsvHeader& header);
bool isOlderStravaHeader(const CsvHeader& header);
bool isOwnExportHeader(const CsvHeader& header);
bool isGarminHeader(const CsvHeader& header);

// Distances: the later Distance column (metres, unrounded) where it holds a
// number, else the first (kilometres, rounded); times: Moving Time, else the
// last Elapsed Time (a race: the elapsed time first); Activity Date in UTC;
// Workout Type 1 marks a race. The older layout's one distance is in
// kilometres.
ReadResult readStravaCsv(std::string_view content, const std::string& fileName);
ReadResult readOlderStravaCsv(std::string_view content, const std::string& fileName);

// The program's own export: each row's date, kind, miles and time as the
// year file line held them (the paces are not read).
ReadResult readOwnExportCsv(std::string_view content, const std::string& fileName);

// Distances in the account's unit; "--" for a missing value; Moving Time,
// else Time, else Elapsed Time; Date as local time.
ReadResult readGarminCsv(std::string_view content, const std::string& fileName, DistanceUnit unit);

}  // namespace paceward::exchange
