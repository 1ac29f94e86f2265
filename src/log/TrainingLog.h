#pragma once
// One year of runs in memory, as loaded from its year file.

#include <array>
#include <cstddef>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>

namespace paceward {

// The run kinds the program names; any other text run entry let through is kept.
namespace RunKind {
inline constexpr std::string_view kTraining = "T";
inline constexpr std::string_view kRace = "R";
}  // namespace RunKind

struct RunRecord {
  std::string kind;  // "T", "R", or whatever was typed
  float month = 0;
  std::int16_t day = 0;
  float year = 0;  // the year field as the line holds it
  float miles = 0;
  float minutes = 0;
  float seconds = 0;
  // Derived on loading.
  float pace = 0;         // minutes per mile
  float paceMinutes = 0;  // whole minutes of the pace
  float paceSeconds = 0;  // 0-59

  // The seven fields read from the file back to empty and 0.
  void clearFileFields();
};

// The most runs a year holds: the load stops there, and the import adds no
// more to a year file.
inline constexpr std::int16_t kYearCapacity = 365;

struct TrainingLog {
  static constexpr int kSlots = kYearCapacity + 1;  // slot 0 is never used
  std::array<RunRecord, kSlots> slots{};
  std::int16_t logCapacity = kYearCapacity;
  std::int16_t logEnd = 0;  // 0: no year loaded; else runs + 1

  bool loaded() const { return logEnd != 0; }
  // The stored runs in file order: slots 1 to logEnd - 1.
  std::span<const RunRecord> runs() const {
    const std::size_t count = logEnd > 1 ? static_cast<std::size_t>(logEnd - 1) : 0;
    return std::span<const RunRecord>(slots).subspan(1, count);
  }
};

}  // namespace paceward
