#pragma once
// The bytes of a year file line, and how a line is read back.

#include <cstdint>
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

// The exact bytes writeRunLine appends, CR LF included.
std::string runLineBytes(const RunLine& run, std::string_view yearFileName);

// Appends one whole line to a file open for appending (52 or 54 otherwise).
void writeRunLine(DosFile& file, const RunLine& run, std::string_view yearFileName);

// Reads the next seven fields into the record; raises 62 when the file ends
// before the seventh field begins.
void readRunRecord(DosFile& file, RunRecord& record);

// pace, paceMinutes and paceSeconds from miles and time; raises 11 for 0 miles
// and 6 for 0 miles in 0 time.
void derivePace(RunRecord& record);

}  // namespace paceward
