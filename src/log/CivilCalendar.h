#pragma once
// The Gregorian calendar, for run entry's days of a month and the import's
// and the export's dates: std::chrono's, for the four-digit years the program
// meets.

#include <cstdint>
#include <optional>

namespace paceward {

struct CivilTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The days of a month from 1 to 12; February has 29 in a leap year, and
// also when the year is not known.
int daysInMonth(int month, std::optional<int> year);
bool isValidDate(int year, int month, int day);

// Days since 1970-01-01 of a date, and the seconds of a time and back.
std::int64_t daysFromCivil(int year, int month, int day);
CivilTime civilFromSeconds(std::int64_t secondsSince1970);
std::int64_t secondsFromCivil(const CivilTime& time);

}  // namespace paceward
