// The ISO 8601 times of GPX and TCX files.

#include "exchange/IsoTime.h"

#include <cmath>
#include <cstddef>

#include "exchange/Calendar.h"
#include "exchange/XmlEvents.h"

namespace paceward::exchange {

namespace {

// Reads exactly `count` digits at `at`.
bool digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  // On failure `at` stays where it was, but `value` may already be overwritten.
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

bool take(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<IsoTime> parseIsoTime(std::string_view text) {
  text = trimXmlSpace(text);
  std::size_t at = 0;
  int year, month, day, hour, minute, second;
  if (!digits(text, at, 4, year) || !take(text, at, '-') || !digits(text, at, 2, month) ||
      !take(text, at, '-') || !digits(text, at, 2, day) || !take(text, at, 'T') ||
      !digits(text, at, 2, hour) || !take(text, at, ':') || !digits(text, at, 2, minute) ||
      !take(text, at, ':') || !digits(text, at, 2, second)) {
    return std::nullopt;
  }
  if (!isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  double fraction = 0;
  if (take(text, at, '.')) {
    double scale = 0.1;
    const std::size_t first = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == first) return std::nullopt;
  }
  IsoTime time;
  long long offsetSeconds = 0;
  if (take(text, at, 'Z')) {
    time.isUtc = true;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int offsetHours, offsetMinutes = 0;
    if (!digits(text, at, 2, offsetHours)) return std::nullopt;
    if (at < text.size()) {
      take(text, at, ':');
      if (!digits(text, at, 2, offsetMinutes)) return std::nullopt;
    }
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offsetSeconds = sign * (offsetHours * 3600LL + offsetMinutes * 60LL);
    time.isUtc = true;  // turned to UTC below
    time.offsetSeconds = static_cast<int>(offsetSeconds);
  } else {
    time.isUtc = false;
  }
  if (at != text.size()) return std::nullopt;
  const long long whole = daysFromCivil(year, month, day) * 86400LL + hour * 3600LL +
                          minute * 60LL + second - offsetSeconds;
  time.secondsSince1970 = static_cast<double>(whole) + fraction;
  return time;
}

StartTime activityStart(const IsoTime& time) {
  const auto whole = static_cast<std::int64_t>(std::floor(time.secondsSince1970));
  if (time.isUtc && time.offsetSeconds && *time.offsetSeconds != 0) {
    return {whole + *time.offsetSeconds, false};
  }
  return {whole, time.isUtc};
}

}  // namespace paceward::exchange
