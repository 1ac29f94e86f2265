// Where the lines of a year file start, found as it is read.

#include "exchange/YearFileLines.h"

#include "log/YearFileFormat.h"

namespace paceward::exchange {

std::size_t LinePlaces::lineOf(std::uint64_t offset) {
  file_.seek(countedTo_);
  while (file_.offset() < offset) {
    const int byte = file_.readByte();
    if (byte < 0) break;
    if (byte == '\n' || (byte == '\r' && file_.peekByte() != '\n')) ++line_;
  }
  countedTo_ = offset;
  return line_;
}

std::uint64_t LinePlaces::nextLineStart(std::uint64_t from) {
  file_.seek(from);
  for (;;) {
    const int byte = file_.readByte();
    if (byte < 0 || byte == '\n' || (byte == '\r' && file_.peekByte() != '\n')) {
      return file_.offset();
    }
  }
}

bool LinePlaces::onlyBlanksBetween(std::uint64_t from, std::uint64_t to) {
  file_.seek(from);
  while (file_.offset() < to) {
    const int byte = file_.readByte();
    if (byte < 0) return true;
    if (byte != ' ' && byte != '\r' && byte != '\n' && byte != 26) return false;
  }
  return true;
}

bool LinePlaces::longFieldAt(std::uint64_t from) {
  constexpr std::uint64_t kLook = 8 * (kFieldCapacity + 1);
  file_.seek(from);
  std::size_t run = 0;
  while (file_.offset() < from + kLook) {
    const int byte = file_.readByte();
    if (byte < 0) return false;
    run = byte == ' ' || byte == ',' || byte == '\r' || byte == '\n' || byte == 26 ? 0 : run + 1;
    if (run > kFieldCapacity) return true;
  }
  return false;
}

}  // namespace paceward::exchange
