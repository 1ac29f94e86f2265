// paceward in a web page: the same program, its keys, pointer and picture
// through the page, its current directory a folder kept in the browser.

#include <emscripten.h>

#include <memory>

#include "hosts/common/HostOptions.h"
#include "hosts/common/HostedProgram.h"
#include "hosts/web/WebFileCalls.h"
#include "hosts/web/WebMachineHost.h"

// clang-format off
// The page's address picks the adapter (?adapter=cga) and can leave the
// mouse driver out (?mouse=no), as the command line does for the other hosts.
EM_JS(int, pageAdapter, (), { return PacewardPage.adapter(); });
EM_JS(int, pageMousePresent, (), { return PacewardPage.mousePresent() ? 1 : 0; });
EM_JS(void, pageProgramEnded, (int status), { PacewardPage.programEnded(status); });
// clang-format on

int main() {
  using namespace paceward;
  static constexpr Adapter kAdapters[] = {Adapter::Ega, Adapter::Cga, Adapter::Mda};
  HostOptions options;
  options.adapter = kAdapters[pageAdapter()];
  options.mousePresent = pageMousePresent() != 0;
  WebMachineHost host;
  const int status = runHostedProgram(options, host, std::make_shared<WebFileCalls>());
  pageProgramEnded(status);
  return status;
}
