#pragma once
// A year file named on the command line: the folder the program starts in,
// and the year it loads there before the menu.

#include <string>
#include <variant>

namespace paceward {

struct StartingYear {
  std::string directory;  // the folder holding the file ("." for a bare name)
  std::string yearText;   // "87" for 87.DAT, as if typed at the year prompt
};

// The starting year of a file given as NN.DAT or a path to one, after the
// whole file has been read as the program reads it; or the message for a
// name that is not a year file's or a file that does not load.
std::variant<StartingYear, std::string> startingYearOf(const std::string& argument);

}  // namespace paceward
