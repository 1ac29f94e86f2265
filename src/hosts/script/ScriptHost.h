#pragma once
// The headless host: keyboard, mouse and clock from a script; snapshots out.

#include <string>
#include <variant>
#include <vector>

#include "hosts/HostOptions.h"
#include "platform/Machine.h"

namespace paceward {

struct ScriptLine {
  enum class Kind { Type, Key, Mouse, Wait, Clock, Shot };
  Kind kind = Kind::Type;
  int lineNumber = 0;
  std::vector<KeyPress> keys;           // Type, Key
  int x = 0, y = 0, buttons = 0;        // Mouse
  std::int64_t centiseconds = 0;        // Wait: how long; Clock: the time of day
  std::string shotName;                 // Shot
};

// Parses a whole script; on an error, the message names the line.
bool parseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);

// Runs the program under the script; returns the process exit status.
int runScriptHost(const HostOptions& options);

}  // namespace paceward
