#pragma once
// The bytes of a year file line, and how a line is read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "log/TrainingLog.h"
#include "platform/FileSystem.h"

namespace paceward {

// The fields of one line as run entry takes them; the year comes from the
// year file's name.
struct RunLine {
  std::string kind;  // "T", "R", or whatever was typed
  float month = 0;
  std::int16_t day = 0;
  float miles = 0;
  float minutes = 0;
  float seconds = 0;
};

// The most characters one field of a line holds, as a PC string: the kind as
// typed (a quoted kind without its quotes), or a number's text.
inline constexpr std::size_t kFieldCapacity = 255;

// The exact bytes writeRunLine appends, CR LF included.
std::string runLineBytes(const RunLine& run, std::string_view yearFileName);

// Appends one whole line to a file open for appending (52 or 54 otherwise).
void writeRunLine(DosFile& file, const RunLine& run, std::string_view yearFileName);

// True when a record follows at the reading position; DOS end-of-file marks
// (Ctrl+Z) there are taken first.
bool recordFollows(DosFile& file);

// Reads the next seven fields into the record; raises 62 when the file ends
// before the seventh field begins, or when a field runs past kFieldCapacity. On any failure the
// record is left unchanged and the file where the record began.
void readRunRecord(DosFile& file, RunRecord& record);

// pace, paceMinutes and paceSeconds from miles and time; a run of 0 miles
// gets the pace 0:00. Raises 6 for a pace past the single range.
void derivePace(RunRecord& record);

// The year a year file's name stands for, as four digits: two digits and
// ".DAT" by fullYear (log/TwoDigitYear.h), four digits and ".DAT" as they
// stand. Nothing for any other name.
std::optional<std::string> fourDigitYear(std::string_view yearFileName);

}  // namespace paceward
