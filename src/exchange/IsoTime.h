#pragma once
// The times of GPX and TCX files: ISO 8601, as 2018-09-12T15:02:23Z, with
// fractions of a second, a zone offset, or no zone (a local time).

#include <optional>
#include <string_view>

#include "exchange/Activity.h"

namespace paceward::exchange {

struct IsoTime {
  double secondsSince1970 = 0;  // in UTC, or in local wall-clock time when !isUtc
  bool isUtc = true;
  // The offset written after the time (+09:00 is 32400), none for Z or no zone.
  std::optional<int> offsetSeconds;
};

std::optional<IsoTime> parseIsoTime(std::string_view text);

// When an activity that starts at this time started. A time with an offset
// of its own says the runner's wall clock, so the day is the one there; a
// time in Z, or with an offset of nought (what programs writing UTC put),
// is an instant for the runner's zone (--tz); one with no zone is local.
StartTime activityStart(const IsoTime& time);

}  // namespace paceward::exchange
