#pragma once
// The command line both hosts share.

#include <optional>
#include <string>
#include <vector>

#include "exchange/Outcome.h"
#include "hosts/common/StartingYear.h"
#include "platform/Machine.h"

namespace CLI {
class App;
}

namespace paceward {

struct HostOptions {
  std::optional<std::string> scriptPath;  // --script FILE ("-" for standard input)
  std::string shotsDirectory = ".";       // --shots DIR
  Adapter adapter = Adapter::Ega;         // --adapter ega|cga|mda
  bool mousePresent = true;               // --no-mouse clears it
  bool soundOn = true;                    // --no-sound clears it (the bell)
  bool fullscreen = false;                // --fullscreen (window only)
  // YEARFILE: 87.DAT or a path to one; the program starts in its folder with
  // that year loaded (startingYearOf checks it first).
  std::optional<std::string> yearFile;
  std::optional<StartingYear> startingYear;  // what it names, once checked
  bool showHelp = false;
  bool showVersion = false;
};

// The window's and the script host's options, on the command line's parser.
void addHostOptions(CLI::App& app, HostOptions& options);

// Parses the arguments after the program name when they hold no subcommand;
// a usage failure (64) with the parser's message otherwise.
exchange::Outcome<HostOptions> parseHostOptions(const std::vector<std::string>& arguments);

}  // namespace paceward
