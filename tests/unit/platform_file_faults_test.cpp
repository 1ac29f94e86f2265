// The file layer when its system calls fail, and when several copies of the
// program append to one year file at once.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ErrorCode.h"
#include "FaultyCalls.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"
#include "platform/LockWait.h"

namespace paceward {
namespace {

namespace fs = std::filesystem;
using testing::Call;
using testing::errorCodeOf;
using testing::Fault;
using testing::FaultyCalls;

constexpr const char* kBefore = "T, 3  15 87 5.2  40  30 \r\n";
constexpr const char* kLine = "R, 10  4 87 6.2  38  12 \r\n";

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paceward-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  void writeFile(const std::string& bytes) {
    std::ofstream(directory_ / "87.DAT", std::ios::binary) << bytes;
  }
  std::string fileBytes() const {
    std::ifstream in(directory_ / "87.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path directory_;
};

// Faults that fail one append (writes and the fsync as given), and the next
// `truncates` cut-backs failing too.
std::shared_ptr<FaultyCalls> appendFailingWith(std::vector<Fault> writes, Fault fsync,
                                               int truncates) {
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [writes, fsync, truncates](Call call, int) mutable -> std::optional<Fault> {
    if (call == Call::Write && !writes.empty()) {
      const Fault fault = writes.front();
      writes.erase(writes.begin());
      return fault;
    }
    if (call == Call::Fsync && fsync.error != 0) return std::exchange(fsync, Fault{});
    if (call == Call::Ftruncate && truncates > 0) {
      --truncates;
      return Fault{EIO};
    }
    return std::nullopt;
  };
  return faulty;
}

// The cut-back after a failed write fails as well. What is left is settled
// by the next append (the retry, through a fresh opening by name): a whole
// copy of the line is kept rather than written twice, a fragment is cut, and
// while it cannot be cut nothing is written after it.
TEST_F(FileFaultsTest, ARetryAfterAFailedCutBackWritesTheLineOnce) {
  const std::string fragment = std::string(kLine).substr(0, 13);
  const struct {
    const char* what;
    std::vector<Fault> writes;
    Fault fsync;
    int failedTruncates;       // the cut-backs that fail, at the close and the retry too
    std::string afterFailure;  // the file right after the failed append
    int retryCode;             // what the first retry raises (0: it writes)
  } cases[] = {
      {"the line is written but not synced", {}, Fault{EIO}, 1, kLine, 0},
      {"a short write, then a full disk", {Fault{0, true}, Fault{ENOSPC}}, {}, 1, fragment, 0},
      {"a fragment that cannot be cut at the close or the retry either",
       {Fault{0, true}, Fault{EIO}},
       {},
       3,
       fragment,
       kDiskNotReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(kBefore);
    FileSystem files(directory_);
    auto faulty = appendFailingWith(c.writes, c.fsync, c.failedTruncates);
    files.setSystemCalls(faulty);
    auto file = files.open("87.DAT", OpenMode::Append);
    EXPECT_NE(errorCodeOf([&] { file->appendLine(kLine); }), 0);
    EXPECT_EQ(fileBytes(), kBefore + c.afterFailure);

    auto retry = files.open("87.DAT", OpenMode::Append);
    file.reset();
    const int writesBefore =
        static_cast<int>(std::count(faulty->made.begin(), faulty->made.end(), Call::Write));
    EXPECT_EQ(errorCodeOf([&] { retry->appendLine(kLine); }), c.retryCode);
    if (c.retryCode != 0) {
      EXPECT_EQ(fileBytes(), kBefore + c.afterFailure);
      EXPECT_EQ(std::count(faulty->made.begin(), faulty->made.end(), Call::Write), writesBefore);
      retry = files.open("87.DAT", OpenMode::Append);
      EXPECT_EQ(errorCodeOf([&] { retry->appendLine(kLine); }), 0);
    }
    EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine);
    if (c.afterFailure == kLine) {
      EXPECT_EQ(std::count(faulty->made.begin(), faulty->made.end(), Call::Write), writesBefore);
    }
    // Settled: later lines go on as usual.
    retry->appendLine(kBefore);
    EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine + kBefore);
  }
}

// No retry comes (the program ends after the screen): what the failed append
// left, a fragment or a line the runner was told had failed, is cut when the
// file is closed, if it can be by then. A whole line stays while the file is
// open again for the retry.
TEST_F(FileFaultsTest, WhatAFailedAppendLeftIsCutAtTheLastClose) {
  const struct {
    const char* what;
    std::vector<Fault> writes;
    Fault fsync;
  } cases[] = {
      {"a fragment", {Fault{0, true}, Fault{ENOSPC}}, {}},
      {"a whole line, not synced", {}, Fault{ENOSPC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(kBefore);
    FileSystem files(directory_);
    files.setSystemCalls(appendFailingWith(c.writes, c.fsync, 1));
    auto file = files.open("87.DAT", OpenMode::Append);
    EXPECT_EQ(errorCodeOf([&] { file->appendLine(kLine); }), kDiskFull);
    EXPECT_NE(fileBytes(), kBefore);
    file.reset();
    EXPECT_EQ(fileBytes(), kBefore);
  }
  writeFile(kBefore);
  FileSystem files(directory_);
  files.setSystemCalls(appendFailingWith({}, Fault{EIO}, 1));
  auto file = files.open("87.DAT", OpenMode::Append);
  EXPECT_EQ(errorCodeOf([&] { file->appendLine(kLine); }), kDiskNotReady);
  auto retry = files.open("87.DAT", OpenMode::Append);
  file.reset();
  EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine);
  retry->appendLine(kLine);
  EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine);
}

// Another copy of the program must not append between the look at how the
// last line ends and the write: at every system call of an append, the file
// is locked against it.
TEST_F(FileFaultsTest, TheFileIsLockedFromTheLineEndCheckToTheSync) {
  writeFile("T, 3  15 87 5.2  40  30");
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  files.setSystemCalls(faulty);
  auto file = files.open("87.DAT", OpenMode::Append);
  std::vector<std::string> unlocked;
  bool appending = false;
  faulty->watch = [&](Call call, int) {
    if (!appending || call == Call::Flock) return;
    const int other = ::open((directory_ / "87.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    if (::flock(other, LOCK_EX | LOCK_NB) == 0) unlocked.push_back(testing::callName(call));
    ::close(other);
  };
  appending = true;
  file->appendLine(kLine);
  appending = false;
  EXPECT_TRUE(unlocked.empty()) << "unlocked at " << ::testing::PrintToString(unlocked);
  for (Call call : {Call::Pread, Call::Write, Call::Fsync}) {
    EXPECT_NE(std::find(faulty->made.begin(), faulty->made.end(), call), faulty->made.end())
        << testing::callName(call);
  }
  EXPECT_EQ(fileBytes(), std::string("T, 3  15 87 5.2  40  30\r\n") + kLine);
}

// An import holds the file from its look at the lines there to the sync of
// its own: no other copy can read or append in between, and the lock goes
// with the close.
TEST_F(FileFaultsTest, AHeldLockKeepsOtherCopiesOutFromTheReadToTheAppend) {
  writeFile(kBefore);
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  files.setSystemCalls(faulty);
  auto file = files.open("87.DAT", OpenMode::Append);
  const auto otherCopyGetsIn = [&](int operation) {
    const int other = ::open((directory_ / "87.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    const bool in = ::flock(other, operation | LOCK_NB) == 0;
    ::close(other);
    return in;
  };
  std::vector<std::string> unlocked;
  bool holding = false;
  faulty->watch = [&](Call call, int) {
    if (holding && (otherCopyGetsIn(LOCK_SH) || otherCopyGetsIn(LOCK_EX)))
      unlocked.push_back(testing::callName(call));
  };
  // Without the lock held an append file cannot be read.
  EXPECT_EQ(errorCodeOf([&] { file->readByte(); }), 54);
  file->holdLock();
  holding = true;
  std::string read;
  for (int byte; (byte = file->readByte()) >= 0;) read += static_cast<char>(byte);
  EXPECT_EQ(read, kBefore);
  file->appendLine(std::string(kLine) + kLine);
  holding = false;
  EXPECT_TRUE(unlocked.empty()) << "unlocked at " << ::testing::PrintToString(unlocked);
  EXPECT_FALSE(otherCopyGetsIn(LOCK_SH));
  file->close();
  EXPECT_TRUE(otherCopyGetsIn(LOCK_EX));
  EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine + kLine);
}

// The calls that record each write's place in the file and its bytes.
class RecordingCalls : public FaultyCalls {
 public:
  struct Piece {
    off_t at;
    std::string bytes;
  };
  std::vector<Piece> writes;
  ssize_t write(int fd, const void* buffer, std::size_t count) override {
    struct stat status {};
    ::fstat(fd, &status);
    writes.push_back({status.st_size, std::string(static_cast<const char*>(buffer), count)});
    return FaultyCalls::write(fd, buffer, count);
  }
};

// A kill can cut a write where a page of the file ends. Many lines in one
// append are written so that every write ends at a line end, and one that
// runs over a page's end holds a single line: a kill leaves whole lines but
// for such a line, as for any single line.
TEST_F(FileFaultsTest, ManyLinesInOneAppendAreCutOnlyAtLineEndsWhereAPageEnds) {
  std::string before;
  while (before.size() < 4000) before += kBefore;
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += i % 3 == 0 ? kLine : kBefore;
  for (const std::string& start : {before, std::string()}) {
    SCOPED_TRACE(start.empty() ? "an empty file" : "a file of 4,004 bytes");
    writeFile(start);
    FileSystem files(directory_);
    auto recording = std::make_shared<RecordingCalls>();
    files.setSystemCalls(recording);
    auto file = files.open("87.DAT", OpenMode::Append);
    file->appendLine(lines);
    file->close();
    EXPECT_EQ(fileBytes(), start + lines);
    ASSERT_GE(recording->writes.size(), 3u);
    std::size_t total = 0;
    for (const RecordingCalls::Piece& piece : recording->writes) {
      SCOPED_TRACE("the write at " + std::to_string(piece.at));
      ASSERT_FALSE(piece.bytes.empty());
      EXPECT_EQ(piece.bytes.back(), '\n');
      const bool withinAPage =
          piece.at / 4096 == (piece.at + static_cast<off_t>(piece.bytes.size()) - 1) / 4096;
      const bool oneLine = piece.bytes.find('\n') == piece.bytes.size() - 1;
      EXPECT_TRUE(withinAPage || oneLine);
      total += piece.bytes.size();
    }
    EXPECT_EQ(total, lines.size());
    // One sync for them all.
    EXPECT_EQ(std::count(recording->made.begin(), recording->made.end(), Call::Fsync), 1);
  }
}

// The look at how the last line ends cannot be read, or reads only in part:
// the run must not run into a last line without its line end. A read that
// fails is the drive's failure, and the retry ends the line first.
TEST_F(FileFaultsTest, ALastLineEndThatCannotBeReadIsNotTakenForOne) {
  const std::string unfinished = "T, 3  15 87 5.2  40  30";
  const struct {
    const char* what;
    Fault fault;
    int code;
  } cases[] = {
      {"a failing read", Fault{EIO}, kDiskNotReady},
      {"a short read", Fault{0, false, true}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(unfinished);
    FileSystem files(directory_);
    auto faulty = std::make_shared<FaultyCalls>();
    faulty->plan = [fault = std::optional<Fault>(c.fault)](Call call,
                                                           int) mutable -> std::optional<Fault> {
      if (call != Call::Pread || !fault) return std::nullopt;
      return std::exchange(fault, std::nullopt);
    };
    files.setSystemCalls(faulty);
    auto file = files.open("87.DAT", OpenMode::Append);
    EXPECT_EQ(errorCodeOf([&] { file->appendLine(kLine); }), c.code);
    if (c.code != 0) {
      EXPECT_EQ(fileBytes(), unfinished);
      file->appendLine(kLine);
    }
    EXPECT_EQ(fileBytes(), unfinished + "\r\n" + kLine);
  }
}

// A load reading while another copy appends must never see an append half
// done (a record cut at a page's end reads as another number, or as a
// corrupt file): every read of an input file holds it against appends.
TEST_F(FileFaultsTest, EveryReadOfALoadIsLockedAgainstAppends) {
  std::string year;
  for (int i = 0; i < 400; ++i) year += kBefore;
  writeFile(year);
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  files.setSystemCalls(faulty);
  auto file = files.open("87.DAT", OpenMode::Input);
  int reads = 0, unlocked = 0;
  faulty->watch = [&](Call call, int) {
    if (call != Call::Pread) return;
    ++reads;
    const int other = ::open((directory_ / "87.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    if (::flock(other, LOCK_EX | LOCK_NB) == 0) ++unlocked;
    ::close(other);
  };
  std::string read;
  while (!file->atEnd()) read.push_back(static_cast<char>(file->readByte()));
  EXPECT_EQ(read, year);
  EXPECT_GE(reads, 3);
  EXPECT_EQ(unlocked, 0);
}

// A write, a sync or a read of a file already open that fails with an errno
// an opening would take for a bad name (EINVAL) or a missing file is the
// drive's failure: never the code that asks for another name, which would
// send the run to another year. Nothing is left in the file; C's retry
// writes the line once.
TEST_F(FileFaultsTest, AFailureOfAnOpenFileIsTheDrivesNeverABadName) {
  const std::string unfinished = "T, 3  15 87 5.2  40  30";
  const struct {
    const char* what;
    Call call;
    std::string before;
  } cases[] = {
      {"the write", Call::Write, kBefore},
      {"the sync", Call::Fsync, kBefore},
      {"the look at the last line's end", Call::Pread, unfinished},
  };
  for (const auto& c : cases) {
    for (const int error : {EINVAL, ENOENT, ENAMETOOLONG}) {
      SCOPED_TRACE(std::string(c.what) + " failing with errno " + std::to_string(error));
      writeFile(c.before);
      FileSystem files(directory_);
      auto faulty = std::make_shared<FaultyCalls>();
      faulty->plan = [call = c.call, error, failed = false](Call made,
                                                            int) mutable -> std::optional<Fault> {
        if (made != call || failed) return std::nullopt;
        failed = true;
        return Fault{error};
      };
      files.setSystemCalls(faulty);
      auto file = files.open("87.DAT", OpenMode::Append);
      EXPECT_EQ(errorCodeOf([&] { file->appendLine(kLine); }), kDiskNotReady);
      EXPECT_EQ(fileBytes(), c.before);
      file = files.open("87.DAT", OpenMode::Append);
      file->appendLine(kLine);
      EXPECT_EQ(fileBytes(), c.before + (c.before == unfinished ? "\r\n" : "") + kLine);
    }
  }
  // A load's read the same.
  writeFile(kBefore);
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [](Call call, int) -> std::optional<Fault> {
    if (call == Call::Pread) return Fault{EINVAL};
    return std::nullopt;
  };
  files.setSystemCalls(faulty);
  auto file = files.open("87.DAT", OpenMode::Input);
  EXPECT_EQ(errorCodeOf([&] { file->readByte(); }), kDiskNotReady);
}

// A year file that may be written but not read (mode 200, as another user
// can leave it) cannot show how its last line ends: it is refused with 54
// before anything is written. One that may not be written is 70, as before.
TEST_F(FileFaultsTest, AYearFileThatCanOnlyBeWrittenIsRefusedBeforeAnythingIsWritten) {
  const std::string unfinished = "T, 3  15 87 5.2  40  30";
  const struct {
    const char* what;
    bool writable;
    int code;
  } cases[] = {
      {"written only", true, kBadFileMode},
      {"neither read nor written", false, kPermissionDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(unfinished);
    FileSystem files(directory_);
    auto faulty = std::make_shared<FaultyCalls>();
    // The file's permissions, played through the calls (the tests may run as
    // root, whom the file system lets read anything).
    faulty->plan = [&faulty, writable = c.writable](Call call, int) -> std::optional<Fault> {
      if (call != Call::Openat) return std::nullopt;
      if (writable && (faulty->openFlags & O_ACCMODE) == O_WRONLY) return std::nullopt;
      return Fault{EACCES};
    };
    files.setSystemCalls(faulty);
    EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Append); }), c.code);
    EXPECT_EQ(std::count(faulty->made.begin(), faulty->made.end(), Call::Write), 0);
    EXPECT_EQ(std::count(faulty->made.begin(), faulty->made.end(), Call::Ftruncate), 0);
    EXPECT_EQ(fileBytes(), unfinished);
  }
  // The same with the real permissions, where they hold for the tests.
  if (::geteuid() != 0) {
    writeFile(unfinished);
    fs::permissions(directory_ / "87.DAT", fs::perms::owner_write);
    FileSystem files(directory_);
    EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Append); }), kBadFileMode);
    fs::permissions(directory_ / "87.DAT", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fileBytes(), unfinished);
  }
}

// Another copy holds the year file and does not let go (it is stopped): an
// append or a read waits for it a few seconds at most, then the drive is not
// ready, with nothing written. A copy that lets go within the wait is waited for.
TEST_F(FileFaultsTest, AFileHeldElsewhereIsWaitedForAFewSecondsAtMost) {
  using std::chrono::steady_clock;
  writeFile(kBefore);
  const int holder = ::open((directory_ / "87.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  FileSystem files(directory_);
  auto appended = files.open("87.DAT", OpenMode::Append);
  auto read = files.open("87.DAT", OpenMode::Input);
  for (const bool append : {true, false}) {
    SCOPED_TRACE(append ? "append" : "read");
    const auto started = steady_clock::now();
    EXPECT_EQ(errorCodeOf([&] {
                if (append)
                  appended->appendLine(kLine);
                else
                  read->readByte();
              }),
              kDiskNotReady);
    const auto waited = steady_clock::now() - started;
    // Three seconds, as the runner is told: not the constant read back.
    EXPECT_GE(waited, std::chrono::milliseconds(3000 - 50));
    EXPECT_LE(waited, std::chrono::milliseconds(3000 + 1500));
    EXPECT_EQ(fileBytes(), kBefore);
  }
  std::thread lettingGo([holder] {
    std::this_thread::sleep_for(kLockWait / 3);
    ::flock(holder, LOCK_UN);
  });
  appended->appendLine(kLine);
  lettingGo.join();
  EXPECT_EQ(read->readByte(), kBefore[0]);
  EXPECT_EQ(fileBytes(), std::string(kBefore) + kLine);
  ::close(holder);
}

// Two to eight copies append to one file at the same moment, the first of
// them after a last line without its line end: every line arrives whole and
// once, with no empty line between.
TEST_F(FileFaultsTest, CopiesAppendingAtOnceLeaveOnlyWholeDistinctLines) {
  constexpr int kLinesEach = 300;
  for (const int copies : {2, 8}) {
    SCOPED_TRACE(copies);
    writeFile("T, 3  15 87 5.2  40  30");
    std::vector<pid_t> children;
    for (int copy = 0; copy < copies; ++copy) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        FileSystem files(directory_);
        auto file = files.open("87.DAT", OpenMode::Append);
        for (int i = 0; i < kLinesEach; ++i) {
          file->appendLine("T, " + std::to_string(copy + 1) + "  " + std::to_string(i) +
                           " 87 3  20  0 \r\n");
        }
        ::_exit(0);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::istringstream lines(fileBytes());
    std::set<std::string> seen;
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "T, 3  15 87 5.2  40  30\r");
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      EXPECT_TRUE(line.size() > 2 && line.back() == '\r') << ::testing::PrintToString(line);
      EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
    }
    EXPECT_EQ(count, copies * kLinesEach);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(copies * kLinesEach));
  }
}

// A new year whose name cannot be made lasting (the directory sync fails)
// leaves no empty year file behind; one that can keeps it.
TEST_F(FileFaultsTest, ANewFileIsRemovedWhenItsDirectorySyncFails) {
  for (const int error : {ENOSPC, EIO}) {
    FileSystem files(directory_);
    auto faulty = std::make_shared<FaultyCalls>();
    faulty->plan = [error](Call call, int) -> std::optional<Fault> {
      if (call == Call::DirectoryFsync) return Fault{error};
      return std::nullopt;
    };
    files.setSystemCalls(faulty);
    EXPECT_EQ(errorCodeOf([&] { files.open("88.DAT", OpenMode::Append); }),
              errorCodeForErrno(error));
    EXPECT_FALSE(fs::exists(directory_ / "88.DAT"));
  }
  // A file system that cannot sync a directory at all keeps its names anyway.
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [](Call call, int) -> std::optional<Fault> {
    if (call == Call::DirectoryFsync) return Fault{EINVAL};
    return std::nullopt;
  };
  files.setSystemCalls(faulty);
  files.open("88.DAT", OpenMode::Append)->appendLine(kLine);
  EXPECT_TRUE(fs::exists(directory_ / "88.DAT"));
}

// A read that failed leaves the place as it was; going back reads the same
// bytes again.
TEST_F(FileFaultsTest, AFailedReadLosesNoByteAndAnEarlierPlaceReadsAgain) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  writeFile(bytes);
  FileSystem files(directory_);
  auto faulty = std::make_shared<FaultyCalls>();
  int reads = 0;
  faulty->plan = [&reads](Call call, int) -> std::optional<Fault> {
    if (call == Call::Pread && ++reads == 2) return Fault{EIO};
    return std::nullopt;
  };
  files.setSystemCalls(faulty);
  auto file = files.open("87.DAT", OpenMode::Input);
  std::string read;
  for (int i = 0; i < 4096; ++i) read.push_back(static_cast<char>(file->readByte()));
  EXPECT_EQ(errorCodeOf([&] { file->readByte(); }), kDiskNotReady);
  EXPECT_EQ(file->offset(), 4096u);
  while (!file->atEnd()) read.push_back(static_cast<char>(file->readByte()));
  EXPECT_EQ(read, bytes);
  for (const std::uint64_t place : {9000u, 100u, 4095u, 4096u, 10000u}) {
    file->seek(place);
    EXPECT_EQ(file->offset(), place);
    std::string rest;
    while (!file->atEnd()) rest.push_back(static_cast<char>(file->readByte()));
    EXPECT_EQ(rest, bytes.substr(place)) << place;
  }
}

}  // namespace
}  // namespace paceward

namespace paceward {
namespace {

// A full disk at the first append of a new year: the file it was made for
// goes again, so the year is not left as an empty file. A year file that
// was there before, or one that has taken a line, stays.
TEST_F(FileFaultsTest, ANewFileWhoseFirstAppendFailsIsRemovedAgain) {
  const struct {
    const char* what;
    bool there;       // 88.DAT is there before the opening
    bool firstWorks;  // the first append goes in, the second fails
    Fault fault;
    bool stays;
  } cases[] = {
      {"a new file, its write failing", false, false, Fault{ENOSPC}, false},
      {"a new file, a write of half the line then none", false, false, Fault{0, true}, false},
      {"a new file, its sync failing", false, false, Fault{EIO}, false},
      {"an empty file there before", true, false, Fault{ENOSPC}, true},
      {"a new file that took its first line", false, true, Fault{ENOSPC}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(directory_ / "88.DAT");
    if (c.there) std::ofstream(directory_ / "88.DAT", std::ios::binary);
    FileSystem files(directory_);
    auto file = files.open("88.DAT", OpenMode::Append);
    if (c.firstWorks) file->appendLine(kLine);
    const bool syncFails = c.fault.error == EIO;
    auto faulty = std::make_shared<FaultyCalls>();
    int writes = 0;
    faulty->plan = [&c, &writes, syncFails](Call call, int) -> std::optional<Fault> {
      if (syncFails ? call == Call::Fsync : call == Call::Write) {
        // A short write, then the disk is full.
        if (c.fault.shortWrite && writes++ == 0) return c.fault;
        return c.fault.shortWrite ? Fault{ENOSPC} : c.fault;
      }
      return std::nullopt;
    };
    files.setSystemCalls(faulty);
    EXPECT_NE(errorCodeOf([&] { file->appendLine(kBefore); }), 0);
    file.reset();
    EXPECT_EQ(fs::exists(directory_ / "88.DAT"), c.stays);
    if (c.stays) {
      std::ifstream in(directory_ / "88.DAT", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.firstWorks ? kLine : "");
    }
  }
  // The next try makes the year anew and its line goes in.
  fs::remove(directory_ / "88.DAT");
  FileSystem files(directory_);
  files.open("88.DAT", OpenMode::Append)->appendLine(kLine);
  std::ifstream in(directory_ / "88.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kLine);
}

// A call interrupted for ever gives up, like every other wait: a lock
// within its wait, a sync after a bounded number of tries.
TEST_F(FileFaultsTest, CallsInterruptedAgainAndAgainGiveUp) {
  writeFile(kBefore);
  FileSystem files(directory_);
  auto file = files.open("87.DAT", OpenMode::Append);
  const auto faulty = std::make_shared<FaultyCalls>();
  faulty->plan = [](Call call, int) -> std::optional<Fault> {
    if (call == Call::Flock || call == Call::Fsync) return Fault{EINTR};
    return std::nullopt;
  };
  const int fd = ::open((directory_ / "87.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(lockWithin(*faulty, fd, LOCK_EX, std::chrono::milliseconds(100)), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ::close(fd);
  faulty->plan = [](Call call, int) -> std::optional<Fault> {
    if (call == Call::Fsync) return Fault{EINTR};
    return std::nullopt;
  };
  files.setSystemCalls(faulty);
  EXPECT_NE(errorCodeOf([&] { file->appendLine(kLine); }), 0);
  EXPECT_EQ(fileBytes(), kBefore);
}

}  // namespace
}  // namespace paceward
