// The import: exports and activity files in, year file lines appended out.

#include "exchange/Import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "exchange/Calendar.h"
#include "exchange/CsvExports.h"
#include "exchange/ImportFormats.h"
#include "exchange/ImportSources.h"
#include "exchange/InputFiles.h"
#include "exchange/InputLimits.h"
#include "exchange/RacePattern.h"
#include "exchange/YearAdditions.h"
#include "exchange/YearFileLines.h"
#include "exchange/YearFiles.h"
#include "log/TrainingLog.h"
#include "log/TwoDigitYear.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"

namespace paceward::exchange {
namespace {

constexpr double kMetresPerMile = 1609.344;
// More than any run: 10,000 miles, or 100 days.
constexpr double kMostMiles = 10000;
// 8,640,000 seconds; planActivity leaves out a run that reaches this or the miles limit.
constexpr double kMostSeconds = 100.0 * 24 * 3600;

std::string lowerCase(std::string_view text) {
  std::string lower;
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127;
  // hence the cast.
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
  // Goes one step past the end, where a space stands in, so that the last word is tested as well.
  for (std::size_t i = 0; i <= lower.size(); ++i) {
    const char c = i < lower.size() ? lower[i] : ' ';
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    // Words are split at anything but a letter, so "treadmill_running" gives "treadmill", which
    // matches at once, while "TrailRun" stays one word and matches by its ending "run".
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

struct Import {
  explicit Import(const ImportOptions& importOptions)
      : options(importOptions), files(importOptions.directory) {
    if (options.systemCalls) files.setSystemCalls(options.systemCalls);
  }

  const ImportOptions& options;
  // One file layer for the whole import: the year files are read and
  // appended to through it, as run entry does.
  FileSystem files;
  ImportOutcome outcome;
  // Null when no race pattern was given; planActivity tests for that before matching a name.
  std::unique_ptr<RacePattern> races;
  // Ordered by year, which is the order the files are written and reported in.
  std::map<int, YearPlan> years;
  std::size_t sequence = 0;

  void fail(int status, const std::string& message) {
    outcome.status = gravestStatus(outcome.status, status);
    outcome.messages += message + "\n";
  }
  YearPlan& yearPlan(int year) {
    YearPlan& plan = years[year];
    plan.year = year;
    plan.fileName = yearFileName(year);
    return plan;
  }
};

ReadResult readFile(const ImportInput& input, const ImportFormat* format,
                    const ImportOptions& options) {
  if (format) return format->read({input.content, input.name, options.units});
  ReadResult result;
  result.refused = true;
  result.refusal = unknownFileRefusal(input.content);
  return result;
}

double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

std::string isoDate(const CivilTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
  return text;
}

// The lines a year file holds now, each as the program would write it again
// (so spacing typed by hand does not matter). False when the file cannot be
// read to its end.
bool readLines(Import& import, const YearPlan& plan, DosFile& file, std::vector<FileLine>& lines) {
  RunRecord record;
  LinePlaces places(file);
  // A line of too few fields runs into the next, whose fields the reader
  // takes; the reading fails only later. The first line that did so is the
  // one to name.
  std::size_t firstRunOn = 0;
  std::size_t line = 1;
  try {
    while (recordFollows(file)) {
      const std::uint64_t start = file.offset();
      line = places.lineOf(start);
      file.seek(start);
      readRunRecord(file, record);
      const std::uint64_t end = file.offset();
      if (firstRunOn == 0 && places.nextLineStart(start) < end) firstRunOn = line;
      file.seek(end);
      RunLine read{record.kind,  record.month,   record.day,
                   record.miles, record.minutes, record.seconds};
      const double seconds = static_cast<double>(record.minutes) * 60 + record.seconds;
      lines.push_back({figuresOf(static_cast<int>(record.month), record.day, record.miles, seconds),
                       runLineBytes(read, plan.fileName)});
    }
  } catch (const BasicError& error) {
    const bool damaged = error.code == kInputPastEnd || error.code == kOverflow;
    import.fail(damaged ? kExitDataError : kExitIoError,
                plan.fileName + ":" +
                    std::to_string(damaged && firstRunOn != 0 ? firstRunOn : line) +
                    ": cannot be read (" + errorText(error.code) + "); nothing imported into it");
    return false;
  }
  return true;
}

bool readYearFile(Import& import, const YearPlan& plan, std::vector<FileLine>& lines) {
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

// One activity into its year's plan: a run as its line, anything else counted
// with the reason it is left out.
void planActivity(Import& import, const Activity& activity, std::size_t file, SourceRank rank) {
  const CivilTime local = activity.start.isUtc ? localFromUtc(activity.start.secondsSince1970)
                                               : civilFromSeconds(activity.start.secondsSince1970);
  if (local.year < kFirstTwoDigitYear || local.year > kLastTwoDigitYear) {
    import.fail(kExitDataError, activity.where + ": an activity of " + isoDate(local) +
                                    " is outside the years " + std::to_string(kFirstTwoDigitYear) +
                                    " to " + std::to_string(kLastTwoDigitYear) +
                                    " that two-digit year files hold; not imported");
    return;
  }
  YearPlan& plan = import.yearPlan(local.year);
  if (!isRunSport(activity.sport)) {
    plan.skipped[activity.sport.empty() ? std::string("without a sport") : activity.sport] += 1;
    return;
  }
  const double miles = activity.miles > 0
                           ? static_cast<double>(activity.miles)
                           : roundedToHundredths(activity.distanceMetres / kMetresPerMile);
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
  const bool race = activity.markedRace || (import.races && import.races->matches(activity.name));
  IncomingRun run;
  run.localSeconds = secondsFromCivil(local);
  run.sequence = import.sequence++;
  run.file = file;
  run.rank = rank;
  run.kind = !activity.kind.empty() ? activity.kind : race ? "R" : "T";
  run.miles = activity.distanceMetres / kMetresPerMile;
  run.statedMiles = activity.miles;
  run.seconds = activity.movingSeconds;
  run.month = local.month;
  run.day = local.day;
  run.where = activity.where;
  plan.runs.push_back(std::move(run));
}

void importYear(Import& import, YearPlan& plan) {
  const ImportOptions& options = import.options;
  ImportOutcome& outcome = import.outcome;
  int skipped = 0;
  AdditionRules rules;
  rules.fileName = plan.fileName;
  rules.capacity = kYearCapacity;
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
      outcome.combiningWouldFit =
          outcome.combiningWouldFit || *additions.linesCombined <= rules.capacity;
      combinedText = *additions.linesCombined <= rules.capacity
                         ? "; with --combine-days (each day's training runs on one line) it "
                           "would hold " +
                               std::to_string(*additions.linesCombined)
                         : "; even with --combine-days it would hold " +
                               std::to_string(*additions.linesCombined);
    }
    const std::string lines = options.combineDays && additions.linesCombined ? " lines" : " runs";
    import.fail(kExitDataError,
                plan.fileName + ": refused: " + std::to_string(additions.linesThere) + lines +
                    " there and " + std::to_string(additions.linesRefused) + " to add make " +
                    std::to_string(total) + ", past the " + std::to_string(rules.capacity) +
                    " a year file can hold" + combinedText + "; nothing written");
    outcome.report += plan.fileName + ": refused, " + std::to_string(total) + lines +
                      " would pass the " + std::to_string(rules.capacity) + " a year holds" +
                      combinedText + "; nothing added\n";
  };

  // A first look without the lock: only a year with something to add is
  // opened to append (which makes a new year's file).
  std::vector<FileLine> there;
  if (!readYearFile(import, plan, there)) {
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
    file = import.files.open(plan.fileName, OpenMode::Append);
  } catch (const BasicError& error) {
    import.fail(kExitCannotCreate, plan.fileName + ": cannot be opened for adding runs (" +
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
    if (!readLines(import, plan, *file, there)) {
      outcome.report += plan.fileName + ": not read, nothing added\n";
      return;
    }
    additions = chooseAdditions(plan.runs, there, rules);
    if (additions.refused) {
      refuse(additions);
      return;
    }
    // All of the year's new lines in one append and one sync: a full disk
    // leaves the file as it was, a kill whole lines, and the next import
    // adds what is missing.
    std::string bytes;
    for (const std::string& line : additions.lines) bytes += line;
    attempted = additions.lines.size();
    if (!bytes.empty()) file->appendLine(bytes);
    file->close();
  } catch (const BasicError& error) {
    import.fail(kExitIoError,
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

bool badOptions(Import& import) {
  const ImportOptions& options = import.options;
  std::string usage;
  int status = kExitOk;
  if (!options.racePattern.empty()) {
    import.races = std::make_unique<RacePattern>();
    if (const Outcome<void> compiled = import.races->compile(options.racePattern); !compiled) {
      usage += "--races: \"" + options.racePattern +
               "\" is not a regular expression this import takes (" + compiled.failure().message +
               ")\n";
      status = gravestStatus(status, compiled.failure().status);
    }
  }
  if (!options.timeZone.empty()) {
    // 66 for something under the zone's name that is no file (a FIFO, a device).
    if (const Outcome<void> zone = checkZone(options.timeZone); !zone) {
      usage += "--tz: \"" + options.timeZone + "\" " + zone.failure().message + "\n";
      status = gravestStatus(status, zone.failure().status);
    }
  }
  if (status == kExitOk) return false;
  import.outcome.status = status;
  import.outcome.messages += usage + "nothing imported\n";
  return true;
}

bool isActivityFile(const ImportFormat* format) { return format && format->activityFile; }

std::string lastName(const std::string& location) {
  const std::size_t slash = location.rfind('/');
  return lowerCase(slash == std::string::npos ? location : location.substr(slash + 1));
}

// The files found, read one at a time. An activities.csv names its rows'
// activity files: such a file is its row already, never a second run, so
// the activities of activity files wait until every file is read.
class Reading final : public FoundFiles {
 public:
  explicit Reading(Import& import) : import_(import) {}

  bool wanted(const std::string& name, const std::string& location,
              std::string_view start) override {
    if (rowFiles_.count(placeOf(location)) != 0) {
      ++filesOfRows_;
      return false;
    }
    // A CSV that is no export is left aside (a profile, bikes, comments),
    // unless it is named as Strava names its export: one in another
    // language must be told.
    if (!formatOf(start) && (lastName(location) != "activities.csv" || !isOtherCsv(start))) {
      notActivityFiles_.push_back(name);
      return false;
    }
    return true;
  }

  std::size_t mostBytes(std::string_view start) override {
    return isActivityFile(formatOf(start)) ? kMostActivityFileBytes : kMostCsvBytes;
  }

  void take(FoundFile&& file) override {
    const ImportFormat* format = formatOf(file.content);
    if (!file.named && !format && lastName(file.location) != "activities.csv") {
      notActivityFiles_.push_back(file.name);
      return;
    }
    if (isActivityFile(format) && file.content.size() > kMostActivityFileBytes) {
      problem(kExitDataError, file.name + ": larger than " +
                                  std::to_string(kMostActivityFileBytes >> 20) +
                                  " MiB, more than any activity file; nothing imported from it");
      return;
    }
    if (format && !format->unitOf.empty() && !import_.options.units) {
      usage_ += unitMissing(file.name, *format) + "\n";
      unitNeededBy_ = format->unitOf;
      return;
    }
    const ImportInput input{file.name, std::move(file.content)};
    ReadResult read = readFile(input, format, import_.options);
    if (read.refused) {
      problem(kExitDataError, input.name + ": " + read.refusal + "; nothing imported from it");
      return;
    }
    for (const ReadProblem& found : read.problems) {
      problem(kExitDataError, found.where + ": " + found.message + "; not imported");
    }
    if (read.problemsLeftOut > 0) {
      problem(kExitDataError, input.name + ": " + std::to_string(read.problemsLeftOut) +
                                  " more problems, not shown; not imported");
    }
    const std::string place = isActivityFile(format) ? placeOf(file.location) : std::string();
    if (!place.empty() && rowFiles_.count(place) != 0) {
      ++filesOfRows_;
      return;
    }
    for (const std::string& named : read.namedFiles) {
      rowFiles_.insert(placeBeside(file.location, named));
    }
    const std::size_t fileNumber = files_++;
    int pointsLeftOut = 0;
    for (Activity& activity : read.activities) {
      pointsLeftOut += activity.pointsLeftOut;
      activities_.push_back(
          {std::move(activity), place, fileNumber, format ? format->rank : SourceRank::Csv});
    }
    if (pointsLeftOut > 0) {
      pointsLeftOut_ += input.name + ": " + std::to_string(pointsLeftOut) +
                        " track points left out (at 0,0, unreadable, or out of reach)\n";
    }
  }

  void problem(int status, const std::string& message) override {
    status_ = gravestStatus(status_, status);
    messages_ += message + "\n";
    // A file that could not be opened is told even when a usage problem stops the import.
    if (status == kExitNoInput) openingMessages_ += message + "\n";
  }

  // Into the year files' plans, in the order read; false, with nothing
  // planned, for a usage problem.
  bool plan() {
    if (!usage_.empty()) {
      import_.outcome.status = kExitUsage;
      import_.outcome.messages += openingMessages_ + usage_ + "nothing imported\n";
      import_.outcome.unitNeededBy = unitNeededBy_;
      return false;
    }
    import_.outcome.status = gravestStatus(import_.outcome.status, status_);
    import_.outcome.messages += messages_;
    std::set<std::string> fileOfRow;
    for (const Pending& pending : activities_) {
      if (!pending.place.empty() && rowFiles_.count(pending.place) != 0) {
        fileOfRow.insert(pending.place);
        continue;
      }
      planActivity(import_, pending.activity, pending.file, pending.rank);
    }
    filesOfRows_ += static_cast<int>(fileOfRow.size());
    return true;
  }

  // The summary's last lines: the files left aside.
  std::string summary() const {
    std::string text = pointsLeftOut_;
    if (!notActivityFiles_.empty()) {
      constexpr std::size_t kNamesShown = 5;
      text += "not activity files: " + std::to_string(notActivityFiles_.size()) + " (";
      for (std::size_t i = 0; i < notActivityFiles_.size() && i < kNamesShown; ++i) {
        text += (i > 0 ? ", " : "") + notActivityFiles_[i];
      }
      if (notActivityFiles_.size() > kNamesShown) {
        text += " and " + std::to_string(notActivityFiles_.size() - kNamesShown) + " more";
      }
      text += ")\n";
    }
    if (filesOfRows_ > 0) {
      text += "activity files that are rows of an activities.csv: " + std::to_string(filesOfRows_) +
              " (each imported once, as its row)\n";
    }
    return text;
  }

 private:
  struct Pending {
    Activity activity;
    std::string place;     // the activity file's, for one of a row; empty for a CSV's row
    std::size_t file = 0;  // which file of the import, in the order read
    SourceRank rank = SourceRank::Csv;
  };

  Import& import_;
  std::set<std::string> rowFiles_;  // the places of the files activities.csv rows name
  std::vector<Pending> activities_;
  std::size_t files_ = 0;
  std::vector<std::string> notActivityFiles_;
  int filesOfRows_ = 0;
  std::string usage_;
  std::string unitNeededBy_;
  std::string messages_;
  std::string openingMessages_;
  std::string pointsLeftOut_;  // a line for each file some of whose track points were left out
  int status_ = kExitOk;
};

ImportOutcome importFound(const std::function<void(FoundFiles&)>& open,
                          const ImportOptions& options) {
  Import import(options);
  if (badOptions(import)) return import.outcome;
  Reading reading(import);
  {
    const ZoneScope zone(options.timeZone);
    open(reading);
    if (!reading.plan()) return import.outcome;
  }
  if (!isDirectory(options.directory)) {
    import.fail(kExitCannotCreate, options.directory + ": not a directory; nothing imported");
    return import.outcome;
  }
  std::vector<YearPlan*> order;
  for (auto& [year, plan] : import.years) order.push_back(&plan);
  if (order.empty()) import.outcome.report += "no activities to import\n";
  for (YearPlan* plan : order) importYear(import, *plan);
  import.outcome.report += reading.summary();
  return import.outcome;
}

}  // namespace

ImportOutcome importFiles(const std::vector<ImportInput>& inputs, const ImportOptions& options) {
  return importFound(
      [&](FoundFiles& files) {
        for (const ImportInput& input : inputs) openBytes(input.name, input.content, files);
      },
      options);
}

ImportOutcome importSource(const std::string& name, ByteSource& source,
                           const ImportOptions& options) {
  return importFound([&](FoundFiles& files) { openSource(name, source, files); }, options);
}

ImportOutcome importPaths(const std::vector<std::string>& paths, const ImportOptions& options) {
  return importFound(
      [&](FoundFiles& files) {
        for (const std::string& path : paths) openPath(path, files);
      },
      options);
}

}  // namespace paceward::exchange
