#pragma once
// From a typed race time to the paces of the advice screen: no screen here.

#include <cstdint>

#include "coaching/PaceTable.h"

namespace paceward {

enum class RaceDistance { FiveK, TenK };

// A time in whole minutes and seconds, the seconds 0 to 59.
struct SplitTime {
  std::int16_t minutes = 0;
  std::int16_t seconds = 0;
  friend bool operator==(const SplitTime&, const SplitTime&) = default;
};

struct TrainingPaces {
  float tenKTime = 0;             // the typed time as a 10 km time, minutes
  std::int16_t tableMinutes = 0;  // the row key looked up, 27 to 60
  PaceRow row{};                  // the pace table's row for it
  SplitTime halfMile;             // 880 yards at the interval pace
  SplitTime quarterMile;          // 440 yards at the interval pace
};

// A 5 km time counts as twice itself and one minute more.
float tenKTimeFor(float typedTime, RaceDistance distance);

// The 10 km time rounded to whole minutes (halves to even) and held within
// the table; a time too far out for a whole number is past the limit on its side.
std::int16_t tableMinutesFor(float tenKTime);

// The repeats at the interval pace of a row.
SplitTime halfMileTime(const PaceRow& row);
SplitTime quarterMileTime(const PaceRow& row);

TrainingPaces trainingPacesFor(float typedTime, RaceDistance distance);

}  // namespace paceward
