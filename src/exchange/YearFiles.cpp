// Year files as the import and the export find and name them.

#include "exchange/YearFiles.h"

#include <cctype>

#include "log/TwoDigitYear.h"
#include "platform/BasicError.h"

namespace paceward::exchange {

std::string yearFileName(int year) {
  const int twoDigits = ((year % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + twoDigits / 10),
                     static_cast<char>('0' + twoDigits % 10)} +
         ".DAT";
}

std::optional<int> yearOfFileName(std::string_view fileName) {
  const std::size_t point = fileName.find('.');
  if (point == std::string_view::npos) return std::nullopt;
  const std::string_view stem = fileName.substr(0, point);
  const std::string_view extension = fileName.substr(point + 1);
  if (extension.size() != 3 || std::toupper(static_cast<unsigned char>(extension[0])) != 'D' ||
      std::toupper(static_cast<unsigned char>(extension[1])) != 'A' ||
      std::toupper(static_cast<unsigned char>(extension[2])) != 'T') {
    return std::nullopt;
  }
  if (stem.empty() || (stem.size() > 2 && stem.size() != 4)) return std::nullopt;
  int value = 0;
  for (const char c : stem) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return stem.size() == 4 ? value : fullYear(value);
}

std::string errorText(int code) {
  std::string words;
  switch (code) {
    case kOverflow: words = "a number too large"; break;
    case kDivisionByZero: words = "a run of 0 miles"; break;
    case kInputPastEnd: words = "the file ends inside a line"; break;
    case kBadFileName: words = "not a file name the program takes"; break;
    case kFileNotFound: words = "no such file"; break;
    case kDiskFull: words = "disk full"; break;
    case kPermissionDenied: words = "permission denied"; break;
    case kDiskNotReady: words = "disk not ready"; break;
    case kPathNotFound: words = "path not found"; break;
    case kPathFileAccessError: words = "not a plain file"; break;
    case kTooManyFiles: words = "too many files open"; break;
    default: words = "device I/O error"; break;
  }
  return "error " + std::to_string(code) + ": " + words;
}

}  // namespace paceward::exchange
