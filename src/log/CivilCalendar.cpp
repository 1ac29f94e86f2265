// The Gregorian calendar on std::chrono's types.

#include "log/CivilCalendar.h"

#include <chrono>

namespace paceward {
namespace {

std::chrono::month monthOf(int month) { return std::chrono::month{static_cast<unsigned>(month)}; }

}  // namespace

int daysInMonth(int month, std::optional<int> year) {
  // Without a year, one with a leap day.
  const std::chrono::year inYear{year.value_or(2000)};
  const std::chrono::year_month_day_last last{inYear / monthOf(month) / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool isValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

std::int64_t daysFromCivil(int year, int month, int day) {
  const std::chrono::sys_days date{std::chrono::year{year} / monthOf(month) /
                                   std::chrono::day{static_cast<unsigned>(day)}};
  return date.time_since_epoch().count();
}

CivilTime civilFromSeconds(std::int64_t seconds) {
  const std::chrono::sys_seconds instant{std::chrono::seconds{seconds}};
  const auto day = std::chrono::floor<std::chrono::days>(instant);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{instant - day};
  CivilTime time;
  time.year = static_cast<int>(date.year());
  time.month = static_cast<int>(static_cast<unsigned>(date.month()));
  time.day = static_cast<int>(static_cast<unsigned>(date.day()));
  time.hour = static_cast<int>(clock.hours().count());
  time.minute = static_cast<int>(clock.minutes().count());
  time.second = static_cast<int>(clock.seconds().count());
  return time;
}

std::int64_t secondsFromCivil(const CivilTime& time) {
  return daysFromCivil(time.year, time.month, time.day) * 86400 + std::int64_t{time.hour} * 3600 +
         std::int64_t{time.minute} * 60 + time.second;
}

}  // namespace paceward
