#pragma once
// Failures are numbered as the PC's BASIC numbered them, and raised as one
// exception type to whichever handler is active.

namespace paceward {

enum ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIOError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

struct BasicError {
  int code = 0;
};

[[noreturn]] inline void raiseError(int code) { throw BasicError{code}; }

}  // namespace paceward
