#pragma once
// Failures are numbered as the PC's BASIC numbered them, and raised as one
// exception type to whichever handler is active. Each code stands beside the
// interpreter's own words for it, shown when no handler is in charge.

#include <string>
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

// Each code's words twice: the interpreter's, shown on the PC's screen, and a
// few plain words for the messages of the command line and the page, which
// say what went wrong with a year file. A code with none of the latter is
// one no file step meets but as the device failing, and is said so.
struct ErrorMessage {
  ErrorCode code;
  std::string_view text;
  std::string_view words;
};

inline constexpr ErrorMessage kErrorMessages[] = {
    {kIllegalFunctionCall, "Illegal function call", ""},
    {kOverflow, "Overflow", "a number too large"},
    {kDivisionByZero, "Division by zero", "a run of 0 miles"},
    {kTypeMismatch, "Type mismatch", ""},
    {kBadFileNumber, "Bad file number", ""},
    {kFileNotFound, "File not found", "no such file"},
    {kBadFileMode, "Bad file mode", ""},
    {kFileAlreadyOpen, "File already open", ""},
    {kDeviceIOError, "Device I/O Error", "device I/O error"},
    {kFileAlreadyExists, "File already exists", ""},
    {kDiskFull, "Disk full", "disk full"},
    {kInputPastEnd, "Input past end", "the file ends inside a line"},
    {kBadFileName, "Bad file name", "not a file name the program takes"},
    {kTooManyFiles, "Too many files", "too many files open"},
    {kPermissionDenied, "Permission Denied", "permission denied"},
    {kDiskNotReady, "Disk not ready", "disk not ready"},
    {kPathFileAccessError, "Path/File Access Error", "not a plain file"},
    {kPathNotFound, "Path not found", "path not found"},
};

// The interpreter's words for a code; "Unprintable error" for a code it has none for.
constexpr std::string_view errorMessage(int code) {
  for (const ErrorMessage& message : kErrorMessages) {
    if (message.code == code) return message.text;
  }
  return "Unprintable error";
}

// A failure as the command line and the page tell it: "error 61: disk full".
inline std::string errorText(int code) {
  std::string_view words = "device I/O error";
  for (const ErrorMessage& message : kErrorMessages) {
    if (message.code == code && !message.words.empty()) words = message.words;
  }
  return "error " + std::to_string(code) + ": " + std::string(words);
}

struct BasicError {
  int code = 0;
};

[[noreturn]] inline void raiseError(int code) { throw BasicError{code}; }

}  // namespace paceward
