// The export: every run of some year files as one CSV.

#include "exchange/Export.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "exchange/Calendar.h"
#include "exchange/Activity.h"
#include "exchange/Csv.h"
#include "exchange/InputFiles.h"
#include "exchange/YearFileLines.h"
#include "exchange/YearFiles.h"
#include "log/TrainingLog.h"
#include "log/TwoDigitYear.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"
#include "platform/ExitStatus.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"

namespace paceward::exchange {
namespace {

constexpr double kKilometresPerMile = 1.609344;

// The shortest text with a point that reads back as the same single: the
// distance as the year file holds it, "5.2" and not 5.19999981, and a
// leading nought before the point, for the programs that read CSV.
// A whole number of hundredths (or of other powers of ten) as a decimal text.
std::string scaledText(long long scaled, int decimals) {
  std::string text;
  // The sign comes off first so that quotient and remainder are both positive: -1205 with 2
  // decimals gives 12 and 5, hence "-12.05".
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
    // The remainder loses its leading noughts, so they are put back: 5 of 100 must read ".05", not
    // ".5".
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
    std::string text = scaledText(std::llround(static_cast<double>(value) * power), decimals);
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
  // The sign does not count towards the width: -5 with width 2 becomes "-05".
  if (value < 0) {
    text += '-';
    value = -value;
  }
  char digits[24];
  int count = 0;
  // Digits come out lowest first and are copied backwards below. The body runs once even for 0,
  // which would otherwise give no digit.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = count; i < width; ++i) text += '0';
  while (count > 0) text += digits[--count];
}

// h:mm:ss
void appendClock(std::string& text, long long totalSeconds) {
  // Hours are not padded and may pass 24: 3725 seconds give 1, then 62 % 60 = 2, then 5, so
  // "1:02:05".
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
    outcome.status = gravestStatus(outcome.status, status);
    outcome.messages += message + "\n";
  }
};

// One run as its CSV row, or why it cannot be one.
Outcome<std::string> runRow(const RunRecord& read, int year) {
  const auto unreadable = [](std::string why) { return Failure{kExitDataError, std::move(why)}; };
  const float month = read.month;
  if (!(month >= 1 && month <= 12 && month == std::floor(month))) {
    return unreadable("month " + realText(month) + " is not a month");
  }
  if (!isValidDate(year, static_cast<int>(month), read.day)) {
    return unreadable("day " + std::to_string(read.day) + " is not a day of that month");
  }
  if (!(read.miles > 0) || read.minutes < 0 || read.seconds < 0) {
    return unreadable("a distance or time the views cannot show");
  }
  RunRecord perMile = read;
  RunRecord perKilometre = read;
  perKilometre.miles = static_cast<float>(static_cast<double>(read.miles) * kKilometresPerMile);
  try {
    derivePace(perMile);
    derivePace(perKilometre);
  } catch (const BasicError& error) {
    return unreadable(errorText(error.code));
  }
  const double seconds = static_cast<double>(read.minutes) * 60 + static_cast<double>(read.seconds);
  if (!(seconds < 1e15)) {
    return unreadable("a time too long");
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

void exportFile(Export& work, const std::string& path) {
  InputFile input;
  std::string why;
  if (const Outcome<void> open = input.open(path); !open) {
    work.fail(open.failure().status, path + ": " + open.failure().message + "; not exported");
    return;
  }
  const std::string name(fileNameOf(path));
  DosFile file(input.release(), OpenMode::Input, name);
  LinePlaces lines(file);
  const std::optional<int> yearOfName = yearOfFileName(name);
  std::size_t problems = 0;
  const auto problem = [&](const std::string& message) {
    if (++problems <= kMostProblemsShown) {
      work.fail(kExitDataError, message);
    } else {
      work.outcome.status = gravestStatus(work.outcome.status, kExitDataError);
    }
  };

  RunRecord record;
  int records = 0;
  try {
    while (recordFollows(file)) {
      const std::uint64_t start = file.offset();
      const std::size_t line = lines.lineOf(start);
      const std::string place = path + ":" + std::to_string(line);
      // The load stops here too: the log holds no more.
      if (records == kYearCapacity) {
        problem(place + ": more than the " + std::to_string(records) +
                " runs the program loads from a year file; the rest not exported");
        break;
      }
      ++records;
      try {
        readRunRecord(file, record);
      } catch (const BasicError& error) {
        if (error.code == kInputPastEnd) {
          // The file ends inside this line, or a field runs past what the
          // load reads: either way, reading stops here.
          if (lines.longFieldAt(start)) {
            problem(place + ": a field longer than " + std::to_string(kFieldCapacity) +
                    " characters, where the program stops reading; the rest not exported");
          } else {
            problem(place + ": cannot be read (fewer than seven fields); not exported");
          }
          break;
        }
        if (error.code != kOverflow) throw;
        problem(place + ": cannot be read (" + errorText(error.code) + "); not exported");
        file.seek(lines.nextLineStart(start));
        continue;
      }
      const std::uint64_t end = file.offset();
      const std::uint64_t lineEnd = lines.nextLineStart(start);
      if (end > lineEnd) {
        why = "fewer than seven fields";
      } else if (!lines.onlyBlanksBetween(end, lineEnd)) {
        why = "more than seven fields";
      } else {
        why.clear();
      }
      std::string row;
      if (why.empty()) {
        int year = 0;
        if (yearOfName) {
          year = *yearOfName;
        } else if (record.year >= 0 && record.year <= 99 &&
                   record.year == std::floor(record.year)) {
          year = fullYear(static_cast<int>(record.year));
        } else {
          why = "its year " + realText(record.year) + " is not a two-digit year";
        }
        if (why.empty()) {
          Outcome<std::string> made = runRow(record, year);
          if (made) {
            row = std::move(*made);
          } else {
            why = made.failure().message;
          }
        }
      }
      if (!why.empty()) {
        problem(place + ": cannot be read (" + why + "); not exported");
        file.seek(lineEnd);
        continue;
      }
      file.seek(end);
      work.outcome.csv += row;
    }
  } catch (const BasicError& error) {
    work.fail(kExitIoError,
              path + ": cannot be read (" + errorText(error.code) + "); the rest not exported");
  }
  if (problems > kMostProblemsShown) {
    work.outcome.messages +=
        path + ": " + std::to_string(problems - kMostProblemsShown) + " more problems, not shown\n";
  }
}

}  // namespace

std::vector<std::string> yearFilesIn(const std::string& directory) {
  std::vector<FolderEntry> entries;
  // A folder that cannot be read (or stops being readable) has what was read of it.
  readFolder(directory, entries);
  std::vector<std::pair<int, std::string>> found;
  for (FolderEntry& entry : entries) {
    const auto year = yearOfFileName(entry.name);
    if (year && entry.isFile) found.emplace_back(*year, std::move(entry.name));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [year, name] : found) names.push_back(std::move(name));
  return names;
}

ExportOutcome exportYearFiles(const std::string& directory,
                              const std::vector<std::string>& yearFiles) {
  Export work;
  work.outcome.csv = std::string(kExportHeader) + "\r\n";
  if (yearFiles.empty()) {
    if (!isDirectory(directory)) {
      work.fail(kExitNoInput, directory + ": not a directory; nothing exported");
      return work.outcome;
    }
    const auto names = yearFilesIn(directory);
    if (names.empty()) work.outcome.messages += directory + ": no year files (such as 87.DAT)\n";
    for (const std::string& name : names) exportFile(work, joinPath(directory, name));
  } else {
    for (const std::string& path : yearFiles) exportFile(work, joinPath(directory, path));
  }
  return work.outcome;
}

namespace {

std::string withErrno(const std::string& what, int failure) {
  return what + " (" + std::strerror(failure) + ")";
}

// The named temporary of an export of `name`, as this process makes it.
std::string temporaryName(const std::string& name, pid_t pid) {
  return "." + name + "." + std::to_string(pid) + ".tmp";
}

// Named temporaries that exports of `name` killed before their rename left.
void removeLeftTemporaries(int folderFd, const std::string& name) {
  const int listFd = ::dup(folderFd);
  if (listFd < 0) return;
  DIR* folder = ::fdopendir(listFd);
  if (folder == nullptr) {
    ::close(listFd);
    return;
  }
  const std::string prefix = "." + name + ".";
  std::vector<std::string> left;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.size() <= prefix.size() + 4 || entryName.substr(0, prefix.size()) != prefix ||
        entryName.substr(entryName.size() - 4) != ".tmp") {
      continue;
    }
    const std::string_view digits =
        entryName.substr(prefix.size(), entryName.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
    // Only a temporary whose export has gone: another may be writing it now.
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
      left.emplace_back(entryName);
    }
  }
  ::closedir(folder);
  for (const std::string& temporary : left) ::unlinkat(folderFd, temporary.c_str(), 0);
}

bool writeAll(int fd, const std::string& text) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t done = ::write(fd, text.data() + written, text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = ENOSPC;
    if (done <= 0) return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

// A character device or a FIFO is written where it is: replaced by a file it
// would stop being what it is (/dev/null a CSV), and a full one says so.
Outcome<void> writeInPlace(const std::string& path, const std::string& text) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return Failure{kExitCannotCreate, withErrno(path + ": cannot be opened", errno)};
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    ::close(fd);
    return Failure{kExitCannotCreate, path + ": changed while it was opened; nothing written"};
  }
  if (!writeAll(fd, text)) {
    const int failure = errno;
    ::close(fd);
    return Failure{kExitIoError, withErrno(path + ": writing failed", failure)};
  }
  // Devices and pipes keep nothing to sync.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    const int failure = errno;
    ::close(fd);
    return Failure{kExitIoError, withErrno(path + ": writing failed", failure)};
  }
  if (::close(fd) != 0 && errno != EINTR) {
    return Failure{kExitIoError, withErrno(path + ": writing failed", errno)};
  }
  return {};
}

}  // namespace

Outcome<void> writeFileAtomically(const std::string& path, const std::string& text) {
  const std::string folder = parentFolderOf(path);
  const std::string name(fileNameOf(path));
  if (name.empty() || name == "." || name == "..") {
    return Failure{kExitCannotCreate, path + ": names no file; nothing written"};
  }
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    return Failure{kExitCannotCreate, withErrno(path + ": cannot be created", errno)};
  }
  const auto closeFolder = [&](Outcome<void> outcome) {
    ::close(folderFd);
    return outcome;
  };
  removeLeftTemporaries(folderFd, name);
  struct stat named {};
  const bool there = ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
  if (there && !S_ISREG(named.st_mode)) {
    return closeFolder(Failure{kExitCannotCreate, path + ": is not a regular file; not replaced"});
  }
  // A file without a name until it is whole: a kill leaves nothing behind.
  // Where the file system has no such files, a named temporary instead,
  // which the next export removes should this one be killed.
  const std::string temporary = temporaryName(name, ::getpid());
  int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    return closeFolder(Failure{kExitCannotCreate, withErrno(path + ": cannot be created", errno)});
  }
  const auto fail = [&](int status, const std::string& what, int failure) {
    ::close(fd);
    if (!unnamed) ::unlinkat(folderFd, temporary.c_str(), 0);
    return closeFolder(Failure{
        status, withErrno(path + ": " + what, failure) + "; the old file is left as it was"});
  };
  if (!writeAll(fd, text) || ::fsync(fd) != 0) return fail(kExitIoError, "writing failed", errno);
  bool placed = false;
  if (unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // A new name takes the file at once; a file there already is replaced
    // by a rename, which needs a name to rename from.
    if (!there &&
        ::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      placed = true;
    } else if (::linkat(AT_FDCWD, self.c_str(), folderFd, temporary.c_str(), AT_SYMLINK_FOLLOW) !=
               0) {
      return fail(kExitCannotCreate, "cannot be created", errno);
    }
  }
  if (::close(fd) != 0 && errno != EINTR) {
    const int failure = errno;
    if (!placed) ::unlinkat(folderFd, temporary.c_str(), 0);
    return closeFolder(Failure{kExitIoError, withErrno(path + ": writing failed", failure)});
  }
  if (!placed) {
    // The name may have become something else meanwhile: only a regular
    // file, or no file, is replaced.
    struct stat now {};
    if (::fstatat(folderFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(now.st_mode)) {
      ::unlinkat(folderFd, temporary.c_str(), 0);
      return closeFolder(
          Failure{kExitCannotCreate, path + ": is not a regular file; not replaced"});
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
      const int failure = errno;
      ::unlinkat(folderFd, temporary.c_str(), 0);
      return closeFolder(
          Failure{kExitCannotCreate, withErrno(path + ": cannot be replaced", failure)});
    }
  }
  // The new name on disk too; a file system that cannot sync a folder
  // (EINVAL) keeps names at once.
  if (::fsync(folderFd) != 0 && errno != EINVAL) {
    return closeFolder(Failure{
        kExitIoError, withErrno(path + ": written, but its folder could not be synced", errno)});
  }
  return closeFolder({});
}

Outcome<void> writeOutputFile(const std::string& path, const std::string& text) {
  if (path.empty()) {
    return Failure{kExitCannotCreate, "--output names no file; nothing written"};
  }
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return writeFileAtomically(path, text);
    return Failure{kExitCannotCreate, withErrno(path + ": cannot be created", errno)};
  }
  if (S_ISREG(named.st_mode)) return writeFileAtomically(path, text);
  if (S_ISCHR(named.st_mode) || S_ISFIFO(named.st_mode)) return writeInPlace(path, text);
  if (S_ISLNK(named.st_mode)) {
    // A link to a device (/dev/stdout, /dev/fd/1 on a terminal) is written
    // through; the file a link leads to is never replaced behind it.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 &&
        (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))) {
      return writeInPlace(path, text);
    }
    return Failure{kExitCannotCreate, path + ": is a symbolic link; not replaced"};
  }
  return Failure{kExitCannotCreate,
                 path + (S_ISDIR(named.st_mode) ? ": is a directory" : ": is not a regular file") +
                     "; nothing written"};
}

}  // namespace paceward::exchange
