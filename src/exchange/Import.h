#pragma once
// The import: exports and activity files in, year file lines out, each run
// appended through the same durable append as run entry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Activity.h"
#include "exchange/Outcome.h"
#include "platform/ExitStatus.h"
#include "platform/SystemCalls.h"

namespace paceward::exchange {

struct ImportOptions {
  std::string directory = ".";        // where the year files are (--dir)
  std::optional<DistanceUnit> units;  // --units km|mi: for the formats that need one
  std::string racePattern;            // --races: a name matching it is a race; empty: none
  // --tz: a zone such as Europe/Berlin; empty: the machine's.
  std::string timeZone;
  bool dryRun = false;  // --dry-run: print the lines, write nothing
  // --keep-close: a run close to one already there (or to one of another
  // file of the import) is added all the same.
  bool keepClose = false;
  // --combine-days: a year that would pass the 365 runs a year file holds
  // gets each day's training runs on one line.
  bool combineDays = false;
  // The year files' system calls; none: the host's own (tests put faults in).
  std::shared_ptr<SystemCalls> systemCalls;
};

// One file to import: its name (for messages only; the content says what it is)
// and its bytes.
struct ImportInput {
  std::string name;
  std::string content;
};

struct ImportOutcome {
  int status = kExitOk;  // 0, or the gravest (gravestStatus) of 64, 65, 66, 73, 74 met
  std::string report;    // standard output: the dry run's lines, then a summary per year file
  std::string messages;  // standard error: each problem, naming its file and line
  // A year was refused that would fit with each day's training runs on one
  // line: the same import with combineDays would take it.
  bool combiningWouldFit = false;
  // Nothing imported for want of --units: what needed it ("a Garmin
  // export", from the table of formats); empty otherwise.
  std::string unitNeededBy;
};

// Imports the files' runs into the year files of options.directory. A usage
// problem (a Garmin export without units, a bad --races or --tz) stops it
// before anything is written.
ImportOutcome importFiles(const std::vector<ImportInput>& inputs, const ImportOptions& options);

// True for the sports taken as runs: running, trail, treadmill, track and
// virtual runs, however an export spells them ("Run", "TrailRun",
// "treadmill_running", "Track Running").
bool isRunSport(std::string_view sport);

class ByteSource;

// The same for one file read by its place (the page's), opened as a file
// named on the command line is: a zip or gzip file too.
ImportOutcome importSource(const std::string& name, ByteSource& source,
                           const ImportOptions& options);

// The same for files named on the command line, read first (66 for one that
// cannot be read, 65 for one too large; the others are imported).
ImportOutcome importPaths(const std::vector<std::string>& paths, const ImportOptions& options);

}  // namespace paceward::exchange
