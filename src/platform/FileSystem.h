#pragma once
// The DOS file services the program uses, on the host's current directory.
// Host failures come back as the PC's numbered error codes (BasicError).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SystemCalls.h"

namespace paceward {

namespace hostfiles {
class FileLock;
}

enum class OpenMode { Input, Append };

// An append whose failure could not be undone: the bytes it tried to write,
// and where the file ended before them. The next append to that file looks at
// what is there before it writes anything.
struct UnsettledAppend {
  dev_t device = 0;
  ino_t inode = 0;
  off_t endBefore = 0;
  std::string bytes;
};

// What every file of one FileSystem shares: the system calls it goes through
// and the appends still to be settled, which outlive the file that made them
// (a retry opens the year file again by its name).
struct FileLayer {
  std::shared_ptr<SystemCalls> calls = std::make_shared<SystemCalls>();
  std::vector<UnsettledAppend> unsettled;
  // The files open for appending now, by device and inode: a line left whole
  // by a failed append is kept while the file is open again (for the retry).
  std::vector<std::pair<dev_t, ino_t>> openForAppending;
};

// An open file. Input files are read byte by byte; append files take whole
// lines, each on disk (written, flushed and synced) when appendLine returns.
class DosFile {
 public:
  // An append file opened in `directory` is appended to only while it still
  // has its name there.
  DosFile(std::shared_ptr<FileLayer> layer, int descriptor, OpenMode mode, std::string name,
          std::string directory = {});
  // A descriptor of the host's own, read and written without test faults.
  DosFile(int descriptor, OpenMode mode, std::string name);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  OpenMode mode() const { return mode_; }
  const std::string& name() const { return name_; }

  // Input, or an append file that holds its lock (holdLock): the reads
  // below, from the file's start on.
  // True when no unread byte is left.
  bool atEnd();
  // Input: the next byte without taking it; -1 at the end.
  int peekByte();
  // Input: takes the next byte; -1 at the end.
  int readByte();
  // Input: how many bytes have been taken so far, and going back (or on) to
  // such a place, so that a read that failed half way can start again.
  std::uint64_t offset() const { return bufferStart_ + position_; }
  void seek(std::uint64_t offset);

  // Append: one line (with its line end) at the end of the file, synced. A
  // last line without its line end is ended first, so the new line never runs
  // into it. Other copies of the program appending to the same file wait
  // meanwhile, so that check and append see the file as it is; a copy that
  // holds the file longer than kLockWait is the drive not ready (71).
  void appendLine(std::string_view line);
  // Append: the bytes as they are, as one piece at the end of the file, synced.
  // A write that fails leaves the file as it was before and raises the code.
  void appendBytes(std::string_view bytes);
  // Append: takes the file's lock and keeps it until the file is closed, so
  // that what is read of it here and what is appended after are one step for
  // other copies of the program: none appends or reads in between. Waits as
  // an append does (kLockWait, then 71).
  void holdLock();
  // Append: true when the file's last line holds more than blanks (and the DOS
  // end-of-file mark, Ctrl+Z) and has no line end yet, so that a line appended
  // there would run into it.
  bool endsInsideLine();
  void close();
  // Append: this file was made by its opening. Should its first append fail
  // and leave it empty (a full disk), it is removed again, so that a year
  // that never got its first run leaves no empty file behind.
  void madeByOpening() { madeEmpty_ = true; }

 private:
  // Raises 52 once the file is closed, 54 when it was opened the other way.
  void requireOpenFor(OpenMode mode) const;
  // Raises 52 once the file is closed, 54 for an append file without its lock held.
  void requireReadable() const;
  void fill();
  void append(std::string_view bytes, bool endLastLineFirst);
  void appendNow(std::string_view bytes, bool endLastLineFirst);
  bool endsInsideLineAt(off_t size);
  // True when the name in the directory still leads to this very file.
  bool stillUnderItsName(const struct stat& status);
  // What an earlier failed append left past its old end: true when it is the
  // very bytes now to be written, kept and synced; a fragment is cut off.
  bool settleEarlierAppend(const struct stat& status, std::string_view line, off_t& size);
  std::optional<std::string> leftByEarlierAppend(const UnsettledAppend& earlier, off_t size);
  void settleAtClose(bool openElsewhere);
  // Removes the file made for the first append that failed, when it is still
  // empty and still under its name (at the close again, once what a failed
  // cut-back left is settled).
  void removeMadeFile();
  // Cuts the file back to that size and syncs it; raises what fails.
  void cutBackTo(off_t endBefore);
  // Cuts the file back to its old end after a failed write, or remembers what
  // is left when even that fails; raises the failure either way.
  [[noreturn]] void undoAppend(const struct stat& status, off_t endBefore, std::string_view bytes,
                               int failure);
  std::shared_ptr<FileLayer> layer_;
  std::optional<std::pair<dev_t, ino_t>> identity_;  // of an append file
  int descriptor_ = -1;
  OpenMode mode_;
  std::string name_;
  std::string directory_;                      // of an append file; empty: not checked
  std::unique_ptr<hostfiles::FileLock> held_;  // holdLock's, until close
  std::vector<char> buffer_;
  std::size_t position_ = 0;       // next byte of buffer_
  std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  bool endReached_ = false;
  bool madeEmpty_ = false;          // made by the opening, nothing appended yet
  bool firstAppendFailed_ = false;  // and its first append failed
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
  explicit FileSystem(std::string directory);

  const std::string& directory() const { return directory_; }
  void setDirectory(std::string directory) { directory_ = std::move(directory); }

  // Opens a file of the current directory by its DOS name, matched without
  // regard to case. Raises 64 for a name that is not a plain DOS file name
  // (no path, drive or device), 53 for a missing input file, 71 when the
  // directory or its medium is gone, 54 for a file to append to that may be
  // written but not read, and the other codes as they arise. Failures of a
  // file once open are never 64 or 53.
  std::unique_ptr<DosFile> open(std::string_view dosName, OpenMode mode);

  // Entries matching a DOS pattern such as "*.DAT", without regard to case.
  DirectoryListing list(std::string_view pattern);

  // Every file of this file system, open or still to be opened, makes its
  // system calls through these.
  void setSystemCalls(std::shared_ptr<SystemCalls> calls) { layer_->calls = std::move(calls); }

 private:
  std::string directory_;
  std::shared_ptr<FileLayer> layer_ = std::make_shared<FileLayer>();
};

// True when the text is a name a DOS file can have in the current directory.
bool isValidDosFileName(std::string_view name);

// The PC error code for a host errno value.
int errorCodeForErrno(int hostErrno);

}  // namespace paceward
