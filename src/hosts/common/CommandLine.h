#pragma once
// The command line: the program (window or script) and its subcommands
// import and export.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "exchange/Import.h"
#include "hosts/common/HostOptions.h"

namespace paceward {

struct CommandLine {
  enum class Command { Program, Import, Export };
  Command command = Command::Program;
  HostOptions host;                      // the program's options
  exchange::ImportOptions import;        // import's
  std::vector<std::string> importFiles;  // import's FILE...
  std::string exportDirectory = ".";     // export's --dir
  std::vector<std::string> exportFiles;  // export's YEARFILE...
  std::optional<std::string> exportOutput;
  // Set when parsing ends the run: 0 after --help, 64 for a usage error, with
  // what to print.
  std::optional<int> exitStatus;
  std::string standardOutput;
  std::string standardError;
};

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Runs import or export, printing to the streams; the exit status.
int runExchangeCommand(const CommandLine& command, std::FILE* out, std::FILE* err);

}  // namespace paceward
