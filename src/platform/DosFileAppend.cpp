// Appending to a file line by line, synced, with the failed append cut back or settled later.
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/BasicError.h"
#include "platform/FileSystem.h"
#include "platform/HostFiles.h"

namespace paceward {

using namespace hostfiles;

namespace {

constexpr char kDosEndOfFile = 26;  // Ctrl+Z, which DOS editors put at a file's end

// The kernel copies a write into the file a page at a time, and a process
// killed meanwhile keeps the pages copied so far: a write that runs over a
// page's end can be cut there. So lines are written up to the last line end
// before each page's end, and a line that runs over it is written on its
// own: a kill can then cut only such a line, in its own short write, as it
// could cut any single line. A write within one page is whole or not at all.
constexpr std::size_t kPage = 4096;

std::size_t pieceToWrite(const std::string& bytes, std::size_t written, off_t endBefore) {
  const std::size_t left = bytes.size() - written;
  const auto at = static_cast<std::size_t>(endBefore) + written;
  const std::size_t toPageEnd = kPage - at % kPage;
  if (left <= toPageEnd) return left;
  const std::string_view rest(bytes.data() + written, left);
  // The lines that end within this page.
  const std::size_t lastEnd = rest.rfind('\n', toPageEnd - 1);
  if (lastEnd != std::string_view::npos) return lastEnd + 1;
  // A line over the page's end: alone.
  const std::size_t end = rest.find('\n', toPageEnd);
  return end == std::string_view::npos ? left : end + 1;
}

}  // namespace

// What a failed append that could not be cut back left is tried once more:
// with no retry to come, a fragment would stay in the file, and so would a
// line the runner was told had failed. A whole line stays while the file is
// open again elsewhere in the program: that is the retry, which keeps it.
// Whatever fails here was reported with the append already.
void DosFile::settleAtClose(bool openElsewhere) {
  std::vector<UnsettledAppend>& unsettled = layer_->unsettled;
  const auto earlier =
      std::find_if(unsettled.begin(), unsettled.end(), [&](const UnsettledAppend& a) {
        return a.device == identity_->first && a.inode == identity_->second;
      });
  if (earlier == unsettled.end()) return;
  try {
    std::optional<FileLock> lock;
    if (!held_) lock.emplace(*layer_->calls, descriptor_);
    struct stat status {};
    if (layer_->calls->fstat(descriptor_, &status) != 0) raiseErrno(errno);
    const std::optional<std::string> past = leftByEarlierAppend(*earlier, status.st_size);
    if (!past) {
      unsettled.erase(earlier);
      return;
    }
    if (*past == earlier->bytes && openElsewhere) return;
    if (!past->empty()) cutBackTo(earlier->endBefore);
    unsettled.erase(earlier);
  } catch (const BasicError&) {
  }
}

void DosFile::appendLine(std::string_view line) { append(line, true); }

void DosFile::holdLock() {
  requireOpenFor(OpenMode::Append);
  if (held_) return;
  onOpenFile([&] { held_ = std::make_unique<FileLock>(*layer_->calls, descriptor_); });
}

void DosFile::appendBytes(std::string_view bytes) { append(bytes, false); }

void DosFile::append(std::string_view line, bool endLastLineFirst) {
  requireOpenFor(OpenMode::Append);
  try {
    onOpenFile([&] { appendNow(line, endLastLineFirst); });
  } catch (const BasicError&) {
    if (madeEmpty_) {
      firstAppendFailed_ = true;
      removeMadeFile();
    }
    throw;
  }
  madeEmpty_ = false;
}

void DosFile::removeMadeFile() {
  if (directory_.empty()) return;
  SystemCalls& calls = *layer_->calls;
  try {
    // Under the lock: another copy that opened the new file meanwhile
    // appends either before (and the file stays) or finds it gone.
    FileLock lock(calls, descriptor_);
    struct stat status {};
    if (calls.fstat(descriptor_, &status) != 0 || status.st_size != 0) return;
    const Descriptor directory = openDirectory(calls, directory_);
    struct stat named {};
    if (calls.fstatat(directory.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != status.st_dev || named.st_ino != status.st_ino) {
      return;
    }
    if (calls.unlinkat(directory.get(), name_.c_str(), 0) == 0) {
      madeEmpty_ = false;
      syncDescriptor(calls, directory.get());
    }
  } catch (const BasicError&) {
    // The file stays; the failure of the append is what is reported.
  }
}

void DosFile::appendNow(std::string_view line, bool endLastLineFirst) {
  SystemCalls& calls = *layer_->calls;
  // Another copy of the program appending to this file waits here, so the
  // look at the last line and the write that follows see the same file.
  std::optional<FileLock> lock;
  if (!held_) lock.emplace(calls, descriptor_);
  struct stat status {};
  if (calls.fstat(descriptor_, &status) != 0) raiseErrno(errno);
  // A file removed since it was opened (with its directory, or alone) would
  // take the line where nobody finds it again: that is a drive not ready.
  if (status.st_nlink == 0) raiseError(kDiskNotReady);
  // Nor may it go to a file that has lost the name to another since (an
  // editor saving the year anew, keeping the old file as a backup).
  if (!stillUnderItsName(status)) raiseError(kDiskNotReady);
  off_t size = status.st_size;

  // An earlier attempt at this line may have left it whole, or in part.
  if (settleEarlierAppend(status, line, size)) return;
  std::string bytes(line);
  if (endLastLineFirst && endsInsideLineAt(size)) bytes.insert(0, "\r\n");
  if (bytes.empty()) return;

  std::size_t written = 0;
  while (written < bytes.size()) {
    const std::size_t piece = pieceToWrite(bytes, written, size);
    const ssize_t put =
        retryingInterrupts([&] { return calls.write(descriptor_, bytes.data() + written, piece); });
    if (put < 0) undoAppend(status, size, bytes, errno);
    if (put == 0) undoAppend(status, size, bytes, ENOSPC);
    written += static_cast<std::size_t>(put);
  }
  if (!syncDescriptor(calls, descriptor_)) undoAppend(status, size, bytes, errno);
}

// What an unsettled append left past the old end of this file; nothing when
// the file has changed there since in a way that attempt cannot explain
// (only what it wrote is ours to keep or cut).
std::optional<std::string> DosFile::leftByEarlierAppend(const UnsettledAppend& earlier,
                                                        off_t size) {
  const std::string& attempted = earlier.bytes;
  if (size < earlier.endBefore || size - earlier.endBefore > static_cast<off_t>(attempted.size())) {
    return std::nullopt;
  }
  const auto length = static_cast<std::size_t>(size - earlier.endBefore);
  std::string past;
  if (!readAt(*layer_->calls, descriptor_, earlier.endBefore, length, past)) raiseErrno(errno);
  if (attempted.compare(0, past.size(), past) != 0) return std::nullopt;
  return past;
}

void DosFile::cutBackTo(off_t endBefore) {
  SystemCalls& calls = *layer_->calls;
  if (retryingInterrupts([&] { return calls.ftruncate(descriptor_, endBefore); }) != 0 ||
      !syncDescriptor(calls, descriptor_)) {
    raiseErrno(errno);
  }
}

bool DosFile::settleEarlierAppend(const struct stat& status, std::string_view line, off_t& size) {
  std::vector<UnsettledAppend>& unsettled = layer_->unsettled;
  const auto earlier =
      std::find_if(unsettled.begin(), unsettled.end(), [&](const UnsettledAppend& a) {
        return a.device == status.st_dev && a.inode == status.st_ino;
      });
  if (earlier == unsettled.end()) return false;
  const std::optional<std::string> past = leftByEarlierAppend(*earlier, size);
  if (past) {
    const std::string& attempted = earlier->bytes;
    const bool sameLine = attempted == line || attempted == "\r\n" + std::string(line);
    if (*past == attempted && sameLine) {
      // The whole line is there already: written once more it would be doubled.
      if (!syncDescriptor(*layer_->calls, descriptor_)) raiseErrno(errno);
      unsettled.erase(earlier);
      return true;
    }
    if (!past->empty()) {
      // A fragment: cut off, and nothing written after it while it cannot be.
      cutBackTo(earlier->endBefore);
      size = earlier->endBefore;
    }
  }
  unsettled.erase(earlier);
  return false;
}

void DosFile::undoAppend(const struct stat& status, off_t endBefore, std::string_view bytes,
                         int failure) {
  SystemCalls& calls = *layer_->calls;
  // The part that did reach the file is cut off again, so the file never
  // holds half a line.
  if (retryingInterrupts([&] { return calls.ftruncate(descriptor_, endBefore); }) == 0 &&
      syncDescriptor(calls, descriptor_)) {
    raiseErrno(failure);
  }
  // It could not be cut: the next append to the file settles what is left.
  layer_->unsettled.push_back({status.st_dev, status.st_ino, endBefore, std::string(bytes)});
  raiseErrno(failure);
}

bool DosFile::stillUnderItsName(const struct stat& status) {
  if (directory_.empty()) return true;
  SystemCalls& calls = *layer_->calls;
  const Descriptor directory = openDirectory(calls, directory_);
  struct stat named {};
  if (calls.fstatat(directory.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return false;
    raiseErrno(errno);
  }
  return named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

bool DosFile::endsInsideLine() {
  requireOpenFor(OpenMode::Append);
  return onOpenFile([&] {
    struct stat status {};
    if (layer_->calls->fstat(descriptor_, &status) != 0) raiseErrno(errno);
    return endsInsideLineAt(status.st_size);
  });
}

bool DosFile::endsInsideLineAt(off_t size) {
  // From the end back over blanks and end-of-file marks, to the last byte
  // that is neither.
  constexpr off_t kChunk = 512;
  std::string chunk;
  for (off_t end = size; end > 0;) {
    const off_t start = std::max<off_t>(end - kChunk, 0);
    // A read that fails tells nothing: guessed either way, the run would
    // run into the last line or leave an empty line before it.
    if (!readAt(*layer_->calls, descriptor_, start, static_cast<std::size_t>(end - start), chunk)) {
      raiseErrno(errno);
    }
    for (auto i = static_cast<std::size_t>(end - start); i > 0; --i) {
      const char byte = chunk[i - 1];
      if (byte != ' ' && byte != kDosEndOfFile) return byte != '\n' && byte != '\r';
    }
    end = start;
  }
  return false;
}

}  // namespace paceward
