// Opening a DOS file of the current directory, its lock, and reading it byte by byte.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/BasicError.h"
#include "platform/FileSystem.h"
#include "platform/HostFiles.h"
#include "platform/LockWait.h"

namespace paceward {

namespace hostfiles {

FileLock::FileLock(SystemCalls& calls, int fd, int operation) : calls_(calls), fd_(fd) {
  if (lockWithin(calls_, fd_, operation) == 0) {
    locked_ = true;
  } else if (errno == EWOULDBLOCK) {
    raiseError(kDiskNotReady);
  } else if (errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    raiseErrno(errno);
  }
}

FileLock::~FileLock() {
  if (locked_) calls_.flock(fd_, LOCK_UN);
}

}  // namespace hostfiles

using namespace hostfiles;

namespace {

// Refuses what an open reached that is no plain file, and makes it block
// again like any file.
void finishOpening(SystemCalls& calls, int fd) {
  struct stat status {};
  if (calls.fstat(fd, &status) != 0) raiseErrno(errno);
  if (!S_ISREG(status.st_mode)) raiseError(kPathFileAccessError);
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) raiseErrno(errno);
}

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens a name of the directory. Symbolic links are not followed, so no name
// leads out of the directory; a device or pipe would block or misbehave and
// is refused like a directory.
Descriptor openInDirectory(SystemCalls& calls, int directoryFd, const std::string& name,
                           int flags) {
  struct stat before {};
  if (calls.fstatat(directoryFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(before.st_mode)) {
    raiseError(kPathFileAccessError);
  }
  const int fd = retryingInterrupts(
      [&] { return calls.openat(directoryFd, name.c_str(), flags | kOpenFlags, 0644); });
  if (fd < 0) raiseErrno(errno);
  Descriptor descriptor(fd);
  finishOpening(calls, fd);
  return descriptor;
}

}  // namespace

// --- DosFile ---

DosFile::DosFile(std::shared_ptr<FileLayer> layer, int descriptor, OpenMode mode, std::string name,
                 std::string directory)
    : layer_(std::move(layer)),
      descriptor_(descriptor),
      mode_(mode),
      name_(std::move(name)),
      directory_(std::move(directory)) {
  struct stat status {};
  if (mode_ == OpenMode::Append && layer_->calls->fstat(descriptor_, &status) == 0) {
    identity_ = std::pair(status.st_dev, status.st_ino);
    layer_->openForAppending.push_back(*identity_);
  }
}

DosFile::DosFile(int descriptor, OpenMode mode, std::string name)
    : DosFile(std::make_shared<FileLayer>(), descriptor, mode, std::move(name)) {}

DosFile::~DosFile() { close(); }

void DosFile::close() {
  if (descriptor_ < 0) return;
  if (identity_) {
    std::vector<std::pair<dev_t, ino_t>>& open = layer_->openForAppending;
    if (const auto mine = std::find(open.begin(), open.end(), *identity_); mine != open.end()) {
      open.erase(mine);
    }
    settleAtClose(std::find(open.begin(), open.end(), *identity_) != open.end());
    if (madeEmpty_ && firstAppendFailed_) removeMadeFile();
    identity_.reset();
  }
  held_.reset();
  // Appended lines were synced as they were written, so a failing close
  // loses nothing.
  ::close(descriptor_);
  descriptor_ = -1;
  buffer_.clear();
  position_ = 0;
}

void DosFile::requireOpenFor(OpenMode mode) const {
  if (descriptor_ < 0) raiseError(kBadFileNumber);
  if (mode_ != mode) raiseError(kBadFileMode);
}

void DosFile::requireReadable() const {
  if (descriptor_ < 0) raiseError(kBadFileNumber);
  if (mode_ != OpenMode::Input && !held_) raiseError(kBadFileMode);
}

// Reads at the file's own offset, so that going back to an earlier place
// needs no system call that could fail in turn.
void DosFile::fill() {
  constexpr std::size_t kChunk = 4096;
  onOpenFile([&] {
    const std::uint64_t start = offset();
    // Another copy's append is never seen half done (a run cut at a page's
    // end): appends hold the file from their first byte to their sync. A
    // file whose lock is held already is read under that.
    std::optional<FileLock> lock;
    if (!held_) lock.emplace(*layer_->calls, descriptor_, LOCK_SH);
    buffer_.resize(kChunk);
    const ssize_t got = retryingInterrupts([&] {
      return layer_->calls->pread(descriptor_, buffer_.data(), kChunk, static_cast<off_t>(start));
    });
    bufferStart_ = start;
    position_ = 0;
    if (got < 0) {
      const int failure = errno;
      buffer_.clear();
      raiseErrno(failure);
    }
    buffer_.resize(static_cast<std::size_t>(got));
    if (got == 0) endReached_ = true;
  });
}

void DosFile::seek(std::uint64_t target) {
  requireReadable();
  if (target >= bufferStart_ && target <= bufferStart_ + buffer_.size() && !buffer_.empty()) {
    position_ = static_cast<std::size_t>(target - bufferStart_);
    return;
  }
  buffer_.clear();
  bufferStart_ = target;
  position_ = 0;
  endReached_ = false;
}

int DosFile::peekByte() {
  requireReadable();
  if (position_ >= buffer_.size()) {
    if (endReached_) return -1;
    fill();
    if (buffer_.empty()) return -1;
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

int DosFile::readByte() {
  const int byte = peekByte();
  if (byte >= 0) ++position_;
  return byte;
}

bool DosFile::atEnd() { return peekByte() < 0; }

namespace {

// Creates a new, empty file under the name; nothing when the name is taken
// meanwhile. The file is there for good only once its directory is synced:
// when that or anything else of its making fails, it is removed again, so a
// failed start of a new year leaves no empty year file behind.
std::optional<Descriptor> createInDirectory(SystemCalls& calls, int directoryFd,
                                            const std::string& name) {
  const int fd = retryingInterrupts([&] {
    return calls.openat(directoryFd, name.c_str(),
                        O_RDWR | O_APPEND | O_CREAT | O_EXCL | kOpenFlags, 0644);
  });
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    // The directory itself went away between the look and the create.
    if (errno == ENOENT) raiseError(kDiskNotReady);
    raiseErrno(errno);
  }
  Descriptor descriptor(fd);
  try {
    finishOpening(calls, fd);
    // EINVAL: a file system that cannot sync a directory keeps names at once.
    if (!syncDescriptor(calls, directoryFd) && errno != EINVAL) raiseErrno(errno);
  } catch (const BasicError&) {
    struct stat made {
    }, named{};
    if (calls.fstat(fd, &made) == 0 &&
        calls.fstatat(directoryFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == named.st_dev && made.st_ino == named.st_ino &&
        calls.unlinkat(directoryFd, name.c_str(), 0) == 0) {
      syncDescriptor(calls, directoryFd);
    }
    throw;
  }
  return descriptor;
}

}  // namespace

std::unique_ptr<DosFile> FileSystem::open(std::string_view dosName, OpenMode mode) {
  if (!isValidDosFileName(dosName)) raiseError(kBadFileName);
  SystemCalls& calls = *layer_->calls;
  Descriptor directory = openDirectory(calls, directory_);
  const std::optional<std::string> existing = findEntry(directory.get(), dosName);

  if (mode == OpenMode::Input) {
    if (!existing) raiseError(kFileNotFound);
    Descriptor file = openInDirectory(calls, directory.get(), *existing, O_RDONLY);
    return std::make_unique<DosFile>(layer_, file.release(), mode, *existing);
  }

  const std::string hostName = existing ? *existing : std::string(dosName);
  if (!existing) {
    if (std::optional<Descriptor> created = createInDirectory(calls, directory.get(), hostName)) {
      auto file = std::make_unique<DosFile>(layer_, created->release(), mode, hostName, directory_);
      file->madeByOpening();
      return file;
    }
  }
  Descriptor file = [&] {
    try {
      // Read access as well, to see how the last line ends.
      try {
        return openInDirectory(calls, directory.get(), hostName, O_RDWR | O_APPEND);
      } catch (const BasicError& error) {
        if (error.code != kPermissionDenied) throw;
        // A file that may be written but not read (mode 200, as another user
        // can leave it) cannot show how its last line ends, and a run added
        // blind could run into that line. It is refused before anything is
        // written; one that may not even be written stays a 70.
        openInDirectory(calls, directory.get(), hostName, O_WRONLY | O_APPEND);
        raiseError(kBadFileMode);
      }
    } catch (const BasicError& error) {
      // The file or its directory went away between the look and the open.
      if (error.code == kFileNotFound) raiseError(kDiskNotReady);
      throw;
    }
  }();
  return std::make_unique<DosFile>(layer_, file.release(), mode, hostName, directory_);
}

}  // namespace paceward
