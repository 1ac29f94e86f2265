#pragma once
// The export: every run of some year files as one CSV (RFC 4180, a header row).

#include <string>
#include <vector>

#include "exchange/Outcome.h"

namespace paceward::exchange {

struct ExportOutcome {
  int status = kExitOk;  // 0; 65 when a line could not be read; 66, 73 or 74 for a file
  std::string csv;       // the header row and one row per run, CR LF line ends
  std::string messages;  // standard error: each unreadable line with its file and line number
};

// The year files of the directory (names of one to four digits and .DAT,
// as the host spells them), in year order: 69 to 99 before 00 to 68.
std::vector<std::string> yearFilesIn(const std::string& directory);

// The CSV of the year files named (a relative name is taken in the
// directory), in the order given; none named: every year file of the
// directory, in year order.
ExportOutcome exportYearFiles(const std::string& directory,
                              const std::vector<std::string>& yearFiles);

// The header row the export writes first, without its line end.
inline constexpr const char* kExportHeader = "date,kind,miles,km,time,pace_per_mile,pace_per_km";

// Writes text to the file so that it is either the old file or the whole new
// one: a file without a name (O_TMPFILE) is written and synced, then linked
// under the name, or beside it and renamed over it. Where the file system has
// no such files, a named temporary beside it, which the next export of the
// same name removes should this one be killed. Only a regular file or a name
// not there yet is replaced. Fails with 73 when the file cannot be made, 74
// when the writing or the folder's sync fails.
Outcome<void> writeFileAtomically(const std::string& path, const std::string& text);

// Writes the export's output: a regular file or a new name as above; a
// character device or a FIFO (or a link to one, /dev/stdout) written in
// place; a symbolic link to anything else, a directory or a block device
// refused (73).
Outcome<void> writeOutputFile(const std::string& path, const std::string& text);

}  // namespace paceward::exchange
