// The DOS file services on the host's directory: names, opening, reading, appending, listing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "platform/BasicError.h"
#include "platform/FileSystem.h"

namespace paceward {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, with "runs" as the program's directory and
// room beside it to check that nothing escapes.
class FileSystemTest : public ::testing::Test {
 protected:
  // The working directory is saved too, since some tests move into runs_ and such a move holds for
  // the whole process.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paceward-fs-XXXXXX").string();
    // mkdtemp writes its chosen suffix over the six X's in place, so pattern names the real
    // directory only after this call and root_ has to be set from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    runs_ = root_ / "runs";
    fs::create_directory(runs_);
    savedCwd_ = fs::current_path();
  }
  void TearDown() override {
    // Leave runs_ before deleting it, as a test may have made it the current directory; the next
    // SetUp would otherwise ask for the path of a removed directory, which throws.
    fs::current_path(savedCwd_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Replaces whatever the file held. Binary mode keeps the bytes as given, and the stream closes
  // on return, so they can be read back at once.
  static void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Reads from the current position to the end and leaves the file there. The byte stays an int
  // until the -1 test, so 0xFF arrives as 255 and does not end the loop.
  static std::string readAll(DosFile& file) {
    std::string bytes;
    for (int byte = file.readByte(); byte >= 0; byte = file.readByte()) {
      bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
  }
  static std::set<std::string> namesIn(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_, runs_, savedCwd_;
};

using testing::errorCodeOf;

// --- Names ---

TEST(DosFileName, NamesTheProgramBuildsAreValid) {
  // Near misses of the device rule are valid: COM5, CONSOLE and NULL are not taken for devices.
  // Nor is the base held to eight characters, as 123456789.DAT shows, and the extension may be
  // left out.
  for (const char* name : {"87.DAT", "1988.DAT", "7.DAT", "ab.DAT", "x-y_1.DAT", "123456789.DAT",
                           "87", "COM5.DAT", "CONSOLE.DAT", "NULL.DAT", "$$.DAT"}) {
    EXPECT_TRUE(isValidDosFileName(name)) << name;
  }
}

TEST(DosFileName, PathsDrivesDevicesAndForbiddenCharactersAreNot) {
  using namespace std::string_literals;
  // These are std::string, not char pointers, because of the two names with a zero byte: cut at
  // the zero, the longer one would become "87", which is a valid name. A device name is refused
  // with or without an extension and in capitals or small letters, as CON and con.DAT show.
  const std::vector<std::string> invalid = {"",
                                            ".DAT",
                                            ".",
                                            "..",
                                            "../x",
                                            "../87.DAT",
                                            "a/b",
                                            "a/b.DAT",
                                            "/etc/passwd",
                                            "a\\b.DAT",
                                            "..\\87.DAT",
                                            "C:87",
                                            "C:87.DAT",
                                            "8 7.DAT",
                                            " 87.DAT",
                                            "87..DAT",
                                            "8.7.DAT",
                                            "87.DAT.",
                                            "CON",
                                            "con.DAT",
                                            "NUL.DAT",
                                            "Aux.DAT",
                                            "PRN.DAT",
                                            "COM1.DAT",
                                            "COM4.DAT",
                                            "LPT1.DAT",
                                            "lpt3.DAT",
                                            "CLOCK$.DAT",
                                            "87*.DAT",
                                            "8?.DAT",
                                            "87\".DAT",
                                            "a+b.DAT",
                                            "a,b.DAT",
                                            "a;b.DAT",
                                            "a=b.DAT",
                                            "a<b.DAT",
                                            "a>b.DAT",
                                            "a|b.DAT",
                                            "a[b].DAT",
                                            "\t87.DAT",
                                            "87\r.DAT",
                                            "8\x7f.DAT",
                                            "\xe9t\xe9.DAT",
                                            "87\0.DAT"s,
                                            "\0"s};
  for (const std::string& name : invalid) EXPECT_FALSE(isValidDosFileName(name)) << name;
}

TEST_F(FileSystemTest, InvalidNamesAreCode64AndTouchNothing) {
  // The targets beside runs_ really exist, so a name that got out would open one of them instead
  // of failing as a missing file.
  writeFile(root_ / "x", "outside");
  writeFile(root_ / "87.DAT", "outside");
  FileSystem files(runs_);
  for (const std::string name : {"../x", "../87.DAT", "a/b", "C:87", "CON.DAT", "8 7.DAT"}) {
    for (OpenMode mode : {OpenMode::Input, OpenMode::Append}) {
      EXPECT_EQ(errorCodeOf([&] { files.open(name, mode); }), kBadFileName) << name;
    }
  }
  EXPECT_TRUE(namesIn(runs_).empty());
  EXPECT_EQ(readFile(root_ / "x"), "outside");
  EXPECT_EQ(readFile(root_ / "87.DAT"), "outside");
}

// --- Opening ---

TEST_F(FileSystemTest, MissingInputFileIsCode53AndIsNotCreated) {
  FileSystem files(runs_);
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Input); }), kFileNotFound);
  EXPECT_TRUE(namesIn(runs_).empty());
}

TEST_F(FileSystemTest, NamesMatchWithoutRegardToCase) {
  writeFile(runs_ / "87.dat", "lower");
  FileSystem files(runs_);
  auto input = files.open("87.DAT", OpenMode::Input);
  EXPECT_EQ(input->name(), "87.dat");
  EXPECT_EQ(readAll(*input), "lower");
  input->close();

  // Appending goes to the file that is there, not to a new one.
  files.open("87.Dat", OpenMode::Append)->appendBytes("+more");
  EXPECT_EQ(namesIn(runs_), std::set<std::string>{"87.dat"});
  EXPECT_EQ(readFile(runs_ / "87.dat"), "lower+more");
}

TEST_F(FileSystemTest, AnExactMatchWinsOverOtherSpellings) {
  // Three spellings side by side need a host file system that tells upper from lower case; on
  // another they would be one file and the count below would be 1.
  writeFile(runs_ / "87.dat", "lower");
  writeFile(runs_ / "87.DAT", "upper");
  writeFile(runs_ / "87.Dat", "mixed");
  FileSystem files(runs_);
  for (const std::string name : {"87.dat", "87.DAT", "87.Dat"}) {
    auto file = files.open(name, OpenMode::Input);
    EXPECT_EQ(file->name(), name);
    EXPECT_EQ(readAll(*file), readFile(runs_ / name));
  }
  // No exact match: one of them, never a new file.
  auto file = files.open("87.dAT", OpenMode::Append);
  EXPECT_EQ(namesIn(runs_).size(), 3u);
}

TEST_F(FileSystemTest, AppendCreatesTheFileAsNamedAndAddsBytesExactly) {
  FileSystem files(runs_);
  const std::string first = "T, 3  15 87 5.2  40  30 \r\n";
  // The bytes 0x80, 0xFF and 0 would show up a text conversion or a stop at a zero byte. Each is
  // added as a char, so the zero becomes part of the string and does not end it.
  const std::string second =
      std::string("R, 10  4 87 6.2  38  12 \r\n") + '\x80' + '\xff' + '\0' + "\r\n";
  {
    auto file = files.open("87.DAT", OpenMode::Append);
    EXPECT_EQ(file->mode(), OpenMode::Append);
    EXPECT_EQ(file->name(), "87.DAT");
    file->appendBytes(first);
    // On disk as soon as the call returns, before the file is closed.
    EXPECT_EQ(readFile(runs_ / "87.DAT"), first);
  }
  files.open("87.DAT", OpenMode::Append)->appendBytes(second);
  EXPECT_EQ(namesIn(runs_), std::set<std::string>{"87.DAT"});
  EXPECT_EQ(readFile(runs_ / "87.DAT"), first + second);
  struct stat status {};
  ASSERT_EQ(::stat((runs_ / "87.DAT").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 0600, 0600u);
}

TEST_F(FileSystemTest, AppendingAnEmptyTextChangesNothing) {
  writeFile(runs_ / "87.DAT", "abc");
  FileSystem files(runs_);
  files.open("87.DAT", OpenMode::Append)->appendBytes("");
  EXPECT_EQ(readFile(runs_ / "87.DAT"), "abc");
}

// Whether the last line has its line end, in any of the ways the reader takes one.
TEST_F(FileSystemTest, TellsWhetherTheLastLineIsEnded) {
  // Trailing blanks and an end-of-file mark are passed over, and the last byte before them
  // decides. In "T, 3 " that is the 3, so a line is open; in "T, 3\r\n  " it is the "\n", so none
  // is. When nothing is left, as with blanks alone, no line is open either.
  const struct {
    const char* bytes;
    bool insideLine;
  } cases[] = {{"", false},
               {"T, 3\r\n", false},
               {"T, 3\n", false},
               {"T, 3\r", false},
               {"T, 3", true},
               {"T, 3 ", true},
               {"T, 3\r\n  ", false},
               {"   ", false},
               // DOS's end-of-file mark after the last line is no line of its own.
               {"T, 3\r\n\x1a", false},
               {"T, 3\x1a", true},
               {"\x1a", false}};
  FileSystem files(runs_);
  for (const auto& c : cases) {
    writeFile(runs_ / "87.DAT", c.bytes);
    EXPECT_EQ(files.open("87.DAT", OpenMode::Append)->endsInsideLine(), c.insideLine)
        << ::testing::PrintToString(c.bytes);
  }
  // Blanks are looked past however many there are.
  writeFile(runs_ / "87.DAT", "T, 3" + std::string(5000, ' '));
  // A look at a shorter tail would find blanks alone and answer false, as for the file of three
  // blanks. The 3 in front of the 5000 blanks still has to be found.
  EXPECT_TRUE(files.open("87.DAT", OpenMode::Append)->endsInsideLine());
  writeFile(runs_ / "87.DAT", "T, 3\r\n" + std::string(5000, ' '));
  EXPECT_FALSE(files.open("87.DAT", OpenMode::Append)->endsInsideLine());
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Input)->endsInsideLine(); }),
            kBadFileMode);
}

// The file may not grow past a few bytes: the write stops part way through
// the line with EFBIG, as a full disk would stop it.
class FileSizeLimit {
 public:
  // SIGXFSZ ends the process by default when a write would pass the limit; with the signal
  // ignored, the write fails with EFBIG instead. The limit holds for every file the process
  // writes, so an object of this type should live no longer than the one write under test.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Just the soft limit is lowered. The hard limit stays, since a process without privileges
    // could not raise it again in the destructor.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit goes back first and the handler second: in the other order, a write between the two
  // could still raise a signal that ends the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileSystemTest, AFailedAppendLeavesTheFileAsItWas) {
  const std::string before = "T, 3  15 87 5.2  40  30 \r\n";
  writeFile(runs_ / "87.DAT", before);
  FileSystem files(runs_);
  auto file = files.open("87.DAT", OpenMode::Append);
  {
    // The file has 26 bytes, so the limit is 33 and just 7 of the 26 bytes of the new line fit.
    // appendBytes has to take those 7 back, or the file would end in a piece of a line.
    FileSizeLimit limit(before.size() + 7);
    EXPECT_EQ(errorCodeOf([&] { file->appendBytes("R, 10  4 87 6.2  38  12 \r\n"); }), kDiskFull);
  }
  EXPECT_EQ(readFile(runs_ / "87.DAT"), before);
  // The file stays usable once there is room again.
  file->appendBytes("T, 3  16 87 3  25  0 \r\n");
  EXPECT_EQ(readFile(runs_ / "87.DAT"), before + "T, 3  16 87 3  25  0 \r\n");
}

// --- Reading ---

TEST_F(FileSystemTest, ReadsEveryByteThenReportsTheEnd) {
  std::string bytes;
  // 7 and 256 share no factor, so each run of 256 bytes holds every value once. Byte 73 is 511 %
  // 256 = 255 and byte 150 is 1050 % 256 = 26, the DOS end-of-file mark; neither may pass for the
  // end.
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  writeFile(runs_ / "87.DAT", bytes);
  FileSystem files(runs_);
  auto file = files.open("87.DAT", OpenMode::Input);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_FALSE(file->atEnd()) << i;
    // Without the cast a byte of 0xFF would be -1 where char is signed, the same as the end value.
    const int expected = static_cast<unsigned char>(bytes[i]);
    ASSERT_EQ(file->peekByte(), expected) << i;
    ASSERT_EQ(file->peekByte(), expected) << i;
    ASSERT_EQ(file->readByte(), expected) << i;
  }
  EXPECT_TRUE(file->atEnd());
  EXPECT_EQ(file->peekByte(), -1);
  EXPECT_EQ(file->readByte(), -1);
  EXPECT_EQ(file->readByte(), -1);
}

TEST_F(FileSystemTest, AnEmptyFileIsAtItsEndAtOnce) {
  writeFile(runs_ / "87.DAT", "");
  FileSystem files(runs_);
  auto file = files.open("87.DAT", OpenMode::Input);
  EXPECT_TRUE(file->atEnd());
  EXPECT_EQ(file->readByte(), -1);
}

TEST_F(FileSystemTest, WrongModeIs54AndAClosedFileIs52) {
  writeFile(runs_ / "87.DAT", "abc");
  FileSystem files(runs_);
  auto input = files.open("87.DAT", OpenMode::Input);
  auto append = files.open("87.DAT", OpenMode::Append);
  EXPECT_EQ(errorCodeOf([&] { input->appendBytes("x"); }), kBadFileMode);
  EXPECT_EQ(errorCodeOf([&] { append->readByte(); }), kBadFileMode);
  EXPECT_EQ(errorCodeOf([&] { append->atEnd(); }), kBadFileMode);

  input->close();
  input->close();
  append->close();
  EXPECT_EQ(errorCodeOf([&] { input->readByte(); }), kBadFileNumber);
  EXPECT_EQ(errorCodeOf([&] { input->peekByte(); }), kBadFileNumber);
  EXPECT_EQ(errorCodeOf([&] { input->atEnd(); }), kBadFileNumber);
  EXPECT_EQ(errorCodeOf([&] { append->appendBytes("x"); }), kBadFileNumber);
  EXPECT_EQ(readFile(runs_ / "87.DAT"), "abc");
}

// --- What a name may not reach ---

TEST_F(FileSystemTest, SymbolicLinksAreNotFollowed) {
  writeFile(root_ / "elsewhere", "outside");
  fs::create_symlink(root_ / "elsewhere", runs_ / "87.DAT");
  // The first link has a target and this one has none. Followed in Append mode, the first would
  // let outside bytes be changed and the second would create root_/missing.
  fs::create_symlink(root_ / "missing", runs_ / "88.DAT");
  FileSystem files(runs_);
  for (const char* name : {"87.DAT", "88.DAT"}) {
    for (OpenMode mode : {OpenMode::Input, OpenMode::Append}) {
      EXPECT_EQ(errorCodeOf([&] { files.open(name, mode); }), kPathFileAccessError) << name;
    }
  }
  EXPECT_EQ(readFile(root_ / "elsewhere"), "outside");
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(FileSystemTest, ADirectoryOrPipeIsNotAFile) {
  fs::create_directory(runs_ / "87.DAT");
  // A plain open of a pipe for reading waits until someone opens it for writing, so a refusal that
  // came too late would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo((runs_ / "88.DAT").c_str(), 0644), 0);
  FileSystem files(runs_);
  for (const char* name : {"87.DAT", "88.DAT"}) {
    for (OpenMode mode : {OpenMode::Input, OpenMode::Append}) {
      EXPECT_EQ(errorCodeOf([&] { files.open(name, mode); }), kPathFileAccessError) << name;
    }
  }
}

// --- A directory that has gone ---

TEST_F(FileSystemTest, ARemovedDirectoryIsADriveNotReady) {
  FileSystem files(runs_);
  // The error differs from that of a file missing in a directory that exists, which is
  // kFileNotFound. Append must not bring the directory back either.
  fs::remove(runs_);
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Input); }), kDiskNotReady);
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Append); }), kDiskNotReady);
  EXPECT_EQ(errorCodeOf([&] { files.list("*.DAT"); }), kDiskNotReady);
  EXPECT_FALSE(fs::exists(runs_));
}

TEST_F(FileSystemTest, ARemovedCurrentDirectoryIsADriveNotReady) {
  // The default FileSystem works in the process's current directory. On Linux that directory can
  // be removed while the process is still in it; TearDown gets out by the path saved in SetUp.
  fs::current_path(runs_);
  FileSystem files;
  files.open("87.DAT", OpenMode::Append)->appendBytes("x");
  fs::remove_all(runs_);
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Input); }), kDiskNotReady);
  EXPECT_EQ(errorCodeOf([&] { files.open("87.DAT", OpenMode::Append); }), kDiskNotReady);
  EXPECT_EQ(errorCodeOf([&] { files.list("*.DAT"); }), kDiskNotReady);
}

TEST_F(FileSystemTest, AppendingToAFileRemovedSinceItsOpeningIsADriveNotReady) {
  FileSystem files(runs_);
  auto alone = files.open("87.DAT", OpenMode::Append);
  // On POSIX systems an open descriptor outlives the removal of its name, so a bare write would
  // succeed and the line would be lost. appendBytes has to notice that the name is gone and report
  // it.
  fs::remove(runs_ / "87.DAT");
  EXPECT_EQ(errorCodeOf([&] { alone->appendBytes("T, 3  15 87 5.2  40  30 \r\n"); }),
            kDiskNotReady);
  EXPECT_FALSE(fs::exists(runs_ / "87.DAT"));

  auto withDirectory = files.open("88.DAT", OpenMode::Append);
  fs::remove_all(runs_);
  EXPECT_EQ(errorCodeOf([&] { withDirectory->appendBytes("x"); }), kDiskNotReady);
}

// --- Listing ---

TEST_F(FileSystemTest, ListsMatchingFilesAndDirectoriesInDirectoryOrder) {
  // Three names must be left out: 89.DAT.bak has more after the extension, DAT has no dot, and
  // .hidden.dat starts with one. Matching ignores case, and a directory such as Old.Dat is listed
  // like a file.
  writeFile(runs_ / "87.DAT", "");
  writeFile(runs_ / "88.dat", "");
  writeFile(runs_ / "Notes.txt", "");
  writeFile(runs_ / "89.DAT.bak", "");
  writeFile(runs_ / "DAT", "");
  writeFile(runs_ / ".hidden.dat", "");
  fs::create_directory(runs_ / "Old.Dat");
  fs::create_directory(runs_ / "other");

  FileSystem files(runs_);
  const DirectoryListing listing = files.list("*.DAT");

  // The order is whatever the host returns, so the expected list is built by walking the same
  // unchanged directory rather than written out.
  std::vector<DirectoryEntry> expected;
  for (const auto& entry : fs::directory_iterator(runs_)) {
    const std::string name = entry.path().filename().string();
    if (name == "87.DAT" || name == "88.dat" || name == "Old.Dat") {
      expected.push_back({name, entry.is_directory()});
    }
  }
  ASSERT_EQ(listing.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listing.entries[i].name, expected[i].name);
    EXPECT_EQ(listing.entries[i].isDirectory, expected[i].isDirectory) << expected[i].name;
  }
  // canonical resolves symbolic links, which the path of the temporary directory may contain;
  // directoryLine is expected in that resolved form.
  EXPECT_EQ(listing.directoryLine, fs::canonical(runs_).string());
  EXPECT_GT(listing.freeBytes, 0u);
}

TEST_F(FileSystemTest, AnEmptyDirectoryListsNoEntries) {
  FileSystem files(runs_);
  const DirectoryListing listing = files.list("*.DAT");
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(listing.directoryLine, fs::canonical(runs_).string());
}

TEST_F(FileSystemTest, TheCurrentDirectoryIsListedByItsFullPath) {
  writeFile(runs_ / "87.DAT", "");
  fs::current_path(runs_);
  FileSystem files;
  const DirectoryListing listing = files.list("*.DAT");
  EXPECT_EQ(listing.directoryLine, fs::canonical(runs_).string());
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "87.DAT");
}

TEST_F(FileSystemTest, QuestionMarksMatchOneCharacter) {
  for (const char* name : {"87.DAT", "1987.DAT", "8.DAT", "87.DA"}) writeFile(runs_ / name, "");
  FileSystem files(runs_);
  std::set<std::string> names;
  // The two marks also accept a shorter base: 8.DAT matches because the second mark may stand for
  // no character. 1987.DAT is too long, and 87.DA lacks the T.
  for (const auto& entry : files.list("??.DAT").entries) names.insert(entry.name);
  EXPECT_EQ(names, (std::set<std::string>{"87.DAT", "8.DAT"}));
}

}  // namespace
}  // namespace paceward
