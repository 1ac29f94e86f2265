// Write, read, write: a run written as a line, read back and written again
// gives the very same bytes, and the reader takes exactly the line.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "FuzzTarget.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"

using paceward::fuzz::require;

namespace {

// Reads bytes off the front of the input.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  template <typename T>
  T take() {
    T value{};
    const std::size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

// A kind as the line input can give it: printable, no blanks around it, and
// not both a quote and a comma (such a kind cannot be written readably).
std::string kindFrom(Input& input) {
  const std::size_t length = input.take<std::uint8_t>() % 12;
  std::string kind;
  for (std::size_t i = 0; i < length && input.size > 0; ++i) {
    kind += static_cast<char>(32 + input.take<std::uint8_t>() % 95);
  }
  // A kind that starts with a quote is read as a quoted text.
  while (!kind.empty() && (kind.front() == ' ' || kind.front() == '"')) kind.erase(0, 1);
  while (!kind.empty() && kind.back() == ' ') kind.pop_back();
  if (kind.find('"') != std::string::npos && kind.find(',') != std::string::npos) kind.clear();
  return kind;
}

float finite(float value) { return std::isfinite(value) ? value : 0.0f; }

paceward::RunLine readBack(const std::string& bytes, std::size_t& taken) {
  const int fd = ::memfd_create("87.DAT", MFD_CLOEXEC);
  require(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "memory file");
  paceward::DosFile file(fd, paceward::OpenMode::Input, "87.DAT");
  paceward::RunRecord record;
  paceward::readRunRecord(file, record);
  taken = file.offset();
  require(record.year == 87, "the year field read back as another year");
  return {record.kind, record.month, record.day, record.miles, record.minutes, record.seconds};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  paceward::RunLine run;
  run.kind = kindFrom(input);
  run.month = finite(input.take<float>());
  run.day = input.take<std::int16_t>();
  run.miles = finite(input.take<float>());
  run.minutes = finite(input.take<float>());
  run.seconds = finite(input.take<float>());
  const std::string written = paceward::runLineBytes(run, "87.DAT");
  std::size_t taken = 0;
  paceward::RunLine read;
  try {
    read = readBack(written, taken);
  } catch (const paceward::BasicError&) {
    require(false, "a written line did not read back");
  }
  require(taken == written.size(), "the reader took more or less than the line");
  require(read.kind == run.kind, "the kind changed on the way");
  const std::string again = paceward::runLineBytes(read, "87.DAT");
  require(again == written, "written again, the line differs");
  return 0;
}
