// paceward: a window for people, or --script for tests, demos and
// screenshots; `paceward import` and `paceward export` for runs in and out.

#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/common/CommandLine.h"
#include "hosts/common/StartingYear.h"
#include "hosts/script/ScriptHost.h"
#include "hosts/window/WindowHost.h"
#include "platform/ExitStatus.h"

int main(int argc, char** argv) {
  // A write past a file-size limit must come back as an error the program can
  // report (and roll back), not kill it half-way through a line.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const paceward::CommandLine command = paceward::parseCommandLine(arguments);
  if (command.exitStatus) {
    std::fputs(command.standardOutput.c_str(), stdout);
    std::fputs(command.standardError.c_str(), stderr);
    return *command.exitStatus;
  }
  if (command.command != paceward::CommandLine::Command::Program) {
    return paceward::runExchangeCommand(command, stdout, stderr);
  }
  paceward::HostOptions options = command.host;
  if (options.showVersion) {
    std::printf("paceward %s\n", PACEWARD_VERSION);
    return paceward::kExitOk;
  }
  if (options.yearFile) {
    // Checked before any window opens, so that a wrong file is said at once.
    auto starting = paceward::startingYearOf(*options.yearFile);
    if (const auto* message = std::get_if<std::string>(&starting)) {
      std::fputs(message->c_str(), stderr);
      return paceward::kExitNoInput;
    }
    options.startingYear = std::get<paceward::StartingYear>(std::move(starting));
  }
  if (options.scriptPath) return paceward::runScriptHost(options);
  return paceward::runWindowHost(options);
}
