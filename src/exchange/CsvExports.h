#pragma once
// The bulk exports that come as CSV: Strava's activities.csv and Garmin
// Connect's Activities.csv. Columns are found by their header names.

#include <string>
#include <string_view>
#include <vector>

#include "exchange/Activity.h"

namespace paceward::exchange {

enum class CsvLayout { Strava, Garmin, OwnExport, Unknown };

// Which export the header row says this is. A Strava header is known by its
// Activity Date column (or, in its older lower-case layout, date, type and
// elapsed_time or moving_time), a Garmin one by Activity Type and Date, the
// program's own export by date, kind, miles and time.
CsvLayout csvLayoutOf(std::string_view content);

// True when the text reads as CSV with a header row of two or more columns.
bool looksLikeCsv(std::string_view content);

// Distances: the later Distance column (metres, unrounded) where it holds a
// number, else the first (kilometres, rounded); times: Moving Time, else the
// last Elapsed Time (a race: the elapsed time first); Activity Date in UTC;
// Workout Type 1 marks a race. The older layout's one distance is in
// kilometres.
ReadResult readStravaCsv(std::string_view content, const std::string& fileName);

// The program's own export: each row's date, kind, miles and time as the
// year file line held them (the paces are not read).
ReadResult readOwnExportCsv(std::string_view content, const std::string& fileName);

// Distances in the account's unit; "--" for a missing value; Moving Time,
// else Time, else Elapsed Time; Date as local time.
ReadResult readGarminCsv(std::string_view content, const std::string& fileName, DistanceUnit unit);

// The refusal for a CSV that is neither, naming the columns not found.
std::string unknownCsvRefusal(std::string_view content);

}  // namespace paceward::exchange
