#pragma once
// Dates and times of day as exports write them, and the runner's local day of
// an instant.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/Outcome.h"
#include "log/CivilCalendar.h"

namespace paceward::exchange {

// "Sep 12, 2018, 3:02:23 PM" or "12 Sep 2018, 15:02:23" (Strava, as its
// English and its British English write it) or "2018-09-12 15:02:23" (Garmin,
// and ISO 8601 with a T or a trailing Z); nothing when it is none of them.
// Any Unicode space (the narrow no-break space Strava writes before PM, a
// no-break space, a thin space) or a tab counts as a space.
std::optional<CivilTime> parseDateTime(std::string_view text);

// Seconds of "1:02:03", "45:10", "00:45:10.4" or a plain number of seconds;
// nothing for anything else.
std::optional<double> parseDuration(std::string_view text);

// A number as exports write it: blanks around it and thousands separators
// ("1,234.5") allowed; nothing for anything else.
std::optional<double> parseNumber(std::string_view text);

// The local time of an instant in the zone in force (the machine's, or the
// one a ZoneScope set).
CivilTime localFromUtc(std::int64_t secondsSince1970);

// Puts a named zone (such as Europe/Berlin) in force for its lifetime, then
// the one before it again. An empty name leaves the machine's.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone);
  ~ZoneScope();
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool changed_ = false;
  std::optional<std::string> previous_;
};

// Done when the zone names a zone file of the system's zone database (TZif)
// or is UTC; fails with 66 when the name leads to something that is no
// regular file (a FIFO, a device), with why; with 64 for anything else (no
// such zone, a file of the database that is no zone: zone.tab, tzdata.zi,
// leapseconds).
Outcome<void> checkZone(const std::string& zone);

std::string_view trimmed(std::string_view text);

// A text from a file as a message shows it, in double quotes: control
// characters, invisible ones (spaces other than the plain one, zero-width
// and direction marks, byte-order marks) and bytes that are not UTF-8 are
// written as \u202F or \xff (bytes as the command line shows them), and a
// backslash or a quote with a backslash before it, so what is shown is
// never mistaken for what was expected.
std::string shownText(std::string_view text);

}  // namespace paceward::exchange
