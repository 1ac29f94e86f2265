#pragma once
// Year files as the import and the export find and name them.

#include <optional>
#include <string>
#include <string_view>

namespace paceward::exchange {

// The year file of a year, as the program names it: its last two digits and
// .DAT ("87.DAT", "05.DAT").
std::string yearFileName(int year);

// The year a year file's name stands for: one or two digits by fullYear
// (log/TwoDigitYear.h), four digits as they are; nothing for any other name.
std::optional<int> yearOfFileName(std::string_view fileName);

}  // namespace paceward::exchange
