#pragma once
// The built-in pace table: for a 10 km race time in whole minutes, the paces
// of a week's training.

#include <cstdint>
#include <span>

namespace paceward {

struct PaceRow {
  std::int16_t tenKMinutes;          // the row key: a 10 km race time, whole minutes
  std::int16_t intervalPaceMinutes;  // interval pace per mile
  std::int16_t intervalPaceSeconds;
  std::int16_t evenPaceMinutes;  // the steady run, and the fastest pace of the regular runs
  std::int16_t evenPaceSeconds;
  std::int16_t slowestPaceMinutes;  // the slowest pace of the regular runs
  std::int16_t slowestPaceSeconds;
};

// The fastest and the slowest 10 km time the table knows; one row per minute between.
inline constexpr std::int16_t kFastestTenKMinutes = 27;
inline constexpr std::int16_t kSlowestTenKMinutes = 60;

// All rows, in rising order of tenKMinutes.
std::span<const PaceRow> paceTable();

// The first row whose key is these minutes (27 to 60).
const PaceRow& paceRowFor(std::int16_t tenKMinutes);

}  // namespace paceward
