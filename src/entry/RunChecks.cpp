// The checks a typed run passes before the confirmation screen offers C.

#include "entry/RunChecks.h"

#include <charconv>
#include <cmath>
#include <string>

namespace paceward {

std::optional<int> yearOfYearFile(std::string_view yearFileName) {
  const std::optional<std::string> digits = fourDigitYear(yearFileName);
  if (!digits) return std::nullopt;
  int year = 0;
  std::from_chars(digits->data(), digits->data() + digits->size(), year);
  return year;
}

std::optional<RunRefusal> refusalOf(const RunLine& run, std::optional<int> year) {
  if (run.kind != RunKind::kTraining && run.kind != RunKind::kRace) return RunRefusal::UnknownKind;
  // The views pick a run by a month equal to one of 1 to 12: 3.5 would
  // show in none of them.
  if (!(run.month >= 1 && run.month <= 12) || std::floor(run.month) != run.month) {
    return RunRefusal::NoSuchMonth;
  }
  if (run.day < 1 || run.day > daysInMonth(static_cast<int>(run.month), year)) {
    return RunRefusal::NoSuchDay;
  }
  if (run.miles == 0) return RunRefusal::NoMiles;
  if (run.miles < 0) return RunRefusal::NegativeMiles;
  if (run.minutes < 0) return RunRefusal::NegativeMinutes;
  if (!(run.seconds >= 0 && run.seconds <= 59)) return RunRefusal::SecondsOutOfRange;
  return std::nullopt;
}

std::string_view refusalLine(RunRefusal refusal) {
  switch (refusal) {
    case RunRefusal::UnknownKind:
      return "           A RUN OF UNKNOWN TYPE CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::NoSuchMonth:
      return "           A MONTH THAT DOES NOT EXIST CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::NoSuchDay:
      return "           A DAY THAT DOES NOT EXIST CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::NoMiles: return "           A RUN OF 0 MILES CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::NegativeMiles:
      return "           A RUN OF NEGATIVE MILES CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::NegativeMinutes:
      return "           A TIME OF NEGATIVE MINUTES CANNOT BE ADDED, REDO OR CANCEL";
    case RunRefusal::SecondsOutOfRange:
      return "           SECONDS OUTSIDE 0 TO 59 CANNOT BE ADDED, REDO OR CANCEL";
  }
  return {};
}

}  // namespace paceward
