#pragma once
// Failures are numbered as the PC's BASIC numbered them, and raised as one
// exception type to whichever handler is active. Each code stands beside the
// interpreter's own words for it, shown when no handler is in charge.

#include <string_view>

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

struct ErrorMessage {
  ErrorCode code;
  std::string_view text;
};

inline constexpr ErrorMessage kErrorMessages[] = {
    {kIllegalFunctionCall, "Illegal function call"},
    {kOverflow, "Overflow"},
    {kDivisionByZero, "Division by zero"},
    {kTypeMismatch, "Type mismatch"},
    {kBadFileNumber, "Bad file number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kFileAlreadyOpen, "File already open"},
    {kDeviceIOError, "Device I/O Error"},
    {kFileAlreadyExists, "File already exists"},
    {kDiskFull, "Disk full"},
    {kInputPastEnd, "Input past end"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {kPermissionDenied, "Permission Denied"},
    {kDiskNotReady, "Disk not ready"},
    {kPathFileAccessError, "Path/File Access Error"},
    {kPathNotFound, "Path not found"},
};

// The interpreter's words for a code; "Unprintable error" for a code it has none for.
constexpr std::string_view errorMessage(int code) {
  for (const ErrorMessage& message : kErrorMessages) {
    if (message.code == code) return message.text;
  }
  return "Unprintable error";
}

struct BasicError {
  int code = 0;
};

[[noreturn]] inline void raiseError(int code) { throw BasicError{code}; }

}  // namespace paceward
