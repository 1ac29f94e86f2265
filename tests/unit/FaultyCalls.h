#pragma once
// The file layer's system calls with faults put in on purpose: each call is
// counted, and a plan says which of them fail and how (an errno, or a write
// that takes only part of its bytes).

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemCalls.h"

namespace paceward::testing {

enum class Call {
  Open,
  Openat,
  Fstat,
  Fstatat,
  Pread,
  Write,
  Fsync,
  DirectoryFsync,
  Ftruncate,
  Flock,
  Unlinkat
};

inline const char* callName(Call call) {
  static const char* const kNames[] = {"open",      "openat", "fstat",   "fstatat",
                                       "pread",     "write",  "fsync",   "directory fsync",
                                       "ftruncate", "flock",  "unlinkat"};
  return kNames[static_cast<int>(call)];
}

struct Fault {
  int error = 0;            // the errno the call fails with
  bool shortWrite = false;  // instead: a write that takes half its bytes
  bool shortRead = false;   // instead: a read that gives half the bytes asked for
};

class FaultyCalls : public SystemCalls {
 public:
  // Asked before every call, with its number counted from 1.
  std::function<std::optional<Fault>(Call call, int number)> plan;
  // Runs before every call, after it is counted (to look at the file meanwhile).
  std::function<void(Call call, int number)> watch;
  int calls = 0;
  std::vector<Call> made;
  // The flags of the open or openat being asked about (for a plan that fails
  // only some kinds of opening).
  int openFlags = 0;

  int open(const char* path, int flags) override {
    openFlags = flags;
    if (auto fault = next(Call::Open)) return fail(*fault);
    return SystemCalls::open(path, flags);
  }
  int openat(int directoryFd, const char* name, int flags, mode_t mode) override {
    openFlags = flags;
    if (auto fault = next(Call::Openat)) return fail(*fault);
    return SystemCalls::openat(directoryFd, name, flags, mode);
  }
  int fstat(int fd, struct stat* status) override {
    if (auto fault = next(Call::Fstat)) return fail(*fault);
    return SystemCalls::fstat(fd, status);
  }
  int fstatat(int directoryFd, const char* name, struct stat* status, int flags) override {
    if (auto fault = next(Call::Fstatat)) return fail(*fault);
    return SystemCalls::fstatat(directoryFd, name, status, flags);
  }
  ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
    if (auto fault = next(Call::Pread)) {
      if (fault->shortRead && count > 1) return SystemCalls::pread(fd, buffer, count / 2, offset);
      if (!fault->shortRead) return fail(*fault);
    }
    return SystemCalls::pread(fd, buffer, count, offset);
  }
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    if (auto fault = next(Call::Write)) {
      if (fault->shortWrite && count > 1) return SystemCalls::write(fd, buffer, count / 2);
      if (!fault->shortWrite) return fail(*fault);
    }
    return SystemCalls::write(fd, buffer, count);
  }
  int fsync(int fd) override {
    struct stat status {};
    const bool directory = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (auto fault = next(directory ? Call::DirectoryFsync : Call::Fsync)) return fail(*fault);
    return SystemCalls::fsync(fd);
  }
  int ftruncate(int fd, off_t length) override {
    if (auto fault = next(Call::Ftruncate)) return fail(*fault);
    return SystemCalls::ftruncate(fd, length);
  }
  int flock(int fd, int operation) override {
    if (auto fault = next(Call::Flock)) return fail(*fault);
    return SystemCalls::flock(fd, operation);
  }
  int unlinkat(int directoryFd, const char* name, int flags) override {
    if (auto fault = next(Call::Unlinkat)) return fail(*fault);
    return SystemCalls::unlinkat(directoryFd, name, flags);
  }

 private:
  std::optional<Fault> next(Call call) {
    ++calls;
    made.push_back(call);
    if (watch) watch(call, calls);
    if (!plan) return std::nullopt;
    return plan(call, calls);
  }
  static int fail(const Fault& fault) {
    errno = fault.error;
    return -1;
  }
};

}  // namespace paceward::testing
