#pragma once
// The headless host: keyboard, mouse and clock from a script; snapshots out.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/common/HostOptions.h"
#include "platform/Machine.h"

namespace paceward {

struct ScriptLine {
  enum class Kind { Type, Key, Mouse, Wait, Clock, Shot };
  Kind kind = Kind::Type;
  int lineNumber = 0;
  std::vector<KeyPress> keys;     // Type, Key
  int x = 0, y = 0;               // Mouse
  std::vector<int> buttons;       // Mouse: the button states in turn; the last one stays
  std::int64_t centiseconds = 0;  // Wait: how long; Clock: the time of day
  std::string shotName;           // Shot
};

// A script is a person's keys and a few shots: anything near these sizes is a
// wrong file (a device, a log) and is refused before it takes the memory.
inline constexpr std::size_t kScriptSizeCap = std::size_t{4} * 1024 * 1024;  // bytes
inline constexpr std::size_t kScriptLineCap = 4096;  // characters, line end not counted

// Parses a whole script (a UTF-8 byte-order mark at its start is passed over);
// on an error, the message names the line.
bool parseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// Plays the script as a person at the keyboard who waits for the program:
// each time the program finds the keyboard empty, lines are carried out up to
// and including the next type, key, mouse or wait line; clock and shot lines
// are carried out on the way. A read with no line left stops the run (status 2);
// a shot that cannot be written stops it with status 74.
class ScriptPlayer : public MachineHost {
 public:
  static constexpr std::int32_t kStartTime = 12 * 360000;  // 12:00:00.00
  static constexpr std::int32_t kDayLength = 24 * 360000;

  ScriptPlayer(std::vector<ScriptLine> lines, std::filesystem::path shotsDirectory);

  void keyboardStarved(Machine& machine) override;
  std::int32_t timeOfDayCentiseconds() override { return timeOfDay_; }
  // Counted, for the snapshots' state line; a script run makes no sound.
  void bell() override { ++bells_; }

  std::size_t linesCarriedOut() const { return next_; }
  int bellsSounded() const { return bells_; }

 private:
  std::vector<ScriptLine> lines_;
  std::filesystem::path shotsDirectory_;
  std::size_t next_ = 0;
  std::int32_t timeOfDay_ = kStartTime;
  int bells_ = 0;
};

// Runs the program under the script; returns the process exit status.
int runScriptHost(const HostOptions& options);

}  // namespace paceward
