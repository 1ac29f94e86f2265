// The year file reader on any bytes: it never reads outside the file, always
// moves on, and a record it fails on leaves the file where the record began.

#include <sys/mman.h>
#include <unistd.h>

#include "FuzzTarget.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"

using paceward::fuzz::require;

// Copies the input into a memory file and reads records until none follows or one fails. Each
// record that was read then goes to derivePace, where an overflow ends the checks on that record
// but not the loop.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("87.DAT", MFD_CLOEXEC);
  // Failing to create or fill the memory file says nothing about the reader, so the input is
  // passed over instead of being reported.
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  paceward::DosFile file(fd, paceward::OpenMode::Input, "87.DAT");
  for (int records = 0;; ++records) {
    // Bounds the loop: with 3 bytes, three one-byte records bring the count to 3, and
    // recordFollows must then answer no.
    require(records <= static_cast<int>(size), "more records than bytes");
    if (!paceward::recordFollows(file)) break;
    const std::uint64_t start = file.offset();
    paceward::RunRecord record;
    try {
      paceward::readRunRecord(file, record);
    } catch (const paceward::BasicError& error) {
      require(error.code == paceward::kInputPastEnd || error.code == paceward::kOverflow,
              "the reader raised a code other than 62 or 6");
      // The place is back at the record's start, so another pass would meet the same bytes; hence
      // the break.
      require(file.offset() == start, "a failed record moved the reading place");
      break;
    }
    require(file.offset() > start && file.offset() <= size, "a record took no bytes, or too many");
    try {
      paceward::derivePace(record);
      require(record.paceSeconds >= 0 && record.paceSeconds < 60, "pace seconds out of 0-59");
      // Binds only runs of 0 miles, whose pace must be 0; other distances pass with whatever pace
      // was derived.
      require(record.miles != 0 || record.pace == 0, "a run of 0 miles with a pace");
    } catch (const paceward::BasicError& error) {
      require(error.code == paceward::kOverflow, "the pace raised a code other than 6");
    }
  }
  return 0;
}
