// From a typed race time to the advice's paces, looked up in the pace table.

#include "coaching/TrainingPaces.h"

#include <cmath>

#include "numbers/Arithmetic.h"

namespace paceward {

namespace {

// Seconds that round up to a whole minute go into the minutes, as a pace
// split does: 2:60 reads 3:00.
SplitTime carrySeconds(double minutes, double seconds) {
  SplitTime time{static_cast<std::int16_t>(minutes), static_cast<std::int16_t>(seconds)};
  if (time.seconds == 60) {
    time.minutes = static_cast<std::int16_t>(time.minutes + 1);
    time.seconds = 0;
  }
  return time;
}

}  // namespace

float tenKTimeFor(float typedTime, RaceDistance distance) {
  if (distance == RaceDistance::TenK) return typedTime;
  const float doubled = typedTime * 2.0f;
  return doubled + 1.0f;
}

std::int16_t tableMinutesFor(float tenKTime) {
  // Held within the table before it becomes a whole number, so that no time
  // typed, however far out, overflows on the way (an infinity included).
  const double minutes = roundHalfEven(tenKTime);
  if (minutes > kSlowestTenKMinutes) return kSlowestTenKMinutes;
  if (minutes < kFastestTenKMinutes) return kFastestTenKMinutes;
  return static_cast<std::int16_t>(minutes);
}

SplitTime halfMileTime(const PaceRow& row) {
  const float halfPace = static_cast<float>(row.intervalPaceMinutes) / 2.0f;
  const float wholeMinutes = std::floor(halfPace);
  const float seconds =
      static_cast<float>(row.intervalPaceSeconds) / 2.0f + 60.0f * (halfPace - wholeMinutes);
  return carrySeconds(wholeMinutes, roundHalfEven(seconds));
}

SplitTime quarterMileTime(const PaceRow& row) {
  const float quarterPace = static_cast<float>(row.intervalPaceMinutes) / 4.0f;
  const float wholeMinutes = std::floor(quarterPace);
  // The quarter of the seconds is rounded before the quarter minutes are added.
  const float quarterSeconds =
      static_cast<float>(roundHalfEven(static_cast<float>(row.intervalPaceSeconds) / 4.0f));
  const float seconds = quarterSeconds + 60.0f * (quarterPace - wholeMinutes);
  return carrySeconds(wholeMinutes, roundHalfEven(seconds));
}

TrainingPaces trainingPacesFor(float typedTime, RaceDistance distance) {
  TrainingPaces paces;
  paces.tenKTime = tenKTimeFor(typedTime, distance);
  paces.tableMinutes = tableMinutesFor(paces.tenKTime);
  paces.row = paceRowFor(paces.tableMinutes);
  paces.halfMile = halfMileTime(paces.row);
  paces.quarterMile = quarterMileTime(paces.row);
  return paces;
}

}  // namespace paceward
