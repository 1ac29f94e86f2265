#pragma once
// The bytes of a year file line, and how a line is read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "log/TrainingLog.h"
#include "platform/FileSystem.h"

namespace paceward {

// The exact bytes writeRunLine appends, CR LF included.
std::string runLineBytes(std::string_view kind, float month, std::int16_t day,
                         std::string_view yearFileName, float miles, float minutes,
                         float seconds);

// Appends one whole line to a file open for appending (52 or 54 otherwise).
void writeRunLine(DosFile& file, std::string_view kind, float month, std::int16_t day,
                  std::string_view yearFileName, float miles, float minutes, float seconds);

// True when a record follows at the reading position; DOS end-of-file marks
// (Ctrl+Z) there are taken first.
bool recordFollows(DosFile& file);

// Reads the next seven fields into the record; raises 62 when the file ends
// before the seventh field begins. On any failure the record is left
// unchanged and the file where the record began.
void readRunRecord(DosFile& file, RunRecord& record);

// pace, paceMinutes and paceSeconds from miles and time; raises 11 for 0 miles
// and 6 for 0 miles in 0 time.
void derivePace(RunRecord& record);

}  // namespace paceward
