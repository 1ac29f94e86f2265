#pragma once
// Which of an import's runs a year file gets: the lines it holds already,
// runs close to one there or to one of another file, and a year too full for
// its runs, with each day's training runs on one line where asked.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/TrainingLog.h"

namespace paceward::exchange {

// A run's figures as its year file line has them.
struct RunFigures {
  int month = 0;
  int day = 0;
  std::int64_t hundredths = 0;  // miles × 100, rounded
  std::int64_t seconds = 0;     // the whole time
};

// The same run written down twice (by two devices, a service and a hand):
// the same date, miles within 2% (at least 0.05) and the time within 2% (at
// least 30 s), each measured against the larger of the two.
bool closeRuns(const RunFigures& a, const RunFigures& b);

// Where an activity was read: a CSV row ranks before a FIT file, a FIT before
// a TCX, a TCX before a GPX, when two files give the same run.
enum class SourceRank { Csv = 0, Fit = 1, Tcx = 2, Gpx = 3 };

struct IncomingRun {
  std::int64_t localSeconds = 0;  // when it started, local time, for the order
  std::size_t sequence = 0;       // the order read, for runs starting together
  std::size_t file = 0;           // which file of the import it came from
  SourceRank rank = SourceRank::Csv;
  std::string kind;       // "T" or "R"; the program's own export: any kind a line holds
  double miles = 0;       // unrounded
  float statedMiles = 0;  // > 0: the line's miles as they stand (the program's own export)
  double seconds = 0;     // unrounded moving time
  int month = 0;
  int day = 0;
  std::string where;  // "FILE:LINE" or "FILE"
};

// A line the year file holds, as the program would write it again.
struct FileLine {
  RunFigures figures;
  std::string bytes;
};

struct LeftOut {
  std::string line;         // the run's line (without its line end)
  std::string where;        // where it was read
  std::string beside;       // the line it is close to (in the file, or of the run kept)
  std::string besideWhere;  // where that run was read; empty for a line of the file
};

struct CombinedDay {
  int month = 0;
  int day = 0;
  int runs = 0;
};

struct YearAdditions {
  std::vector<std::string> lines;  // to append, each with its line end, in date order
  int runsAdded = 0;               // the runs in them (a combined line holds several)
  int already = 0;                 // runs whose line the file holds
  std::vector<LeftOut> closeToFile;
  std::vector<LeftOut> closeToOtherFile;
  std::vector<CombinedDay> combinedDays;
  int linesThere = 0;  // the lines of the file before
  // More than capacity lines would then be in the file: nothing is added.
  bool refused = false;
  int linesRefused = 0;  // the lines that would have been added
  // The lines the file would hold with each day's training runs on one line
  // (for a refusal, whether or not they were combined).
  std::optional<int> linesCombined;
};

struct AdditionRules {
  std::string fileName;  // the year file's name (a line's year field)
  int capacity = kYearCapacity;
  bool keepClose = false;    // close runs go in all the same
  bool combineDays = false;  // a year past capacity gets each day's training runs on one line
};

// Decides what goes into one year file: runs in date order, checked against
// the file's lines and against each other.
YearAdditions chooseAdditions(std::vector<IncomingRun> runs, const std::vector<FileLine>& there,
                              const AdditionRules& rules);

// The figures of a line the program would write for these miles and seconds.
RunFigures figuresOf(int month, int day, double miles, double seconds);

}  // namespace paceward::exchange
