#include "platform/FolderEntries.h"

#include <cerrno>
#include <string_view>

namespace paceward {

int eachFolderEntry(DIR* folder, const std::function<void(const dirent&)>& take) {
  for (;;) {
    // readdir says nothing of its end but by leaving errno as it was.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      const int failure = errno;
      ::closedir(folder);
      return failure;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") take(*entry);
  }
}

}  // namespace paceward
