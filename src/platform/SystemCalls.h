#pragma once
// The host system calls the file layer makes, all through one object, so that
// a test can make any one of them fail the way a disk or a share can.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace paceward {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int open(const char* path, int flags);
  virtual int openat(int directoryFd, const char* name, int flags, mode_t mode);
  virtual int fstat(int fd, struct stat* status);
  virtual int fstatat(int directoryFd, const char* name, struct stat* status, int flags);
  virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
  virtual ssize_t write(int fd, const void* buffer, std::size_t count);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int flock(int fd, int operation);
  virtual int unlinkat(int directoryFd, const char* name, int flags);
};

}  // namespace paceward
