// The script parser on any text: it either gives lines and no error, or an
// error naming a line and no lines; every line it gives is well formed.

#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "hosts/script/ScriptHost.h"

using paceward::fuzz::require;

// Hands the input to parseScript as one string and judges what comes back by its return value. On
// true, one walk over the lines holds each to the limits of its own kind; on false, only the list
// and the error text are looked at. A broken rule aborts inside require, so a return of 0 means
// that the checks reached all held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<paceward::ScriptLine> lines;
  std::string error;
  if (paceward::parseScript(text, lines, error)) {
    require(error.empty(), "an error text on success");
    // Starting from 0 makes the first number at least 1. The comparison is strict, so 3 then 3
    // stops the run while 3 then 7 passes.
    int previous = 0;
    for (const paceward::ScriptLine& line : lines) {
      require(line.lineNumber > previous, "line numbers out of order");
      previous = line.lineNumber;
      using Kind = paceward::ScriptLine::Kind;
      if (line.kind == Kind::Type || line.kind == Kind::Key)
        require(!line.keys.empty(), "a key line with no keys");
      if (line.kind == Kind::Mouse) {
        require(line.x >= 0 && line.x < 640 && line.y >= 0 && line.y < 200,
                "a pointer outside the screen");
        require(!line.buttons.empty(), "a mouse line with no button state");
        for (int buttons : line.buttons)
          require(buttons >= 0 && buttons <= 7, "a button state past the buttons");
      }
      // A day is 24 * 60 * 60 * 100 = 8640000 centiseconds, so the last value let through is
      // 8639999, or 23:59:59.99.
      if (line.kind == Kind::Clock)
        require(line.centiseconds >= 0 && line.centiseconds < 8640000,
                "a time of day past midnight");
      if (line.kind == Kind::Wait) require(line.centiseconds >= 0, "a negative wait");
      if (line.kind == Kind::Shot) {
        // The dot is barred along with both slashes, so "a.b" fails just as "../a" does.
        require(!line.shotName.empty() && line.shotName.find_first_of("/.\\") == std::string::npos,
                "a shot name that is a path");
      }
    }
  } else {
    require(lines.empty(), "lines kept after an error");
    require(error.rfind("script line ", 0) == 0, "an error that names no line");
  }
  return 0;
}
