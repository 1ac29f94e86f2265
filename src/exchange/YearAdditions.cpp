// Which of an import's runs go into a year file, and which are there already.

#include "exchange/YearAdditions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "log/YearFileFormat.h"

namespace paceward::exchange {

namespace {

// Within 2% of the larger, or within the least that counts.
bool within(std::int64_t a, std::int64_t b, std::int64_t least) {
  const std::int64_t difference = std::llabs(a - b);
  return difference <= least || difference * 50 <= std::max(a, b);
}

std::string lineText(const std::string& bytes) {
  return bytes.substr(0, bytes.size() >= 2 ? bytes.size() - 2 : 0);
}

// A run, or a day's training runs on one line, on its way to the file.
struct Candidate {
  std::int64_t localSeconds = 0;
  std::size_t sequence = 0;
  RunFigures figures;
  std::string bytes;
  std::string where;
  int runs = 1;
  std::size_t run = 0;  // of a single run: its place among the runs
};

Candidate candidateOf(const std::string& kind, int month, int day, double miles, double seconds,
                      const std::string& fileName, float statedMiles = 0) {
  Candidate candidate;
  candidate.figures = figuresOf(month, day, miles, seconds);
  RunLine line;
  line.kind = kind;
  line.month = static_cast<float>(month);
  line.day = static_cast<std::int16_t>(day);
  line.miles = statedMiles > 0
                   ? statedMiles
                   : static_cast<float>(static_cast<double>(candidate.figures.hundredths) / 100);
  const auto wholeMinutes = candidate.figures.seconds / 60;
  line.minutes = static_cast<float>(wholeMinutes);
  line.seconds = static_cast<float>(candidate.figures.seconds % 60);
  candidate.bytes = runLineBytes(line, fileName);
  return candidate;
}

const FileLine* closeLineOf(const RunFigures& figures, const std::vector<FileLine>& there) {
  for (const FileLine& line : there) {
    if (closeRuns(figures, line.figures)) return &line;
  }
  return nullptr;
}

// Sorts out the candidates the file has already (exactly, or close to a line
// of it); the rest are returned in their order.
std::vector<Candidate> notThereYet(std::vector<Candidate> candidates,
                                   const std::vector<FileLine>& there, const AdditionRules& rules,
                                   std::set<std::string>& lines, YearAdditions& additions) {
  std::vector<Candidate> kept;
  for (Candidate& candidate : candidates) {
    // A line the file holds already is not added again: a second import adds
    // nothing, one cut short goes on where it stopped, and an activity given
    // twice (the same export named twice) goes in once.
    if (!lines.insert(candidate.bytes).second) {
      additions.already += candidate.runs;
      continue;
    }
    if (!rules.keepClose) {
      if (const FileLine* close = closeLineOf(candidate.figures, there)) {
        lines.erase(candidate.bytes);
        additions.closeToFile.push_back(
            {lineText(candidate.bytes), candidate.where, lineText(close->bytes), ""});
        continue;
      }
    }
    kept.push_back(std::move(candidate));
  }
  return kept;
}

// Each day's training runs on one line, the miles summed then rounded, the
// times summed; races stay lines of their own.
std::vector<Candidate> combined(const std::vector<IncomingRun>& runs,
                                const std::vector<std::size_t>& chosen, const AdditionRules& rules,
                                std::vector<CombinedDay>& days) {
  std::map<std::pair<int, int>, std::vector<std::size_t>> training;
  std::vector<Candidate> candidates;
  for (const std::size_t i : chosen) {
    if (runs[i].kind == "T") training[{runs[i].month, runs[i].day}].push_back(i);
  }
  for (const std::size_t i : chosen) {
    const IncomingRun& run = runs[i];
    const auto day = training.find({run.month, run.day});
    if (run.kind == "T" && day != training.end() && day->second.size() > 1) {
      if (day->second.front() != i) continue;
      double miles = 0;
      double seconds = 0;
      std::string where;
      for (const std::size_t j : day->second) {
        miles += runs[j].miles;
        seconds += runs[j].seconds;
        where += (where.empty() ? "" : ", ") + runs[j].where;
      }
      Candidate candidate = candidateOf("T", run.month, run.day, miles, seconds, rules.fileName);
      candidate.localSeconds = run.localSeconds;
      candidate.sequence = run.sequence;
      candidate.where = where;
      candidate.runs = static_cast<int>(day->second.size());
      days.push_back({run.month, run.day, candidate.runs});
      candidates.push_back(std::move(candidate));
      continue;
    }
    Candidate candidate = candidateOf(run.kind, run.month, run.day, run.miles, run.seconds,
                                      rules.fileName, run.statedMiles);
    candidate.localSeconds = run.localSeconds;
    candidate.sequence = run.sequence;
    candidate.where = run.where;
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

}  // namespace

RunFigures figuresOf(int month, int day, double miles, double seconds) {
  return {month, day, std::llround(miles * 100), std::llround(seconds)};
}

bool closeRuns(const RunFigures& a, const RunFigures& b) {
  return a.month == b.month && a.day == b.day && within(a.hundredths, b.hundredths, 5) &&
         within(a.seconds, b.seconds, 30);
}

YearAdditions chooseAdditions(std::vector<IncomingRun> runs, const std::vector<FileLine>& there,
                              const AdditionRules& rules) {
  std::stable_sort(runs.begin(), runs.end(), [](const IncomingRun& a, const IncomingRun& b) {
    return a.localSeconds != b.localSeconds ? a.localSeconds < b.localSeconds
                                            : a.sequence < b.sequence;
  });
  YearAdditions additions;
  additions.linesThere = static_cast<int>(there.size());
  std::vector<Candidate> singles;
  singles.reserve(runs.size());
  for (const IncomingRun& run : runs) {
    singles.push_back(candidateOf(run.kind, run.month, run.day, run.miles, run.seconds,
                                  rules.fileName, run.statedMiles));
  }

  // The same run from two files (a CSV row and its GPX, two services): the
  // first by source is kept. Two runs of one file are the runner's doubles.
  std::vector<bool> dropped(runs.size(), false);
  if (!rules.keepClose) {
    std::vector<std::size_t> byRank(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) byRank[i] = i;
    std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) {
      if (runs[a].rank != runs[b].rank) return runs[a].rank < runs[b].rank;
      return runs[a].file < runs[b].file;
    });
    std::vector<std::size_t> kept;
    for (const std::size_t i : byRank) {
      for (const std::size_t k : kept) {
        // The very same line is the same activity given twice: found again
        // below, as a line there already.
        if (runs[k].file == runs[i].file || singles[k].bytes == singles[i].bytes ||
            !closeRuns(singles[k].figures, singles[i].figures)) {
          continue;
        }
        dropped[i] = true;
        additions.closeToOtherFile.push_back(
            {lineText(singles[i].bytes), runs[i].where, lineText(singles[k].bytes), runs[k].where});
        break;
      }
      if (!dropped[i]) kept.push_back(i);
    }
  }

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (dropped[i]) continue;
    singles[i].localSeconds = runs[i].localSeconds;
    singles[i].sequence = runs[i].sequence;
    singles[i].where = runs[i].where;
    singles[i].run = i;
    candidates.push_back(singles[i]);
  }
  std::set<std::string> lines;
  for (const FileLine& line : there) lines.insert(line.bytes);
  std::vector<Candidate> toAdd = notThereYet(candidates, there, rules, lines, additions);

  if (additions.linesThere + static_cast<int>(toAdd.size()) > rules.capacity) {
    // The runs still to add, each day's training runs together, checked
    // against the file again (a combined line from an import before).
    std::vector<std::size_t> chosenRuns;
    for (const Candidate& candidate : toAdd) {
      chosenRuns.push_back(candidate.run);
      lines.erase(candidate.bytes);
    }
    YearAdditions combinedAdditions = additions;
    std::vector<CombinedDay> days;
    std::vector<Candidate> joined = notThereYet(combined(runs, chosenRuns, rules, days), there,
                                                rules, lines, combinedAdditions);
    const int linesCombined = additions.linesThere + static_cast<int>(joined.size());
    if (rules.combineDays) {
      additions = std::move(combinedAdditions);
      additions.combinedDays = std::move(days);
      toAdd = std::move(joined);
    }
    additions.linesCombined = linesCombined;
  }

  if (additions.linesThere + static_cast<int>(toAdd.size()) > rules.capacity) {
    additions.refused = true;
    additions.linesRefused = static_cast<int>(toAdd.size());
    return additions;
  }
  for (Candidate& candidate : toAdd) {
    additions.runsAdded += candidate.runs;
    additions.lines.push_back(std::move(candidate.bytes));
  }
  return additions;
}

}  // namespace paceward::exchange
