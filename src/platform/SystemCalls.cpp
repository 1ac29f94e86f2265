// The host system calls of the file layer, one object a test can make fail.

#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace paceward {

// The leading :: reaches the host's function; without it this member would call itself without
// end. errno reaches the caller as the host set it, EINTR included.
int SystemCalls::open(const char* path, int flags) { return ::open(path, flags); }

// mode counts only when flags create a file, less the umask's bits: 0644 under umask 027 gives
// 0640.
int SystemCalls::openat(int directoryFd, const char* name, int flags, mode_t mode) {
  return ::openat(directoryFd, name, flags, mode);
}

int SystemCalls::fstat(int fd, struct stat* status) { return ::fstat(fd, status); }

int SystemCalls::fstatat(int directoryFd, const char* name, struct stat* status, int flags) {
  return ::fstatat(directoryFd, name, status, flags);
}

ssize_t SystemCalls::pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}

// May take fewer bytes than count; DosFile::appendNow goes on from where it stopped.
ssize_t SystemCalls::write(int fd, const void* buffer, std::size_t count) {
  return ::write(fd, buffer, count);
}

int SystemCalls::fsync(int fd) { return ::fsync(fd); }

int SystemCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }

int SystemCalls::unlinkat(int directoryFd, const char* name, int flags) {
  return ::unlinkat(directoryFd, name, flags);
}

}  // namespace paceward
