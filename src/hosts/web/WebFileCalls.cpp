// The page's file calls: files in memory, each sync stored in the browser's IndexedDB.

#include "hosts/web/WebFileCalls.h"

#include <emscripten.h>

#include <cerrno>

namespace paceward {

// clang-format off
// The program waits for the store: the page's event loop runs meanwhile, and
// the picture stays as the program last showed it.
EM_ASYNC_JS(int, pageStoreFolder, (), {
  return (await PacewardPage.storeFolder()) ? 1 : 0;
});
// clang-format on

// Not emscripten's own fsync: that stores the folder too, but without the
// page's care for time stamps, and a failure there does not come back as one.
int WebFileCalls::fsync(int) {
  if (pageStoreFolder() != 0) return 0;
  errno = EIO;
  return -1;
}

}  // namespace paceward
