// The export: every run of some year files as one CSV.

#include "exchange/Export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "exchange/Calendar.h"
#include "exchange/Csv.h"
#include "exchange/YearFiles.h"
#include "log/TrainingLog.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"

namespace paceward::exchange {
namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr int kExitDataError = 65;
constexpr int kExitNoInput = 66;
constexpr int kExitCannotCreate = 73;
constexpr int kExitIoError = 74;

// The shortest text with a point that reads back as the same single: the
// distance as the year file holds it, "5.2" and not 5.19999981, and a
// leading nought before the point, for the programs that read CSV.
// A whole number of hundredths (or of other powers of ten) as a decimal text.
std::string scaledText(long long scaled, int decimals) {
  std::string text;
  if (scaled < 0) {
    text += '-';
    scaled = -scaled;
  }
  long long power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  text += std::to_string(scaled / power);
  if (decimals > 0) {
    text += '.';
    const std::string fraction = std::to_string(scaled % power);
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

std::string realText(float value) {
  // Distances have a few decimals: tried first without the printf machinery.
  for (int decimals = 0; decimals <= 4 && std::fabs(value) < 1e9f; ++decimals) {
    double power = 1;
    for (int i = 0; i < decimals; ++i) power *= 10;
    const std::string text = scaledText(std::llround(static_cast<double>(value) * power), decimals);
    if (std::strtof(text.c_str(), nullptr) == value) return text;
  }
  char text[64];
  if (std::fabs(value) < 1e9f) {
    for (int decimals = 5; decimals <= 9; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
      if (std::strtof(text, nullptr) == value) return text;
    }
  }
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// A whole number, at least `width` digits with noughts before it.
void appendWhole(std::string& text, long long value, int width = 1) {
  if (value < 0) {
    text += '-';
    value = -value;
  }
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = count; i < width; ++i) text += '0';
  while (count > 0) text += digits[--count];
}

// h:mm:ss
void appendClock(std::string& text, long long totalSeconds) {
  appendWhole(text, totalSeconds / 3600);
  text += ':';
  appendWhole(text, totalSeconds / 60 % 60, 2);
  text += ':';
  appendWhole(text, totalSeconds % 60, 2);
}

// h:mm:ss of the whole minutes and seconds derivePace gives, so that
// spreadsheets read a pace as a duration (6:27 would be six hours).
void appendPace(std::string& text, const RunRecord& record) {
  if (!(std::fabs(record.paceMinutes) < 1e15f)) {
    // Past the range of whole numbers: hours and minutes as the single holds them.
    text += realText(std::floor(record.paceMinutes / 60));
    text += ':';
    appendWhole(text, static_cast<long long>(std::fmod(record.paceMinutes, 60.0f)), 2);
  } else {
    const auto minutes = static_cast<long long>(record.paceMinutes);
    appendWhole(text, minutes / 60);
    text += ':';
    appendWhole(text, minutes % 60, 2);
  }
  text += ':';
  appendWhole(text, static_cast<long long>(record.paceSeconds), 2);
}

struct Export {
  ExportOutcome outcome;
  void fail(int status, const std::string& message) {
    outcome.status = std::max(outcome.status, status);
    outcome.messages += message + "\n";
  }
};

// One run as its CSV row, or why it cannot be one.
std::string runRow(const RunRecord& read, int year, std::string& why) {
  const float month = read.month;
  if (!(month >= 1 && month <= 12 && month == std::floor(month))) {
    why = "month " + realText(month) + " is not a month";
    return {};
  }
  if (!isValidDate(year, static_cast<int>(month), read.day)) {
    why = "day " + std::to_string(read.day) + " is not a day of that month";
    return {};
  }
  if (!(read.miles > 0) || read.minutes < 0 || read.seconds < 0) {
    why = "a distance or time the views cannot show";
    return {};
  }
  RunRecord perMile = read;
  RunRecord perKilometre = read;
  perKilometre.miles = static_cast<float>(static_cast<double>(read.miles) * kKilometresPerMile);
  try {
    derivePace(perMile);
    derivePace(perKilometre);
  } catch (const BasicError& error) {
    why = errorText(error.code);
    return {};
  }
  const double seconds = static_cast<double>(read.minutes) * 60 + static_cast<double>(read.seconds);
  if (!(seconds < 1e15)) {
    why = "a time too long";
    return {};
  }
  const long long total = std::llround(seconds);
  const double kilometres = static_cast<double>(read.miles) * kKilometresPerMile;
  const std::string kind = read.kind == RunKind::kTraining ? std::string("training")
                           : read.kind == RunKind::kRace   ? std::string("race")
                                                           : read.kind;
  std::string row;
  appendWhole(row, year, 4);
  row += '-';
  appendWhole(row, static_cast<long long>(month), 2);
  row += '-';
  appendWhole(row, read.day, 2);
  row += ',' + csvField(kind) + ',' + realText(read.miles) + ',' +
         (kilometres < 1e15 ? scaledText(std::llround(kilometres * 100), 2)
                            : realText(static_cast<float>(kilometres))) +
         ',';
  appendClock(row, total);
  row += ',';
  appendPace(row, perMile);
  row += ',';
  appendPace(row, perKilometre);
  row += "\r\n";
  return row;
}

bool onlyBlanksBetween(const std::string& bytes, std::uint64_t from, std::uint64_t to) {
  for (std::uint64_t i = from; i < to; ++i) {
    const char c = bytes[static_cast<std::size_t>(i)];
    if (c != ' ' && c != '\r' && c != '\n' && c != 26) return false;
  }
  return true;
}

void exportFile(Export& work, const std::filesystem::path& path) {
  const std::string shown = path.string();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    work.fail(kExitNoInput,
              shown + ": cannot be opened (" + std::strerror(errno) + "); not exported");
    return;
  }
  DosFile file(descriptor, OpenMode::Input, path.filename().string());
  std::string bytes;
  try {
    for (int byte; (byte = file.readByte()) >= 0;) bytes += static_cast<char>(byte);
    file.seek(0);
  } catch (const BasicError& error) {
    work.fail(kExitIoError,
              shown + ": cannot be read (" + errorText(error.code) + "); not exported");
    return;
  }
  // Where each line starts, for the messages and to go on after a bad line.
  std::vector<std::uint64_t> lineStarts{0};
  // A line ends at a line feed, or at a carriage return without one after it,
  // as the reader takes them.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) lineStarts.push_back(i + 1);
  }
  const auto lineOf = [&](std::uint64_t offset) {
    return static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) -
                                    lineStarts.begin());  // from 1
  };
  const auto nextLineStart = [&](std::size_t line) {
    return line < lineStarts.size() ? lineStarts[line] : static_cast<std::uint64_t>(bytes.size());
  };
  const std::optional<int> yearOfName = yearOfFileName(path.filename().string());

  RunRecord record;
  try {
    while (recordFollows(file)) {
      const std::uint64_t start = file.offset();
      const std::size_t line = lineOf(start);
      const std::uint64_t lineEnd = nextLineStart(line);
      std::string why;
      try {
        readRunRecord(file, record);
        const std::uint64_t end = file.offset();
        if (end > lineEnd) {
          why = "fewer than seven fields";
        } else if (!onlyBlanksBetween(bytes, end, lineEnd)) {
          why = "more than seven fields";
        }
      } catch (const BasicError& error) {
        if (error.code != kInputPastEnd && error.code != kOverflow) throw;
        why = error.code == kInputPastEnd ? "fewer than seven fields" : errorText(error.code);
      }
      std::string row;
      if (why.empty()) {
        int year = 0;
        if (yearOfName) {
          year = *yearOfName;
        } else if (record.year >= 0 && record.year <= 99 &&
                   record.year == std::floor(record.year)) {
          year = centuryYear(static_cast<int>(record.year));
        } else {
          why = "its year " + realText(record.year) + " is not a two-digit year";
        }
        if (why.empty()) row = runRow(record, year, why);
      }
      if (!why.empty()) {
        work.fail(kExitDataError, shown + ":" + std::to_string(line) + ": cannot be read (" + why +
                                      "); not exported");
        file.seek(lineEnd);
        continue;
      }
      work.outcome.csv += row;
    }
  } catch (const BasicError& error) {
    work.fail(kExitIoError,
              shown + ": cannot be read (" + errorText(error.code) + "); the rest not exported");
  }
}

}  // namespace

std::vector<std::string> yearFilesIn(const std::filesystem::path& directory) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const auto year = yearOfFileName(name);
    std::error_code kindError;
    if (year && entry->is_regular_file(kindError)) found.emplace_back(*year, name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [year, name] : found) names.push_back(std::move(name));
  return names;
}

ExportOutcome exportYearFiles(const std::filesystem::path& directory,
                              const std::vector<std::filesystem::path>& yearFiles) {
  Export work;
  work.outcome.csv = std::string(kExportHeader) + "\r\n";
  if (yearFiles.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      work.fail(kExitNoInput, directory.string() + ": not a directory; nothing exported");
      return work.outcome;
    }
    const auto names = yearFilesIn(directory);
    if (names.empty())
      work.outcome.messages += directory.string() + ": no year files (such as 87.DAT)\n";
    for (const std::string& name : names) exportFile(work, directory / name);
  } else {
    for (const auto& path : yearFiles) exportFile(work, directory / path);
  }
  return work.outcome;
}

int writeFileAtomically(const std::filesystem::path& path, const std::string& text,
                        std::string& error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::filesystem::path temporary =
      folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    error = path.string() + ": cannot be created (" + std::strerror(errno) + ")";
    return kExitCannotCreate;
  }
  const auto failWith = [&](const char* what) {
    const int failure = errno;
    ::close(descriptor);
    ::unlink(temporary.c_str());
    error = path.string() + ": " + what + " (" + std::strerror(failure) +
            "); the old file is left as it was";
    return kExitIoError;
  };
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t done = ::write(descriptor, text.data() + written, text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return failWith("writing failed");
    written += static_cast<std::size_t>(done);
  }
  if (::fsync(descriptor) != 0) return failWith("writing failed");
  if (::close(descriptor) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    error = path.string() + ": writing failed (" + std::strerror(failure) + ")";
    return kExitIoError;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    error = path.string() + ": cannot be replaced (" + std::strerror(failure) + ")";
    return kExitCannotCreate;
  }
  // The new name on disk too.
  const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
  return 0;
}

}  // namespace paceward::exchange
