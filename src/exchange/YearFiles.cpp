// Year files as the import and the export find and name them.

#include "exchange/YearFiles.h"

#include <cctype>

#include "log/TwoDigitYear.h"

namespace paceward::exchange {

std::string yearFileName(int year) {
  // The second remainder brings a negative year into 0 to 99: -1 gives 99. Years a century apart
  // share a name, 1905 and 2005 both being "05.DAT".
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

}  // namespace paceward::exchange
