// The import: exports and activity files in, year file lines appended out.

#include "exchange/Import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "exchange/Calendar.h"
#include "exchange/CsvExports.h"
#include "exchange/FitReader.h"
#include "exchange/GpxReader.h"
#include "exchange/RacePattern.h"
#include "exchange/TcxReader.h"
#include "exchange/YearAdditions.h"
#include "exchange/YearFiles.h"
#include "log/TrainingLog.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"

namespace paceward::exchange {
namespace {

constexpr double kMetresPerMile = 1609.344;
// The years a two-digit year file stands for.
constexpr int kFirstYear = 1969;
constexpr int kLastYear = 2068;
// More than any run: 10,000 miles, or 100 days.
constexpr double kMostMiles = 10000;
constexpr double kMostSeconds = 100.0 * 24 * 3600;

std::string lowerCase(std::string_view text) {
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool isRunSport(std::string_view sport) {
  // "Run", "Trail Run", "VirtualRun", "running", "treadmill_running",
  // "Track Running": a word that is a run, or the treadmill.
  const std::string lower = lowerCase(sport);
  std::string word;
  for (std::size_t i = 0; i <= lower.size(); ++i) {
    const char c = i < lower.size() ? lower[i] : ' ';
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    if (endsWith(word, "run") || endsWith(word, "running") || word == "treadmill") return true;
    word.clear();
  }
  return false;
}

namespace {

struct YearPlan {
  int year = 0;
  std::string fileName;
  std::vector<IncomingRun> runs;
  std::map<std::string, int> skipped;  // why, how many
};

// What each file is, by its content; nothing when it is nothing this import reads.
enum class FileKind { Strava, Garmin, Gpx, Tcx, Fit, OtherCsv, Unknown };

FileKind kindOf(std::string_view content) {
  if (looksLikeFit(content)) return FileKind::Fit;
  if (looksLikeGpx(content)) return FileKind::Gpx;
  if (looksLikeTcx(content)) return FileKind::Tcx;
  if (content.find('\0') != std::string_view::npos) return FileKind::Unknown;
  switch (csvLayoutOf(content)) {
    case CsvLayout::Strava: return FileKind::Strava;
    case CsvLayout::Garmin: return FileKind::Garmin;
    case CsvLayout::Unknown: break;
  }
  return looksLikeCsv(content) ? FileKind::OtherCsv : FileKind::Unknown;
}

SourceRank rankOf(FileKind kind) {
  switch (kind) {
    case FileKind::Fit: return SourceRank::Fit;
    case FileKind::Tcx: return SourceRank::Tcx;
    case FileKind::Gpx: return SourceRank::Gpx;
    default: return SourceRank::Csv;
  }
}

ReadResult readFile(const ImportInput& input, FileKind kind, const ImportOptions& options) {
  ReadResult result;
  switch (kind) {
    case FileKind::Strava: return readStravaCsv(input.content, input.name);
    case FileKind::Garmin: return readGarminCsv(input.content, input.name, *options.units);
    case FileKind::Fit: return readFit(input.content, input.name);
    case FileKind::Gpx: return readGpx(input.content, input.name);
    case FileKind::Tcx: return readTcx(input.content, input.name);
    case FileKind::OtherCsv:
      result.refused = true;
      result.refusal = unknownCsvRefusal(input.content);
      return result;
    default:
      result.refused = true;
      result.refusal =
          "not an export or activity file this import reads (a Strava activities.csv, a Garmin "
          "Activities.csv, a GPX, TCX or FIT file)";
      return result;
  }
}

double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

std::string isoDate(const CivilTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
  return text;
}

}  // namespace

struct ImportSession::State {
  explicit State(const ImportOptions& importOptions)
      : options(importOptions), files(importOptions.directory) {
    if (options.systemCalls) files.setSystemCalls(options.systemCalls);
  }

  ImportOptions options;
  // One file layer for the whole import: the year files are read and
  // appended to through it, as run entry does.
  FileSystem files;
  ImportOutcome outcome;
  std::string usage;     // problems that stop the import before anything is written
  bool stopped = false;  // nothing more is read (the folder is not there)
  std::unique_ptr<RacePattern> races;
  std::map<int, YearPlan> years;
  std::size_t sequence = 0;
  std::size_t fileCount = 0;

  void fail(int status, const std::string& message) {
    outcome.status = std::max(outcome.status, status);
    outcome.messages += message + "\n";
  }
  YearPlan& yearPlan(int year) {
    YearPlan& plan = years[year];
    plan.year = year;
    plan.fileName = yearFileName(year);
    return plan;
  }

  void planActivity(const Activity& activity, std::size_t file, SourceRank rank);
  void importYear(YearPlan& plan);
};

namespace {

using State = ImportSession::State;

// The lines a year file holds now, each as the program would write it again
// (so spacing typed by hand does not matter). False when the file cannot be
// read to its end.
bool readLines(State& import, const YearPlan& plan, DosFile& file, std::vector<FileLine>& lines) {
  RunRecord record;
  try {
    while (recordFollows(file)) {
      readRunRecord(file, record);
      RunLine line{record.kind,  record.month,   record.day,
                   record.miles, record.minutes, record.seconds};
      const double seconds = static_cast<double>(record.minutes) * 60 + record.seconds;
      lines.push_back({figuresOf(static_cast<int>(record.month), record.day, record.miles, seconds),
                       runLineBytes(line, plan.fileName)});
    }
  } catch (const BasicError& error) {
    const bool damaged = error.code == kInputPastEnd || error.code == kOverflow;
    import.fail(damaged ? kExitDataError : kExitIoError,
                plan.fileName + ":" + std::to_string(lines.size() + 1) + ": cannot be read (" +
                    errorText(error.code) + "); nothing imported into it");
    return false;
  }
  return true;
}

bool readYearFile(State& import, const YearPlan& plan, std::vector<FileLine>& lines) {
  std::unique_ptr<DosFile> file;
  try {
    file = import.files.open(plan.fileName, OpenMode::Input);
  } catch (const BasicError& error) {
    if (error.code == kFileNotFound) return true;
    import.fail(kExitIoError, plan.fileName + ": cannot be read (" + errorText(error.code) +
                                  "); nothing imported into it");
    return false;
  }
  return readLines(import, plan, *file, lines);
}

std::string skippedText(const std::map<std::string, int>& skipped, int& total) {
  total = 0;
  std::string reasons;
  for (const auto& [why, count] : skipped) {
    total += count;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " + why;
  }
  return reasons.empty() ? "" : " (" + reasons + ")";
}

// A line as a message shows it, without the blank the program ends it with.
std::string shown(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string dayText(int year, const CombinedDay& day) {
  CivilTime time;
  time.year = year;
  time.month = day.month;
  time.day = day.day;
  return isoDate(time) + " (" + std::to_string(day.runs) + " runs)";
}

}  // namespace

// One activity into its year's plan: a run as its line, anything else counted
// with the reason it is left out.
void ImportSession::State::planActivity(const Activity& activity, std::size_t file,
                                        SourceRank rank) {
  const CivilTime local = activity.start.isUtc ? localFromUtc(activity.start.secondsSince1970)
                                               : civilFromSeconds(activity.start.secondsSince1970);
  if (local.year < kFirstYear || local.year > kLastYear) {
    fail(kExitDataError, activity.where + ": an activity of " + isoDate(local) +
                             " is outside the years " + std::to_string(kFirstYear) + " to " +
                             std::to_string(kLastYear) +
                             " that two-digit year files hold; not imported");
    return;
  }
  YearPlan& plan = yearPlan(local.year);
  if (!isRunSport(activity.sport)) {
    plan.skipped[activity.sport.empty() ? std::string("without a sport") : activity.sport] += 1;
    return;
  }
  const double miles = roundedToHundredths(activity.distanceMetres / kMetresPerMile);
  if (!(miles > 0)) {
    plan.skipped["without a distance"] += 1;
    return;
  }
  if (!(activity.movingSeconds >= 0.5)) {
    plan.skipped["without a time"] += 1;
    return;
  }
  // A distance or time no run has (a unit mixed up, a broken file) would make
  // a line of numbers the views cannot show.
  if (miles >= kMostMiles || activity.movingSeconds >= kMostSeconds) {
    plan.skipped["too far or too long for one run"] += 1;
    return;
  }
  const bool race = activity.markedRace || (races && races->matches(activity.name));
  IncomingRun run;
  run.localSeconds = secondsFromCivil(local);
  run.sequence = sequence++;
  run.file = file;
  run.rank = rank;
  run.kind = race ? "R" : "T";
  run.miles = activity.distanceMetres / kMetresPerMile;
  run.seconds = activity.movingSeconds;
  run.month = local.month;
  run.day = local.day;
  run.where = activity.where;
  plan.runs.push_back(std::move(run));
}

void ImportSession::State::importYear(YearPlan& plan) {
  int skipped = 0;
  AdditionRules rules;
  rules.fileName = plan.fileName;
  rules.capacity = TrainingLog{}.logCapacity;
  rules.keepClose = options.keepClose;
  rules.combineDays = options.combineDays;
  const char* addedWord = options.dryRun ? "to add" : "added";
  const auto summary = [&](const YearAdditions& additions, int added) {
    std::map<std::string, int> reasons = plan.skipped;
    if (!additions.closeToOtherFile.empty()) {
      reasons["close to a run of another file"] +=
          static_cast<int>(additions.closeToOtherFile.size());
    }
    const std::string skippedReasons = skippedText(reasons, skipped);
    for (const LeftOut& run : additions.closeToOtherFile) {
      outcome.report += "close to a run of another file, not added to " + plan.fileName + ": " +
                        shown(run.line) + " (" + run.where + "); kept " + shown(run.beside) + " (" +
                        run.besideWhere + ")\n";
    }
    for (const LeftOut& run : additions.closeToFile) {
      outcome.report += "close to a run already in the file, not added to " + plan.fileName + ": " +
                        shown(run.line) + " (" + run.where + "); the file has " +
                        shown(run.beside) + "\n";
    }
    const std::string close = additions.closeToFile.empty()
                                  ? ""
                                  : ", " + std::to_string(additions.closeToFile.size()) +
                                        " close to a run already in the file";
    outcome.report += plan.fileName + ": " + std::to_string(added) + " " + addedWord + ", " +
                      std::to_string(additions.already) + " already there" + close + ", " +
                      std::to_string(skipped) + " skipped" + skippedReasons + "\n";
    if (added > 0 && !additions.combinedDays.empty()) {
      std::string days;
      for (const CombinedDay& day : additions.combinedDays) {
        days += (days.empty() ? "" : ", ") + dayText(plan.year, day);
      }
      outcome.report +=
          plan.fileName + ": days with their training runs on one line: " + days + "\n";
    }
  };
  if (plan.runs.empty()) {
    summary({}, 0);
    return;
  }
  const auto refuse = [&](const YearAdditions& additions) {
    const int total = additions.linesThere + additions.linesRefused;
    std::string combinedText;
    if (additions.linesCombined && !options.combineDays) {
      combinedText = *additions.linesCombined <= rules.capacity
                         ? "; with --combine-days (each day's training runs on one line) it "
                           "would hold " +
                               std::to_string(*additions.linesCombined)
                         : "; even with --combine-days it would hold " +
                               std::to_string(*additions.linesCombined);
    }
    const std::string lines = options.combineDays && additions.linesCombined ? " lines" : " runs";
    fail(kExitDataError, plan.fileName + ": refused: " + std::to_string(additions.linesThere) +
                             lines + " there and " + std::to_string(additions.linesRefused) +
                             " to add make " + std::to_string(total) +
                             ", past the 365 a year file can hold" + combinedText +
                             "; nothing written");
    outcome.report += plan.fileName + ": refused, " + std::to_string(total) + lines +
                      " would pass the 365 a year holds" + combinedText + "; nothing added\n";
  };

  // A first look without the lock: only a year with something to add is
  // opened to append (which makes a new year's file).
  std::vector<FileLine> there;
  if (!readYearFile(*this, plan, there)) {
    outcome.report += plan.fileName + ": not read, nothing added\n";
    return;
  }
  YearAdditions additions = chooseAdditions(plan.runs, there, rules);
  if (additions.refused) {
    refuse(additions);
    return;
  }
  if (options.dryRun) {
    for (const std::string& line : additions.lines) {
      outcome.report += "would add to " + plan.fileName + ": " +
                        line.substr(0, line.size() >= 2 ? line.size() - 2 : 0) + "\n";
    }
    summary(additions, additions.runsAdded);
    return;
  }
  if (additions.lines.empty()) {
    summary(additions, 0);
    return;
  }
  std::unique_ptr<DosFile> file;
  try {
    // Created empty when missing, as run entry creates a new year.
    file = files.open(plan.fileName, OpenMode::Append);
  } catch (const BasicError& error) {
    fail(kExitCannotCreate, plan.fileName + ": cannot be opened for adding runs (" +
                                errorText(error.code) + "); nothing added");
    outcome.report += plan.fileName + ": not opened, nothing added\n";
    return;
  }
  std::size_t attempted = 0;
  try {
    // The file is held from the look at its lines to the sync of the new
    // ones, so two imports at once cannot both add a run: the second waits,
    // then finds the first one's lines there.
    file->holdLock();
    there.clear();
    if (!readLines(*this, plan, *file, there)) {
      outcome.report += plan.fileName + ": not read, nothing added\n";
      return;
    }
    additions = chooseAdditions(plan.runs, there, rules);
    if (additions.refused) {
      refuse(additions);
      return;
    }
    // All of the year's new lines in one write and one sync: a kill or a
    // full disk leaves the file as it was or with all of them, and the next
    // import adds what is missing.
    std::string bytes;
    for (const std::string& line : additions.lines) bytes += line;
    attempted = additions.lines.size();
    if (!bytes.empty()) file->appendLine(bytes);
    file->close();
  } catch (const BasicError& error) {
    fail(kExitIoError,
         attempted == 0
             ? plan.fileName + ": cannot be held for adding runs (" + errorText(error.code) +
                   "); nothing added"
             : plan.fileName + ": writing failed (" + errorText(error.code) + "); " +
                   (attempted == 1 ? std::string("the new line is")
                                   : "the " + std::to_string(attempted) + " new lines are") +
                   " not in it");
    outcome.report += plan.fileName + ": not written, nothing added\n";
    return;
  }
  summary(additions, additions.runsAdded);
}

ImportSession::ImportSession(const ImportOptions& options)
    : state_(std::make_unique<State>(options)) {
  State& import = *state_;
  if (!options.racePattern.empty()) {
    import.races = std::make_unique<RacePattern>();
    std::string why;
    if (!import.races->compile(options.racePattern, why)) {
      import.usage +=
          "--races: \"" + options.racePattern + "\" is not a regular expression (" + why + ")\n";
    }
  }
  if (!options.timeZone.empty() && !isKnownZone(options.timeZone)) {
    import.usage += "--tz: \"" + options.timeZone +
                    "\" is not a time zone of this system (one such as Europe/Berlin or UTC)\n";
  }
  std::error_code error;
  if (import.usage.empty() && !std::filesystem::is_directory(options.directory, error)) {
    import.fail(kExitCannotCreate,
                options.directory.string() + ": not a directory; nothing imported");
    import.stopped = true;
  }
}

ImportSession::~ImportSession() = default;

void ImportSession::add(const ImportInput& input) {
  State& import = *state_;
  const std::size_t file = import.fileCount++;
  const FileKind kind = kindOf(input.content);
  if (kind == FileKind::Garmin && !import.options.units) {
    import.usage += input.name +
                    ": a Garmin Activities.csv gives distances in the account's unit, which it "
                    "does not name: say which with --units km or --units mi\n";
  }
  // After a problem that stops the import, the files are only looked at for
  // more such problems.
  if (!import.usage.empty() || import.stopped) return;
  const ZoneScope zone(import.options.timeZone);
  const ReadResult read = readFile(input, kind, import.options);
  if (read.refused) {
    import.fail(kExitDataError, input.name + ": " + read.refusal + "; nothing imported from it");
    return;
  }
  for (const ReadProblem& problem : read.problems) {
    import.fail(kExitDataError, problem.where + ": " + problem.message + "; not imported");
  }
  for (const Activity& activity : read.activities) {
    import.planActivity(activity, file, rankOf(kind));
  }
}

ImportOutcome ImportSession::finish() {
  State& import = *state_;
  if (!import.usage.empty()) {
    ImportOutcome stopped;
    stopped.status = kExitUsage;
    stopped.messages = import.usage + "nothing imported\n";
    return stopped;
  }
  if (import.stopped) return import.outcome;
  if (import.years.empty()) import.outcome.report += "no activities to import\n";
  for (auto& [year, plan] : import.years) import.importYear(plan);
  return import.outcome;
}

ImportOutcome importFiles(const std::vector<ImportInput>& inputs, const ImportOptions& options) {
  ImportSession session(options);
  for (const ImportInput& input : inputs) session.add(input);
  return session.finish();
}

ImportOutcome importPaths(const std::vector<std::string>& paths, const ImportOptions& options) {
  ImportSession session(options);
  std::string unreadable;
  for (const std::string& path : paths) {
    std::ifstream stream(path, std::ios::binary);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      unreadable += path + ": is a directory, not a file; not imported\n";
      continue;
    }
    if (!stream) {
      unreadable += path + ": cannot be opened (" + std::strerror(errno) + "); not imported\n";
      continue;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
      unreadable += path + ": cannot be read (" + std::strerror(errno) + "); not imported\n";
      continue;
    }
    // Read, noted and let go before the next file is read.
    session.add({path, content.str()});
  }
  ImportOutcome outcome = session.finish();
  if (!unreadable.empty()) {
    outcome.messages = unreadable + outcome.messages;
    if (outcome.status != kExitUsage) outcome.status = std::max(outcome.status, kExitNoInput);
  }
  return outcome;
}

}  // namespace paceward::exchange
