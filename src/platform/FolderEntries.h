#pragma once
// Reading a folder's entries from the host, for the file services and for
// the import's walk of folders alike.

#include <dirent.h>

#include <cerrno>
#include <string_view>

namespace paceward {

// Gives each entry of an open folder but "." and ".." to `take`, in the
// order the file system returns them, then closes the folder: 0, or the
// errno of the read that failed. `take` may look at the entry through the
// folder, which is still open. A template, not a std::function: the page's
// list of functions that can wait follows a direct call exactly.
template <typename Take>
int eachFolderEntry(DIR* folder, Take take) {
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
