#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/BasicError.h"

namespace paceward {

// How host failures read as the PC's error codes:
//
//   ENOENT                                   53 file not found
//   ENOTDIR                                  76 path not found
//   ENAMETOOLONG, EILSEQ, EINVAL             64 bad file name
//   EIO, ENODEV, ENXIO, ENOMEDIUM, ESTALE,   71 disk not ready (the medium or
//   ENOTCONN                                    the share has gone away)
//   ENOSPC, EDQUOT, EFBIG                    61 disk full
//   EACCES, EPERM, EROFS, ETXTBSY            70 permission denied
//   EISDIR, ELOOP                            75 path/file access error (a
//                                               directory or a symbolic link)
//   EMFILE, ENFILE                           67 too many files
//   EEXIST                                   58 file already exists
//   EBADF                                    52 bad file number
//   anything else                            57 device I/O error
int errorCodeForErrno(int hostErrno) {
  switch (hostErrno) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return kBadFileName;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN: return kDiskNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case EISDIR:
    case ELOOP: return kPathFileAccessError;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EEXIST: return kFileAlreadyExists;
    case EBADF: return kBadFileNumber;
    default: return kDeviceIOError;
  }
}

namespace {

[[noreturn]] void raiseErrno(int hostErrno) { raiseError(errorCodeForErrno(hostErrno)); }

// Calls again as long as a signal interrupts the call before it did anything.
template <typename SystemCall>
auto retryingInterrupts(SystemCall call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

// Owns a descriptor until it is handed on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  int get() const { return fd_; }
  int release() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The current directory, opened so that everything after it works on this
// very directory. A directory that has gone (removed, unmounted) is a drive
// that is not ready.
Descriptor openDirectory(SystemCalls& calls, const std::filesystem::path& directory) {
  const int fd = retryingInterrupts(
      [&] { return calls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) raiseError(kDiskNotReady);
    raiseErrno(errno);
  }
  Descriptor descriptor(fd);
  struct stat status {};
  if (calls.fstat(fd, &status) != 0) raiseErrno(errno);
  // A removed directory can still be open (as the process's current
  // directory, say) but has no links left and takes no new files.
  if (status.st_nlink == 0) raiseError(kDiskNotReady);
  return descriptor;
}

struct HostEntry {
  std::string name;
  unsigned char type = DT_UNKNOWN;
};

// The directory's entries in the order the file system returns them.
std::vector<HostEntry> readEntries(int directoryFd) {
  int scanFd = ::dup(directoryFd);
  if (scanFd < 0) raiseErrno(errno);
  DIR* scan = ::fdopendir(scanFd);
  if (scan == nullptr) {
    const int failure = errno;
    ::close(scanFd);
    raiseErrno(failure);
  }
  ::rewinddir(scan);
  std::vector<HostEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(scan);
    if (entry == nullptr) {
      const int failure = errno;
      ::closedir(scan);
      if (failure != 0) raiseErrno(failure);
      return entries;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entry->d_type});
  }
}

// The host's spelling of a DOS name: an exact match first, else the first
// entry that matches without regard to case.
std::optional<std::string> findEntry(int directoryFd, std::string_view dosName) {
  std::optional<std::string> found;
  for (const HostEntry& entry : readEntries(directoryFd)) {
    if (entry.name == dosName) return entry.name;
    if (!found && equalIgnoringCase(entry.name, dosName)) found = entry.name;
  }
  return found;
}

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
Descriptor openInDirectory(SystemCalls& calls, int directoryFd, const std::string& name, int flags) {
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

bool syncDescriptor(SystemCalls& calls, int fd) {
  return retryingInterrupts([&calls, fd] { return calls.fsync(fd); }) == 0;
}

constexpr char kDosEndOfFile = 26;  // Ctrl+Z, which DOS editors put at a file's end

// Holds an advisory lock on an open file for as long as it lives: exclusive
// for an append, shared for a read. Where the file system keeps no locks,
// the file is used without one.
class FileLock {
 public:
  FileLock(SystemCalls& calls, int fd, int operation = LOCK_EX) : calls_(calls), fd_(fd) {
    if (retryingInterrupts([&] { return calls_.flock(fd_, operation); }) == 0) {
      locked_ = true;
    } else if (errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
      raiseErrno(errno);
    }
  }
  ~FileLock() {
    if (locked_) calls_.flock(fd_, LOCK_UN);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  SystemCalls& calls_;
  int fd_;
  bool locked_ = false;
};

// Reads size bytes from offset on; false when they cannot all be read, with
// errno saying why (EIO for a file that ends before them).
bool readAt(SystemCalls& calls, int fd, off_t offset, std::size_t size, std::string& bytes) {
  bytes.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t part = retryingInterrupts([&] {
      return calls.pread(fd, bytes.data() + got, size - got, offset + static_cast<off_t>(got));
    });
    if (part == 0) errno = EIO;
    if (part <= 0) return false;
    got += static_cast<std::size_t>(part);
  }
  return true;
}

// DOS wildcards on one part of a name: * takes the rest, ? any one character.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

std::pair<std::string_view, std::string_view> splitAtLastPoint(std::string_view name) {
  const std::size_t point = name.rfind('.');
  if (point == std::string_view::npos) return {name, std::string_view{}};
  return {name.substr(0, point), name.substr(point + 1)};
}

bool matchesDosPattern(std::string_view pattern, std::string_view name) {
  const auto [patternBase, patternExtension] = splitAtLastPoint(pattern);
  const auto [base, extension] = splitAtLastPoint(name);
  return matchPart(patternBase, base) && matchPart(patternExtension, extension);
}

bool isDeviceName(std::string_view base) {
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",
                                                  "COM2", "COM3", "COM4", "LPT1", "LPT2",
                                                  "LPT3", "CLOCK$"};
  for (std::string_view device : kDevices) {
    if (equalIgnoringCase(base, device)) return true;
  }
  return false;
}

std::string absoluteDirectoryText(const std::filesystem::path& directory) {
  std::error_code failure;
  std::filesystem::path absolute = std::filesystem::absolute(directory, failure);
  if (failure) raiseError(kDiskNotReady);
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// A plain DOS name of the current directory: no drive, no path, no device,
// at most one point, a name part before it, and only characters DOS names
// hold. Blanks and characters above 127 are refused too, so that a name
// means the same file here as on the PC. A name part longer than eight
// characters is kept as typed.
bool isValidDosFileName(std::string_view name) {
  if (name.empty()) return false;
  static constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]| ";
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) return false;
    if (kForbidden.find(c) != std::string_view::npos) return false;
  }
  const std::size_t point = name.find('.');
  if (point != std::string_view::npos && name.find('.', point + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view base = name.substr(0, point);
  if (base.empty()) return false;
  return !isDeviceName(base);
}

// --- DosFile ---

DosFile::DosFile(std::shared_ptr<FileLayer> layer, int descriptor, OpenMode mode, std::string name,
                 std::filesystem::path directory)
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
    identity_.reset();
  }
  // Appended lines were synced as they were written, so a failing close
  // loses nothing.
  ::close(descriptor_);
  descriptor_ = -1;
  buffer_.clear();
  position_ = 0;
}

// What a failed append that could not be cut back left is tried once more:
// with no retry to come, a fragment would stay in the file, and so would a
// line the runner was told had failed. A whole line stays while the file is
// open again elsewhere in the program: that is the retry, which keeps it.
// Whatever fails here was reported with the append already.
void DosFile::settleAtClose(bool openElsewhere) {
  std::vector<UnsettledAppend>& unsettled = layer_->unsettled;
  const auto earlier = std::find_if(unsettled.begin(), unsettled.end(), [&](const UnsettledAppend& a) {
    return a.device == identity_->first && a.inode == identity_->second;
  });
  if (earlier == unsettled.end()) return;
  try {
    FileLock lock(*layer_->calls, descriptor_);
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

void DosFile::requireOpenFor(OpenMode mode) const {
  if (descriptor_ < 0) raiseError(kBadFileNumber);
  if (mode_ != mode) raiseError(kBadFileMode);
}

// Reads at the file's own offset, so that going back to an earlier place
// needs no system call that could fail in turn.
void DosFile::fill() {
  constexpr std::size_t kChunk = 4096;
  const std::uint64_t start = offset();
  // Another copy's append is never seen half done (a run cut at a page's
  // end): appends hold the file from their first byte to their sync.
  FileLock lock(*layer_->calls, descriptor_, LOCK_SH);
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
}

void DosFile::seek(std::uint64_t target) {
  requireOpenFor(OpenMode::Input);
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
  requireOpenFor(OpenMode::Input);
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

void DosFile::appendLine(std::string_view line) { append(line, true); }

void DosFile::appendBytes(std::string_view bytes) { append(bytes, false); }

void DosFile::append(std::string_view line, bool endLastLineFirst) {
  requireOpenFor(OpenMode::Append);
  SystemCalls& calls = *layer_->calls;
  // Another copy of the program appending to this file waits here, so the
  // look at the last line and the write that follows see the same file.
  FileLock lock(calls, descriptor_);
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
    const ssize_t put = retryingInterrupts(
        [&] { return calls.write(descriptor_, bytes.data() + written, bytes.size() - written); });
    if (put < 0) undoAppend(status, size, bytes, errno);
    if (put == 0) undoAppend(status, size, bytes, ENOSPC);
    written += static_cast<std::size_t>(put);
  }
  if (!syncDescriptor(calls, descriptor_)) undoAppend(status, size, bytes, errno);
}

// What an unsettled append left past the old end of this file; nothing when
// the file has changed there since in a way that attempt cannot explain
// (only what it wrote is ours to keep or cut).
std::optional<std::string> DosFile::leftByEarlierAppend(const UnsettledAppend& earlier, off_t size) {
  const std::string& attempted = earlier.bytes;
  if (size < earlier.endBefore || size - earlier.endBefore > static_cast<off_t>(attempted.size())) {
    return std::nullopt;
  }
  const auto length = static_cast<std::size_t>(size - earlier.endBefore);
  std::string past;
  if (!readAt(*layer_->calls, descriptor_, earlier.endBefore, length, past)) {
    // A file that may only be written cannot show it; what fits is taken
    // for what the attempt left.
    if (errno != EBADF) raiseErrno(errno);
    past = attempted.substr(0, length);
  }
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
  const auto earlier = std::find_if(unsettled.begin(), unsettled.end(), [&](const UnsettledAppend& a) {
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
  struct stat status {};
  if (layer_->calls->fstat(descriptor_, &status) != 0) raiseErrno(errno);
  return endsInsideLineAt(status.st_size);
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
      // A file that may only be written cannot tell; it is taken as it stands.
      if (errno == EBADF) return false;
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

// --- FileSystem ---

FileSystem::FileSystem() : directory_(".") {}

FileSystem::FileSystem(std::filesystem::path directory) : directory_(std::move(directory)) {}

namespace {

// Creates a new, empty file under the name; nothing when the name is taken
// meanwhile. The file is there for good only once its directory is synced:
// when that or anything else of its making fails, it is removed again, so a
// failed start of a new year leaves no empty year file behind.
std::optional<Descriptor> createInDirectory(SystemCalls& calls, int directoryFd, const std::string& name) {
  const int fd = retryingInterrupts([&] {
    return calls.openat(directoryFd, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kOpenFlags, 0644);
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
    struct stat made {}, named {};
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
      return std::make_unique<DosFile>(layer_, created->release(), mode, hostName, directory_);
    }
  }
  Descriptor file = [&] {
    try {
      // Read access as well, to see how the last line ends; a file that may
      // only be written is still appended to.
      try {
        return openInDirectory(calls, directory.get(), hostName, O_RDWR | O_APPEND);
      } catch (const BasicError& error) {
        if (error.code != kPermissionDenied) throw;
        return openInDirectory(calls, directory.get(), hostName, O_WRONLY | O_APPEND);
      }
    } catch (const BasicError& error) {
      // The file or its directory went away between the look and the open.
      if (error.code == kFileNotFound) raiseError(kDiskNotReady);
      throw;
    }
  }();
  return std::make_unique<DosFile>(layer_, file.release(), mode, hostName, directory_);
}

DirectoryListing FileSystem::list(std::string_view pattern) {
  Descriptor directory = openDirectory(*layer_->calls, directory_);
  DirectoryListing listing;
  listing.directoryLine = absoluteDirectoryText(directory_);
  for (const HostEntry& entry : readEntries(directory.get())) {
    // Names the PC could not have (hidden dot files) are not shown.
    if (entry.name.front() == '.') continue;
    if (!matchesDosPattern(pattern, entry.name)) continue;
    bool isDirectory = entry.type == DT_DIR;
    if (entry.type == DT_UNKNOWN) {
      struct stat status {};
      isDirectory = ::fstatat(directory.get(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(status.st_mode);
    }
    listing.entries.push_back({entry.name, isDirectory});
  }
  struct statvfs space {};
  if (::fstatvfs(directory.get(), &space) != 0) raiseErrno(errno);
  listing.freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  return listing;
}

}  // namespace paceward
