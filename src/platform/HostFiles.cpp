// Host file calls: their failures as the PC's error codes, syncs and whole reads.
#include "platform/HostFiles.h"

#include <cerrno>

#include "platform/BasicError.h"
#include "platform/FileSystem.h"

namespace paceward {

// How host failures read as the PC's error codes:
//
//   ENOENT                                   53 file not found
//   ENOTDIR                                  76 path not found
//   ENAMETOOLONG, EILSEQ, EINVAL             64 bad file name
//   EIO, ENODEV, ENXIO, ENOMEDIUM, ESTALE,   71 disk not ready (the medium or
//   ENOTCONN                                    the share has gone away)
//   ENOSPC, EDQUOT, EFBIG                    61 disk full
//   EACCES, EPERM, EROFS, ETXTBSY            70 permission denied
//   EISDIR, ELOOP                            75 path/file access error (a
//                                               directory or a symbolic link)
//   EMFILE, ENFILE                           67 too many files
//   EEXIST                                   58 file already exists
//   EBADF                                    52 bad file number
//   anything else                            57 device I/O error
int errorCodeForErrno(int hostErrno) {
  switch (hostErrno) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return kBadFileName;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN: return kDiskNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case EISDIR:
    case ELOOP: return kPathFileAccessError;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EEXIST: return kFileAlreadyExists;
    case EBADF: return kBadFileNumber;
    default: return kDeviceIOError;
  }
}

namespace hostfiles {

[[noreturn]] void raiseErrno(int hostErrno) { raiseError(errorCodeForErrno(hostErrno)); }

bool syncDescriptor(SystemCalls& calls, int fd) {
  return retryingInterrupts([&calls, fd] { return calls.fsync(fd); }) == 0;
}

// Reads size bytes from offset on; false when they cannot all be read, with
// errno saying why (EIO for a file that ends before them).
bool readAt(SystemCalls& calls, int fd, off_t offset, std::size_t size, std::string& bytes) {
  bytes.assign(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t part = retryingInterrupts([&] {
      return calls.pread(fd, bytes.data() + got, size - got, offset + static_cast<off_t>(got));
    });
    if (part == 0) errno = EIO;
    if (part <= 0) return false;
    got += static_cast<std::size_t>(part);
  }
  return true;
}

}  // namespace hostfiles
}  // namespace paceward
