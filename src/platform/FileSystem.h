#pragma once
// The DOS file services the program uses, on the host's current directory.
// Host failures come back as the PC's numbered error codes (BasicError).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paceward {

enum class OpenMode { Input, Append };

// An open file. Input files are read byte by byte; append files take whole
// lines, each on disk (written, flushed and synced) when appendBytes returns.
class DosFile {
 public:
  DosFile(int descriptor, OpenMode mode, std::string name);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  OpenMode mode() const { return mode_; }
  const std::string& name() const { return name_; }

  // Input: true when no unread byte is left.
  bool atEnd();
  // Input: the next byte without taking it; -1 at the end.
  int peekByte();
  // Input: takes the next byte; -1 at the end.
  int readByte();
  // Append: writes the bytes as one piece at the end of the file and syncs it.
  // A write that fails leaves the file as it was before and raises the code.
  void appendBytes(std::string_view bytes);
  // Append: true when the file's last line holds more than blanks and has no
  // line end yet, so that a line appended there would run into it.
  bool endsInsideLine();
  void close();

 private:
  // Raises 52 once the file is closed, 54 when it was opened the other way.
  void requireOpenFor(OpenMode mode) const;
  void fill();
  int descriptor_ = -1;
  OpenMode mode_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  bool endReached_ = false;
};

struct DirectoryEntry {
  std::string name;  // as the host spells it
  bool isDirectory = false;
};

struct DirectoryListing {
  std::string directoryLine;  // e.g. "C:\RUNS" or, without drive letters, the path
  std::vector<DirectoryEntry> entries;
  std::uint64_t freeBytes = 0;
};

class FileSystem {
 public:
  FileSystem();  // the process's current directory
  explicit FileSystem(std::filesystem::path directory);

  const std::filesystem::path& directory() const { return directory_; }
  void setDirectory(std::filesystem::path directory) { directory_ = std::move(directory); }

  // Opens a file of the current directory by its DOS name, matched without
  // regard to case. Raises 64 for a name that is not a plain DOS file name
  // (no path, drive or device), 53 for a missing input file, 71 when the
  // directory or its medium is gone, and the other codes as they arise.
  std::unique_ptr<DosFile> open(std::string_view dosName, OpenMode mode);

  // Entries matching a DOS pattern such as "*.DAT", without regard to case.
  DirectoryListing list(std::string_view pattern);

 private:
  std::filesystem::path directory_;
};

// True when the text is a name a DOS file can have in the current directory.
bool isValidDosFileName(std::string_view name);

// The PC error code for a host errno value.
int errorCodeForErrno(int hostErrno);

}  // namespace paceward
