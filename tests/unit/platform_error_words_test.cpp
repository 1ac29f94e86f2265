#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/BasicError.h"

namespace paceward {
namespace {

// The interpreter's words go on the PC's screen; the plain ones into the
// command line's and the page's messages. A code without plain words, or one
// the interpreter has no words for, still gets a message.
TEST(ErrorWords, EachCodeHasTheInterpretersWordsAndAMessage) {
  const struct {
    int code;
    std::string_view shown;
    std::string told;
  } cases[] = {
      {kDiskFull, "Disk full", "error 61: disk full"},
      {kInputPastEnd, "Input past end", "error 62: the file ends inside a line"},
      {kBadFileName, "Bad file name", "error 64: not a file name the program takes"},
      {kPathFileAccessError, "Path/File Access Error", "error 75: not a plain file"},
      {kDeviceIOError, "Device I/O Error", "error 57: device I/O error"},
      {kFileAlreadyExists, "File already exists", "error 58: device I/O error"},
      {99, "Unprintable error", "error 99: device I/O error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorMessage(c.code), c.shown) << c.code;
    EXPECT_EQ(errorText(c.code), c.told) << c.code;
  }
}

}  // namespace
}  // namespace paceward
