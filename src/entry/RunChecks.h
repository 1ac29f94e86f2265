#pragma once
// What keeps a typed run off the year file: a run that no view could show.

#include <optional>
#include <string_view>

#include "log/CivilCalendar.h"
#include "log/YearFileFormat.h"

namespace paceward {

// Why a typed run cannot be added, in the order the confirmation screen
// shows its values: the first reason found is the one told.
enum class RunRefusal {
  UnknownKind,  // neither T nor R: no race table or month view knows it
  NoSuchMonth,  // not a whole month from 1 to 12
  NoSuchDay,    // not a day of that month
  NoMiles,      // 0 miles: no pace
  NegativeMiles,
  NegativeMinutes,
  SecondsOutOfRange,  // not 0 to 59
};

// The year a year file's name stands for (87.DAT is 1987), when it says one.
std::optional<int> yearOfYearFile(std::string_view yearFileName);

// Nothing when the run can be written; else the first reason it cannot.
std::optional<RunRefusal> refusalOf(const RunLine& run, std::optional<int> year);

// The line the confirmation screen shows in place of its C line.
std::string_view refusalLine(RunRefusal refusal);

}  // namespace paceward
