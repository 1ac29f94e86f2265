// paceward: a window for people, or --script for tests, demos and screenshots.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/common/Complaint.h"
#include "hosts/common/HostOptions.h"
#include "hosts/script/ScriptHost.h"
#include "hosts/window/WindowHost.h"

int main(int argc, char** argv) {
  // A write past a file-size limit must come back as an error the program can
  // report (and roll back), not kill it half-way through a line.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  auto options = paceward::parseHostOptions(arguments, error);
  if (!options) {
    paceward::complain(error);
    std::fputs(paceward::hostUsage().c_str(), stderr);
    return 64;
  }
  if (options->showHelp) {
    std::fputs(paceward::hostUsage().c_str(), stdout);
    return 0;
  }
  if (options->showVersion) {
    std::printf("paceward %s\n", PACEWARD_VERSION);
    return 0;
  }
  if (options->scriptPath) return paceward::runScriptHost(*options);
  return paceward::runWindowHost(*options);
}
