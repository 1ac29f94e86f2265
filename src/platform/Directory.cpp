// The current directory: opening it, its entries, and the listing of a DOS pattern.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/BasicError.h"
#include "platform/FileSystem.h"
#include "platform/FolderEntries.h"
#include "platform/HostFiles.h"
#include "platform/PathText.h"

namespace paceward {

namespace hostfiles {

Descriptor openDirectory(SystemCalls& calls, const std::string& directory) {
  const int fd = retryingInterrupts(
      [&] { return calls.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) raiseError(kDiskNotReady);
    raiseErrno(errno);
  }
  Descriptor descriptor(fd);
  struct stat status {};
  if (calls.fstat(fd, &status) != 0) raiseErrno(errno);
  // A removed directory can still be open (as the process's current
  // directory, say) but has no links left and takes no new files.
  if (status.st_nlink == 0) raiseError(kDiskNotReady);
  return descriptor;
}

std::vector<HostEntry> readEntries(int directoryFd) {
  int scanFd = ::dup(directoryFd);
  if (scanFd < 0) raiseErrno(errno);
  DIR* scan = ::fdopendir(scanFd);
  if (scan == nullptr) {
    const int failure = errno;
    ::close(scanFd);
    raiseErrno(failure);
  }
  ::rewinddir(scan);
  std::vector<HostEntry> entries;
  const int failure = eachFolderEntry(scan, [&](const dirent& entry) {
    entries.push_back({entry.d_name, entry.d_type});
  });
  if (failure != 0) raiseErrno(failure);
  return entries;
}

std::optional<std::string> findEntry(int directoryFd, std::string_view dosName) {
  std::optional<std::string> found;
  for (const HostEntry& entry : readEntries(directoryFd)) {
    if (entry.name == dosName) return entry.name;
    // The first loose match is only remembered, as an exact one may follow: with 85.dat before
    // 85.DAT, asking for 85.DAT gives the second.
    if (!found && equalIgnoringCase(entry.name, dosName)) found = entry.name;
  }
  return found;
}

std::string absoluteDirectoryText(const std::string& directory) {
  const std::optional<std::string> absolute = absolutePath(directory);
  if (!absolute) raiseError(kDiskNotReady);
  std::string text = lexicallyNormal(*absolute);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace hostfiles

using namespace hostfiles;

FileSystem::FileSystem() : directory_(".") {}

FileSystem::FileSystem(std::string directory) : directory_(std::move(directory)) {}

DirectoryListing FileSystem::list(std::string_view pattern) {
  Descriptor directory = openDirectory(*layer_->calls, directory_);
  DirectoryListing listing;
  listing.directoryLine = absoluteDirectoryText(directory_);
  for (const HostEntry& entry : readEntries(directory.get())) {
    // Names the PC could not have (hidden dot files) are not shown.
    if (entry.name.front() == '.') continue;
    if (!matchesDosPattern(pattern, entry.name)) continue;
    bool isDirectory = entry.type == DT_DIR;
    // Some file systems give no type with the entry, so it is looked up; if that fails, the entry
    // is listed as a file. A link to a directory is not followed and counts as a file too.
    if (entry.type == DT_UNKNOWN) {
      struct stat status {};
      isDirectory =
          ::fstatat(directory.get(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(status.st_mode);
    }
    listing.entries.push_back({entry.name, isDirectory});
  }
  struct statvfs space {};
  if (::fstatvfs(directory.get(), &space) != 0) raiseErrno(errno);
  // Widened before multiplying, so large disks do not overflow: 1000 free blocks of 4096 give
  // 4096000 bytes.
  listing.freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
  return listing;
}

}  // namespace paceward
