#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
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
Descriptor openDirectory(const std::filesystem::path& directory) {
  const int fd = retryingInterrupts(
      [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) raiseError(kDiskNotReady);
    raiseErrno(errno);
  }
  Descriptor descriptor(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) raiseErrno(errno);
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

// Opens a name of the directory. Symbolic links are not followed, so no name
// leads out of the directory; a device or pipe would block or misbehave and
// is refused like a directory.
Descriptor openInDirectory(int directoryFd, const std::string& name, int flags) {
  struct stat before {};
  if (::fstatat(directoryFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(before.st_mode)) {
    raiseError(kPathFileAccessError);
  }
  const int fd = retryingInterrupts([&] {
    return ::openat(directoryFd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  });
  if (fd < 0) raiseErrno(errno);
  Descriptor descriptor(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) raiseErrno(errno);
  if (!S_ISREG(status.st_mode)) raiseError(kPathFileAccessError);
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) raiseErrno(errno);
  return descriptor;
}

bool syncDescriptor(int fd) {
  return retryingInterrupts([fd] { return ::fsync(fd); }) == 0;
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

DosFile::DosFile(int descriptor, OpenMode mode, std::string name)
    : descriptor_(descriptor), mode_(mode), name_(std::move(name)) {}

DosFile::~DosFile() { close(); }

void DosFile::close() {
  if (descriptor_ < 0) return;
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

void DosFile::fill() {
  constexpr std::size_t kChunk = 4096;
  buffer_.resize(kChunk);
  const ssize_t got =
      retryingInterrupts([this] { return ::read(descriptor_, buffer_.data(), kChunk); });
  if (got < 0) {
    const int failure = errno;
    buffer_.clear();
    position_ = 0;
    raiseErrno(failure);
  }
  buffer_.resize(static_cast<std::size_t>(got));
  position_ = 0;
  if (got == 0) endReached_ = true;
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

void DosFile::appendBytes(std::string_view bytes) {
  requireOpenFor(OpenMode::Append);
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) raiseErrno(errno);
  // A file removed since it was opened (with its directory, or alone) would
  // take the line where nobody finds it again: that is a drive not ready.
  if (status.st_nlink == 0) raiseError(kDiskNotReady);
  const off_t sizeBefore = status.st_size;

  // On any failure the part that did reach the file is cut off again, so the
  // file never holds half a line.
  auto undoAndRaise = [this, sizeBefore](int failure) {
    retryingInterrupts([this, sizeBefore] { return ::ftruncate(descriptor_, sizeBefore); });
    syncDescriptor(descriptor_);
    raiseErrno(failure);
  };

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = retryingInterrupts(
        [&] { return ::write(descriptor_, bytes.data() + written, bytes.size() - written); });
    if (put < 0) undoAndRaise(errno);
    if (put == 0) undoAndRaise(ENOSPC);
    written += static_cast<std::size_t>(put);
  }
  if (!syncDescriptor(descriptor_)) undoAndRaise(errno);
}

bool DosFile::endsInsideLine() {
  requireOpenFor(OpenMode::Append);
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) raiseErrno(errno);
  // From the end back over blanks, to the last byte that is not one.
  char chunk[512];
  for (off_t end = status.st_size; end > 0;) {
    const off_t start = std::max<off_t>(end - static_cast<off_t>(sizeof chunk), 0);
    const ssize_t got = retryingInterrupts(
        [&] { return ::pread(descriptor_, chunk, static_cast<std::size_t>(end - start), start); });
    // A file that may only be written cannot tell; it is taken as it stands.
    if (got != end - start) return false;
    for (off_t i = got; i > 0; --i) {
      const char byte = chunk[i - 1];
      if (byte != ' ') return byte != '\n' && byte != '\r';
    }
    end = start;
  }
  return false;
}

// --- FileSystem ---

FileSystem::FileSystem() : directory_(".") {}

FileSystem::FileSystem(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::unique_ptr<DosFile> FileSystem::open(std::string_view dosName, OpenMode mode) {
  if (!isValidDosFileName(dosName)) raiseError(kBadFileName);
  Descriptor directory = openDirectory(directory_);
  const std::optional<std::string> existing = findEntry(directory.get(), dosName);

  if (mode == OpenMode::Input) {
    if (!existing) raiseError(kFileNotFound);
    Descriptor file = openInDirectory(directory.get(), *existing, O_RDONLY);
    return std::make_unique<DosFile>(file.release(), mode, *existing);
  }

  const std::string hostName = existing ? *existing : std::string(dosName);
  Descriptor file = [&] {
    try {
      // Read access as well, to see how the last line ends; a file that may
      // only be written is still appended to.
      try {
        return openInDirectory(directory.get(), hostName, O_RDWR | O_APPEND | O_CREAT);
      } catch (const BasicError& error) {
        if (error.code != kPermissionDenied) throw;
        return openInDirectory(directory.get(), hostName, O_WRONLY | O_APPEND | O_CREAT);
      }
    } catch (const BasicError& error) {
      // The directory itself went away between the look and the create.
      if (error.code == kFileNotFound) raiseError(kDiskNotReady);
      throw;
    }
  }();
  // A new file's name must be on disk as surely as the lines put into it.
  if (!existing && !syncDescriptor(directory.get()) && errno != EINVAL) raiseErrno(errno);
  return std::make_unique<DosFile>(file.release(), mode, hostName);
}

DirectoryListing FileSystem::list(std::string_view pattern) {
  Descriptor directory = openDirectory(directory_);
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
