// Opening the files named on the command line: only regular files, without waiting.

#include "exchange/InputFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/FolderEntries.h"

namespace paceward::exchange {

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int InputFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Outcome<void> InputFile::open(const std::string& path) {
  const auto notOpened = [](std::string why) { return Failure{kExitNoInput, std::move(why)}; };
  if (path.empty()) {
    return notOpened("no file named");
  }
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return notOpened(std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    Failure failure = notOpened(std::string("cannot be opened (") + std::strerror(errno) + ")");
    ::close(fd);
    return failure;
  }
  if (!S_ISREG(status.st_mode)) {
    Failure failure = notOpened(S_ISDIR(status.st_mode)    ? "is a directory, not a file"
                                : S_ISFIFO(status.st_mode) ? "is a FIFO, not a regular file"
                                : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)
                                    ? "is a device, not a regular file"
                                    : "is not a regular file");
    ::close(fd);
    return failure;
  }
  // A regular file: its reads block like any file's.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Failure failure = notOpened(std::string("cannot be opened (") + std::strerror(errno) + ")");
    ::close(fd);
    return failure;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(status.st_size);
  return {};
}

bool InputFile::read(std::uint64_t offset, std::size_t most, std::string& bytes) const {
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(most, size_ + 1)));
  constexpr std::size_t kChunk = 1 << 20;
  std::string chunk;
  while (bytes.size() < most) {
    chunk.resize(std::min(kChunk, most - bytes.size()));
    const ssize_t got =
        ::pread(fd_, chunk.data(), chunk.size(), static_cast<off_t>(offset + bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(chunk, 0, static_cast<std::size_t>(got));
  }
  return true;
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool readFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* scan = ::opendir(folder.c_str());
  if (scan == nullptr) return false;
  const int failure = eachFolderEntry(scan, [&](const dirent& entry) {
    FolderEntry found{std::string(entry.d_name)};
    // Where the host does not say what the entry is, it is looked at.
    struct stat status {};
    found.isFolder = entry.d_type == DT_DIR ||
                     (entry.d_type == DT_UNKNOWN &&
                      ::fstatat(::dirfd(scan), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISDIR(status.st_mode));
    found.isFile =
        entry.d_type == DT_REG ||
        ((entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) &&
         ::fstatat(::dirfd(scan), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode));
    entries.push_back(std::move(found));
  });
  errno = failure;
  return failure == 0;
}

}  // namespace paceward::exchange
