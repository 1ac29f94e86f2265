#pragma once
// Where lines start in a year file read as the load reads it, found as the
// reading goes, so that no file is ever held whole (one of 2 GB, say). A line
// ends at a line feed, or at a carriage return without one after it.

#include <cstddef>
#include <cstdint>

#include "platform/FileSystem.h"

namespace paceward::exchange {

// Each call moves the file's reading place: callers seek back after.
class LinePlaces {
 public:
  explicit LinePlaces(DosFile& file) : file_(file) {}

  // The line (from 1) of an offset; offsets asked for only go forward.
  std::size_t lineOf(std::uint64_t offset);
  // Where the next line starts after `from` (the end of the file when none does).
  std::uint64_t nextLineStart(std::uint64_t from);
  // Only blanks, line ends and end-of-file marks from `from` to `to`.
  bool onlyBlanksBetween(std::uint64_t from, std::uint64_t to);
  // True when a field longer than a PC string holds starts near `from` (the
  // reader's other failure there is a file that ends inside its last line).
  bool longFieldAt(std::uint64_t from);

 private:
  DosFile& file_;
  std::uint64_t countedTo_ = 0;
  std::size_t line_ = 1;
};

}  // namespace paceward::exchange
