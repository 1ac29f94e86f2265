// paceward in a web page: the same program, its keys, pointer and picture
// through the page, its current directory a folder kept in the browser.

#include <emscripten.h>

#include <memory>

#include "exchange/Export.h"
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
EM_JS(void, pageTakeExport, (const char* csv, int length, const char* messages), {
  PacewardPage.takeExport(HEAPU8.slice(csv, csv + length), UTF8ToString(messages));
});
// clang-format on

// The CSV export of every year file of the folder, for the page's "Download
// all". The page calls it itself, also while the program waits for a key or
// after it ended: it only reads the year files.
extern "C" EMSCRIPTEN_KEEPALIVE int pacewardExportCsv() {
  const auto outcome = paceward::exchange::exportYearFiles(".", {});
  pageTakeExport(outcome.csv.data(), static_cast<int>(outcome.csv.size()),
                 outcome.messages.c_str());
  return outcome.status;
}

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
