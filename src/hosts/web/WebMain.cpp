// paceward in a web page: the same program, its keys, pointer and picture
// through the page, its current directory a folder kept in the browser.

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "hosts/web/WebMachineHost.h"
#include "shell/ProgramState.h"

// clang-format off
// The page's address picks the adapter (?adapter=cga) and can leave the
// mouse driver out (?mouse=no), as the command line does for the other hosts.
EM_JS(int, pageAdapter, (), { return PacewardPage.adapter(); });
EM_JS(int, pageMousePresent, (), { return PacewardPage.mousePresent() ? 1 : 0; });
EM_JS(void, pageProgramEnded, (int status), { PacewardPage.programEnded(status); });
// clang-format on

int main() {
  using namespace paceward;
  WebMachineHost host;
  auto machine = std::make_unique<Machine>();
  static constexpr Adapter kAdapters[] = {Adapter::Ega, Adapter::Cga, Adapter::Mda};
  machine->adapter = kAdapters[pageAdapter()];
  machine->mouse.installed = pageMousePresent() != 0;
  machine->host = &host;
  int status = 0;
  try {
    auto state = std::make_unique<ProgramState>(*machine);
    status = runProgram(*state);
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) std::fprintf(stderr, "paceward: %s\n", stop.message.c_str());
    status = stop.exitStatus;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "paceward: %s\n", failure.what());
    status = 70;
  }
  // Whatever the program wrote last is kept before the page says it ended.
  host.settle(*machine);
  pageProgramEnded(status);
  return status;
}
