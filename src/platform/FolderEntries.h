#pragma once
// Reading a folder's entries from the host, for the file services and for
// the import's walk of folders alike.

#include <dirent.h>

#include <functional>

namespace paceward {

// Gives each entry of an open folder but "." and ".." to `take`, in the
// order the file system returns them, then closes the folder: 0, or the
// errno of the read that failed. `take` may look at the entry through the
// folder, which is still open.
int eachFolderEntry(DIR* folder, const std::function<void(const dirent&)>& take);

}  // namespace paceward
