#pragma once
// One activity as an export or an activity file describes it, before the
// import decides whether it is a run and which year file line it becomes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paceward::exchange {

// When an activity started: an instant in UTC (Strava, a GPX or TCX time
// ending in Z, a FIT timestamp) or a wall-clock time already local (Garmin's
// CSV, a GPX or TCX time with no zone).
struct StartTime {
  std::int64_t secondsSince1970 = 0;  // in the clock `isUtc` names
  bool isUtc = true;
};

struct Activity {
  std::string sport;        // as the file names it: "Run", "running", "Trail Run", "Ride"
  std::string name;         // the activity's title, matched by --races
  bool markedRace = false;  // the export itself marks it as a race
  StartTime start;
  double distanceMetres = 0;
  double movingSeconds = 0;  // moving (timer) time; the total time where none is given
  std::string where;         // "FILE:LINE" or "FILE" for messages
  // From the program's own export, the line's kind and miles as they stand;
  // empty and 0 elsewhere (the import decides the kind, the miles come from
  // the distance).
  std::string kind;
  float miles = 0;
  // Track points not trusted and left out: at 0,0, unreadable, out of range,
  // or too far from their neighbours for any runner to reach.
  int pointsLeftOut = 0;
};

// The unit of a Garmin Activities.csv's distances: the account's, which the
// file does not say.
enum class DistanceUnit { Kilometres, Miles };

// A row or a file that could not be read; nothing is imported from it.
struct ReadProblem {
  std::string where;    // "FILE:LINE" or "FILE"
  std::string message;  // what was wrong, for the runner
};

// At most this many problems are kept for one file; the rest are counted.
inline constexpr std::size_t kMostProblemsShown = 20;

struct ReadResult {
  std::vector<Activity> activities;
  std::vector<ReadProblem> problems;  // rows skipped, the rest read on
  std::size_t problemsLeftOut = 0;    // past kMostProblemsShown, only counted
  bool refused = false;               // the whole file is refused (refusal says why)
  std::string refusal;

  // A file of a million bad rows must not make a report of a hundred MB.
  void addProblem(std::string where, std::string message) {
    if (problems.size() < kMostProblemsShown) {
      problems.push_back({std::move(where), std::move(message)});
    } else {
      ++problemsLeftOut;
    }
  }

  // The activity files an export's rows name (Strava's Filename column),
  // relative to the export's own folder: each is its row, not a run of its own.
  std::vector<std::string> namedFiles;
};

}  // namespace paceward::exchange
