#pragma once
// The times of GPX and TCX files: ISO 8601, as 2018-09-12T15:02:23Z, with
// fractions of a second, a zone offset, or no zone (a local time).

#include <optional>
#include <string_view>

namespace paceward::exchange {

struct IsoTime {
  double secondsSince1970 = 0;  // in UTC, or in local wall-clock time when !isUtc
  bool isUtc = true;
};

std::optional<IsoTime> parseIsoTime(std::string_view text);

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long daysFromCivil(long long year, unsigned month, unsigned day);

}  // namespace paceward::exchange
