#pragma once
// Files named on the command line, opened to be read: only regular files,
// never a pipe or device that would block or never end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/Outcome.h"

namespace paceward::exchange {

// A file opened to be read. The opening never waits (a FIFO with nobody
// writing to it), and anything but a regular file is refused.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Done when open; otherwise a failure (66) saying why (no such file, a
  // directory, a device or FIFO, ...), in words that do not repeat `path`.
  Outcome<void> open(const std::string& path);
  std::uint64_t size() const { return size_; }
  int descriptor() const { return fd_; }
  // Hands the descriptor over to whoever closes it.
  int release();

  // Reads from `offset` on, at most `most` bytes (fewer at the end). False
  // when a read fails, with errno saying why.
  bool read(std::uint64_t offset, std::size_t most, std::string& bytes) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// True when the path leads to a directory, through symbolic links.
bool isDirectory(const std::string& path);

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a folder itself, not a link to one
  bool isFile = false;    // a regular file, or a link to one
};

// The folder's entries but "." and "..", in the order the host gives them.
// False when the folder cannot be read, with errno saying why; the entries
// read before a failure are kept.
bool readFolder(const std::string& folder, std::vector<FolderEntry>& entries);

}  // namespace paceward::exchange
