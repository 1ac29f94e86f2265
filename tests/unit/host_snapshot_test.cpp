// Snapshot files: the text grid, the state line, and a failed write leaving nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../TextLines.h"
#include "hosts/common/Snapshot.h"

namespace paceward {
namespace {

using testing::charactersOf;
using testing::linesOf;

// Checks the two forms a snapshot of VideoMemory takes: the text built by snapshotText, and the
// .txt and .png files that writeSnapshotFiles and writeSnapshotPng put on disk. The text tests set
// cells or state fields directly and compare the lines that come back. The file tests work in
// temporary folders named after the process id, then look at what is left there, since a stray
// temporary counts as a failure just as a missing snapshot does.
TEST(SnapshotText, GridOf80By25WithTheProgramsCharacters) {
  VideoMemory video;
  video.cell(1, 1) = 'A';
  video.cell(1, 80) = '~';
  video.cell(3, 2) = 179;
  video.cell(3, 3) = 221;
  video.cell(3, 4) = 130;
  video.cell(25, 80) = ' ';
  video.cell(4, 1) = 1;

  const std::vector<std::string> lines = linesOf(snapshotText(video));
  // 25 grid rows, then the state line at index 25.
  ASSERT_EQ(lines.size(), 26u);
  for (int row = 0; row < 25; ++row) {
    // Characters are counted, not bytes: a line-drawing character takes three bytes in UTF-8, so
    // the byte length of row 3 is more than 80.
    EXPECT_EQ(charactersOf(lines[static_cast<std::size_t>(row)]).size(), 80u) << "row " << row + 1;
  }
  EXPECT_EQ(lines[0], "A" + std::string(78, ' ') + "~");
  EXPECT_EQ(lines[1], std::string(80, ' '));  // cells never written are blanks
  // Cells count from 1 but lines and characters from 0, so cell(3, 2) is character 1 of lines[2].
  const auto row3 = charactersOf(lines[2]);
  EXPECT_EQ(row3[0], " ");
  EXPECT_EQ(row3[1], "\u2502");
  EXPECT_EQ(row3[2], "\u258C");
  EXPECT_EQ(row3[3], "\u00E9");
  EXPECT_EQ(charactersOf(lines[3])[0], "\u263A");
  EXPECT_EQ(snapshotText(video).back(), '\n');
}

TEST(SnapshotText, StateLineNamesModeCursorAndColours) {
  VideoMemory video;
  EXPECT_EQ(linesOf(snapshotText(video))[25], "mode=text cursor=1,1 fg=7 bg=0");

  video.mode = DisplayMode::Color16;
  video.cursorRow = 25;
  video.cursorColumn = 81;
  video.foreground = 14;
  video.background = 1;
  EXPECT_EQ(linesOf(snapshotText(video))[25], "mode=color16 cursor=25,81 fg=14 bg=1");

  video.mode = DisplayMode::Mono2;
  video.foreground = 1;
  video.cursorRow = 10;
  video.cursorColumn = 1;
  // The background field still holds 1 from the block above, yet the line must say bg=0 in this
  // mode.
  EXPECT_EQ(linesOf(snapshotText(video))[25], "mode=mono2 cursor=10,1 fg=1 bg=0");
  // The bells sounded so far, from the first on.
  EXPECT_EQ(linesOf(snapshotText(video, 0))[25], "mode=mono2 cursor=10,1 fg=1 bg=0");
  // A count of zero adds nothing to the line; only a count above it brings the bells field.
  EXPECT_EQ(linesOf(snapshotText(video, 3))[25], "mode=mono2 cursor=10,1 fg=1 bg=0 bells=3");
}

TEST(SnapshotFiles, FailedWriteLeavesNoFileBehind) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("paceward-snapshot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  VideoMemory video;
  std::string error;
  // Neither "new" nor "folder" exists yet: this call makes the missing folders, while
  // writeSnapshotPng below must fail without making any.
  ASSERT_TRUE(writeSnapshotFiles(video, root / "new" / "folder", "ok", error)) << error;
  EXPECT_TRUE(std::filesystem::exists(root / "new" / "folder" / "ok.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "new" / "folder" / "ok.png"));

  EXPECT_FALSE(writeSnapshotPng(video, root / "missing" / "x.png"));
  EXPECT_FALSE(std::filesystem::exists(root / "missing"));

  std::filesystem::create_directories(root / "taken.png");  // a folder where the picture should go
  EXPECT_FALSE(writeSnapshotPng(video, root / "taken.png"));
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  }
  std::filesystem::remove_all(root);
}

// Whatever sits under the old temporary names (a link out of the shots
// folder, a pipe that nobody reads) is neither followed nor waited on.
TEST(SnapshotFiles, TemporariesAreNewFilesOfTheirOwn) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("paceward-snapshot-part-" + std::to_string(::getpid()));
  const std::filesystem::path shots = root / "shots";
  std::filesystem::create_directories(shots);
  { std::ofstream(root / "outside") << "keep"; }
  // A write that followed this link would replace the "keep" in the file outside.
  std::filesystem::create_symlink(root / "outside", shots / "a.txt.part");
  // Opening a pipe for writing normally blocks until a reader comes, so using this name would hang
  // the test.
  ASSERT_EQ(::mkfifo((shots / "a.png.part").c_str(), 0644), 0);

  VideoMemory video;
  std::string error;
  ASSERT_TRUE(writeSnapshotFiles(video, shots, "a", error)) << error;
  std::ifstream outside(root / "outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "keep");
  EXPECT_EQ(std::filesystem::file_size(shots / "a.txt"), snapshotText(video).size());
  EXPECT_TRUE(std::filesystem::is_regular_file(shots / "a.png"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(shots)) ++entries;
  EXPECT_EQ(entries, 4u);  // the two planted names and the two snapshots, nothing more
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace paceward
