#pragma once
// What the file services' pieces share: the host calls with their failures
// read as the PC's error codes, descriptors, locks and the directory's entries.
// Only the platform's own file code includes this.

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BasicError.h"
#include "platform/SystemCalls.h"

namespace paceward::hostfiles {

[[noreturn]] void raiseErrno(int hostErrno);

// Carries out an operation on a file already open. Its failures are never
// the name's: what an opening takes for a bad name (EINVAL, say) or for a
// missing file is the drive's here, so that C on its screen tries the same
// year again instead of asking for another and sending the run there.
template <typename Operation>
auto onOpenFile(Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const BasicError& error) {
    if (error.code == kBadFileName || error.code == kFileNotFound) raiseError(kDiskNotReady);
    throw;
  }
}

// Calls again as long as a signal interrupts the call before it did anything,
// a bounded number of times: a call interrupted again and again (a signal
// storm, a share that never answers) fails with EINTR instead of spinning.
inline constexpr int kMostInterruptedCalls = 1000;

template <typename SystemCall>
auto retryingInterrupts(SystemCall call) {
  decltype(call()) result;
  int calls = 0;
  do {
    result = call();
  } while (result < 0 && errno == EINTR && ++calls < kMostInterruptedCalls);
  return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b);
bool matchesDosPattern(std::string_view pattern, std::string_view name);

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
Descriptor openDirectory(SystemCalls& calls, const std::string& directory);

struct HostEntry {
  std::string name;
  unsigned char type = DT_UNKNOWN;
};

// The directory's entries in the order the file system returns them.
std::vector<HostEntry> readEntries(int directoryFd);

// The host's spelling of a DOS name: an exact match first, else the first
// entry that matches without regard to case.
std::optional<std::string> findEntry(int directoryFd, std::string_view dosName);

// The directory from the root, in its normal form, without a separator at the
// end (but the root's own); a directory that cannot be named is not ready.
std::string absoluteDirectoryText(const std::string& directory);

bool syncDescriptor(SystemCalls& calls, int fd);

// Holds an advisory lock on an open file for as long as it lives: exclusive
// for an append, shared for a read. Where the file system keeps no locks,
// the file is used without one. Another copy that holds the file longer than
// kLockWait (a copy stopped half way) is a drive that is not ready.
class FileLock {
 public:
  FileLock(SystemCalls& calls, int fd, int operation = LOCK_EX);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  SystemCalls& calls_;
  int fd_;
  bool locked_ = false;
};

// Reads size bytes from offset on; false when they cannot all be read, with
// errno saying why (EIO for a file that ends before them).
bool readAt(SystemCalls& calls, int fd, off_t offset, std::size_t size, std::string& bytes);

}  // namespace paceward::hostfiles
