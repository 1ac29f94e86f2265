// Dates and times of day as exports write them, and the runner's local day of an instant.

#include "exchange/Calendar.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "exchange/InputFiles.h"
#include "platform/ExitStatus.h"

namespace paceward::exchange {
namespace {

// Reads a whole number of digits at the position, moving past it.
std::optional<int> takeNumber(std::string_view text, std::size_t& at, std::size_t maxDigits = 4) {
  // The digit limit keeps the value inside an int; the largest limit used here, 9, gives at most
  // 999999999. Digits beyond the limit stay unread, so "20181" with a limit of 4 gives 2018 and
  // leaves the 1 for the caller's next check to refuse.
  const std::size_t start = at;
  int value = 0;
  while (at < text.size() && at - start < maxDigits &&
         std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  // No digit at all is a failure, kept apart from a number that is 0.
  if (at == start) return std::nullopt;
  return value;
}

// On a mismatch the position stays where it was, so a caller can try one separator after another.
bool take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

// The whole text as a decimal number (strtod in the C locale the program
// keeps), nothing when any of it is left over.
std::optional<double> plainNumber(const std::string& text) {
  // strtod skips leading white space by itself, so that is refused beforehand. An empty text must
  // go too: its end pointer would equal the end of the text and pass for a 0.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The finite test refuses a number too large for a double, such as 1e999, which strtod returns
  // as infinity.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void skipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

// A second of 60 is let through for leap seconds; secondsFromCivil then counts it as the first
// second of the next minute.
bool validTime(const CivilTime& t) {
  return isValidDate(t.year, t.month, t.day) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
         t.minute < 60 && t.second >= 0 && t.second <= 60;
}

// Only the first three letters count, in either case, so "Sep", "Sept" and "SEPTEMBER" all give 9.
std::optional<int> monthFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (name.size() < 3) return std::nullopt;
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (lower.compare(0, 3, kNames[i]) == 0) return static_cast<int>(i + 1);
  }
  return std::nullopt;
}

// The time of day after a date: "3:02:23 PM" or "15:02:23".
bool takeClock(std::string_view text, std::size_t& at, CivilTime& time) {
  // The time is written only after the whole clock has been read, so a failure leaves the caller's
  // value as it was.
  skipBlanks(text, at);
  const auto hour = takeNumber(text, at, 2);
  if (!hour || !take(text, at, ':')) return false;
  const auto minute = takeNumber(text, at, 2);
  if (!minute || !take(text, at, ':')) return false;
  const auto second = takeNumber(text, at, 2);
  if (!second) return false;
  skipBlanks(text, at);
  // Whatever is left must be exactly a half-day mark or nothing, which makes the clock the end of
  // the text.
  const std::string_view half = text.substr(at);
  int hour24 = *hour;
  if (half == "AM" || half == "am") {
    // With a half-day mark the hour runs from 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM
    // becomes 15. Without a mark the hour is taken as typed and validTime checks it later.
    if (hour24 < 1 || hour24 > 12) return false;
    if (hour24 == 12) hour24 = 0;
  } else if (half == "PM" || half == "pm") {
    if (hour24 < 1 || hour24 > 12) return false;
    if (hour24 != 12) hour24 += 12;
  } else if (!half.empty()) {
    return false;
  }
  time.hour = hour24;
  time.minute = *minute;
  time.second = *second;
  return true;
}

std::size_t wordEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// "Sep 12, 2018, 3:02:23 PM" (Strava in American English)
std::optional<CivilTime> parseStravaDate(std::string_view text) {
  std::size_t at = wordEnd(text, 0);
  const auto month = monthFromName(text.substr(0, at));
  if (!month) return std::nullopt;
  CivilTime time;
  time.month = *month;
  skipBlanks(text, at);
  const auto day = takeNumber(text, at, 2);
  if (!day || !take(text, at, ',')) return std::nullopt;
  skipBlanks(text, at);
  const auto year = takeNumber(text, at, 4);
  if (!year || !take(text, at, ',') || !takeClock(text, at, time)) return std::nullopt;
  time.day = *day;
  time.year = *year;
  return time;
}

// "12 Sep 2018, 15:02:23" (Strava in British English)
std::optional<CivilTime> parseDayFirstDate(std::string_view text) {
  std::size_t at = 0;
  CivilTime time;
  const auto day = takeNumber(text, at, 2);
  if (!day) return std::nullopt;
  skipBlanks(text, at);
  const std::size_t monthStart = at;
  at = wordEnd(text, at);
  const auto month = monthFromName(text.substr(monthStart, at - monthStart));
  if (!month) return std::nullopt;
  skipBlanks(text, at);
  const auto year = takeNumber(text, at, 4);
  if (!year || !take(text, at, ',') || !takeClock(text, at, time)) return std::nullopt;
  time.day = *day;
  time.month = *month;
  time.year = *year;
  return time;
}

// "2018-09-12 15:02:23", "2018-09-12T15:02:23Z", "2018-09-12T15:02:23.000Z"
std::optional<CivilTime> parseIsoDate(std::string_view text) {
  std::size_t at = 0;
  CivilTime time;
  const auto year = takeNumber(text, at, 4);
  // The year needs all four digits; "18-09-12" stops here.
  if (!year || at != 4 || !take(text, at, '-')) return std::nullopt;
  const auto month = takeNumber(text, at, 2);
  if (!month || !take(text, at, '-')) return std::nullopt;
  const auto day = takeNumber(text, at, 2);
  if (!day) return std::nullopt;
  time.year = *year;
  time.month = *month;
  time.day = *day;
  // A date with nothing after it is accepted and keeps the default time of midnight.
  if (at < text.size()) {
    if (!take(text, at, ' ') && !take(text, at, 'T')) return std::nullopt;
    const auto hour = takeNumber(text, at, 2);
    if (!hour || !take(text, at, ':')) return std::nullopt;
    const auto minute = takeNumber(text, at, 2);
    if (!minute) return std::nullopt;
    time.hour = *hour;
    time.minute = *minute;
    if (take(text, at, ':')) {
      const auto second = takeNumber(text, at, 2);
      if (!second) return std::nullopt;
      time.second = *second;
      if (take(text, at, '.')) {
        // The fraction is read only to get past it: "15:02:23.999" gives second 23.
        if (!takeNumber(text, at, 9)) return std::nullopt;
      }
    }
    // The Z is optional and leaves no trace in the result, so the caller must know which clock the
    // text is in. An offset such as +02:00 is still unread at the next line and refuses the text.
    take(text, at, 'Z');
    if (at != text.size()) return std::nullopt;
  }
  return time;
}

// The length of the UTF-8 character at `at` and its code; 0 when the bytes
// there are no UTF-8 character.
std::size_t utf8At(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || at + length > text.size()) return 0;
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and codes past Unicode are not UTF-8.
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return 0;
  return length;
}

bool isUnicodeSpace(std::uint32_t code) {
  return code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F ||
         code == 0x205F || code == 0x3000;
}

// Characters that show as nothing, or as a space, or not at all.
bool isInvisible(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || isUnicodeSpace(code) || code == 0xAD ||
         code == 0x34F || code == 0x61C || code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) ||
         (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF ||
         (code >= 0xFFF0 && code <= 0xFFFB) || (code >= 0xE0000 && code <= 0xE0FFF);
}

// The text with every Unicode space and tab as a plain space.
std::string withPlainSpaces(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = utf8At(text, at, code);
    if (length > 1 && isUnicodeSpace(code)) {
      plain += ' ';
      at += length;
    } else {
      plain += text[at] == '\t' ? ' ' : text[at];
      ++at;
    }
  }
  return plain;
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown = "\"";
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = utf8At(text, at, code);
    char escape[16];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[at]));
      shown += escape;
      ++at;
      continue;
    }
    if (isInvisible(code)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
      shown += escape;
    } else if (code == '\\' || code == '"') {
      shown += '\\';
      shown += static_cast<char>(code);
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  return shown + "\"";
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<CivilTime> parseDateTime(std::string_view given) {
  const std::string plain = withPlainSpaces(given);
  const std::string_view text = trimmed(plain);
  if (text.empty()) return std::nullopt;
  std::optional<CivilTime> time;
  if (!std::isdigit(static_cast<unsigned char>(text.front()))) {
    time = parseStravaDate(text);
  } else if (text.size() > 4 && text[4] == '-') {
    time = parseIsoDate(text);
  } else {
    time = parseDayFirstDate(text);
  }
  if (!time || !validTime(*time)) return std::nullopt;
  return time;
}

std::optional<double> parseNumber(std::string_view text) {
  text = trimmed(text);
  std::string digits;
  bool seenPoint = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      // A thousands separator: digits before it, three after it and no point yet.
      const bool grouped =
          !seenPoint && !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.back()));
      // Exactly three digits must follow, so "1,234.5" becomes 1234.5 while "12,34" and "1,2345"
      // are refused.
      std::size_t run = 0;
      while (i + 1 + run < text.size() &&
             std::isdigit(static_cast<unsigned char>(text[i + 1 + run])))
        ++run;
      if (!grouped || run != 3) return std::nullopt;
      continue;
    }
    if (c == '.') seenPoint = true;
    // This filter keeps out forms strtod would accept, such as "0x10", "inf" and "nan". The order
    // of signs, points and exponents is left to plainNumber.
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' &&
        c != 'e' && c != 'E') {
      return std::nullopt;
    }
    digits += c;
  }
  return plainNumber(digits);
}

std::optional<double> parseDuration(std::string_view text) {
  text = trimmed(text);
  if (text.find(':') == std::string_view::npos) {
    const auto seconds = parseNumber(text);
    // parseNumber allows a minus sign, which a duration may not have.
    if (!seconds || *seconds < 0) return std::nullopt;
    return seconds;
  }
  double total = 0;
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string_view part =
        text.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (part.empty()) return std::nullopt;
    // Signs and exponents are refused inside a part, though plainNumber would take them.
    for (const char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return std::nullopt;
    }
    const auto value = plainNumber(std::string(part));
    if (!value) return std::nullopt;
    // Only the seconds may have a fraction.
    if (colon != std::string_view::npos && part.find('.') != std::string_view::npos)
      return std::nullopt;
    // Each further part shifts the total by 60: "1:02:03" goes 1, 62, 3723. Parts above 59 are not
    // refused, so "90:00" is 5400 seconds.
    total = total * 60 + *value;
    ++parts;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts > 3) return std::nullopt;
  return total;
}

CivilTime localFromUtc(std::int64_t secondsSince1970) {
  const std::time_t instant = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  // An instant the C library cannot express as a local date falls back to its UTC date.
  if (localtime_r(&instant, &local) == nullptr) return civilFromSeconds(secondsSince1970);
  CivilTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  return time;
}

Outcome<void> checkZone(const std::string& zone) {
  const Failure noZone{kExitUsage,
                       "is not a time zone of this system (one such as Europe/Berlin or UTC)"};
  if (zone == "UTC" || zone == "GMT") return {};
  if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos) return noZone;
  const char* directory = std::getenv("TZDIR");
  const std::string path =
      std::string(directory && *directory ? directory : "/usr/share/zoneinfo") + "/" + zone;
  InputFile file;
  if (Outcome<void> opened = file.open(path); !opened) {
    // A name that is not there is no zone; one that is there but no file
    // cannot be read as one.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
      return opened;
    }
    return noZone;
  }
  // Every zone file starts so; the database's tables and notes do not.
  std::string magic;
  if (!file.read(0, 4, magic) || magic != "TZif") return noZone;
  return {};
}

ZoneScope::ZoneScope(const std::string& zone) {
  if (zone.empty()) return;
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. No
  // value stored means TZ was not set at all, which differs from set but empty.
  if (const char* before = std::getenv("TZ")) previous_ = before;
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
  changed_ = true;
}

// Scopes must end in the reverse order of their start for the right zone to return. TZ belongs to
// the whole process, so no other thread should use the environment or local times during the
// change.
ZoneScope::~ZoneScope() {
  if (!changed_) return;
  if (previous_) {
    ::setenv("TZ", previous_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace paceward::exchange
