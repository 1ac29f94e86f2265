// Host paths as text: joining, the file name and its folder, the normal form
// and the absolute path the listing and the import's places are made from.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/PathText.h"

namespace paceward {
namespace {

namespace fs = std::filesystem;

TEST(PathText, TheNormalFormTakesOutDotsRepeatedSeparatorsAndClimbs) {
  struct Case {
    const char* path;
    const char* normal;
  } cases[] = {
      {"", ""},
      {".", "."},
      {"./", "."},
      {"...", "..."},
      {"a//b", "a/b"},
      {"a/./b/", "a/b/"},
      {"a/.", "a/"},
      // A name followed by ".." goes, and with it the ".."; the separator
      // before stays.
      {"a/b/..", "a/"},
      {"/a/b/../", "/a/"},
      {"/home/run/./logs/../87", "/home/run/87"},
      {"a/..", "."},
      {"a/b/../../", "."},
      // Climbs that nothing takes back stay, without a separator after them.
      {"a/../..", ".."},
      {"../..", "../.."},
      {".././..", "../.."},
      {"../a/../..", "../.."},
      {"..//", ".."},
      // At the root, ".." stays at the root.
      {"/", "/"},
      {"//", "/"},
      {"/./", "/"},
      {"/..", "/"},
      {"/../a", "/a"},
      {"//a", "/a"},
      {"///a//b", "/a/b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lexicallyNormal(c.path), c.normal) << '"' << c.path << '"';
  }
}

TEST(PathText, JoiningPutsOneSeparatorBetweenUnlessTheNameIsAbsolute) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {".", "87.DAT", "./87.DAT"},
      {"runs", "87.DAT", "runs/87.DAT"},
      {"runs/", "87.DAT", "runs/87.DAT"},
      {"runs//", "87.DAT", "runs//87.DAT"},
      {"/", "87.DAT", "/87.DAT"},
      {"", "87.DAT", "87.DAT"},
      {"runs", "old/87.DAT", "runs/old/87.DAT"},
      {"runs", "/elsewhere/87.DAT", "/elsewhere/87.DAT"},
      {"runs", "", "runs/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << '"' << c.folder << "\" \"" << c.name << '"';
  }
}

TEST(PathText, AFileNameAndItsFolder) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"87.DAT", "87.DAT", "."},
      {"./87.DAT", "87.DAT", "."},
      {"runs/87.DAT", "87.DAT", "runs"},
      {"a//b//87.DAT", "87.DAT", "a//b"},
      {"/87.DAT", "87.DAT", "/"},
      {"//87.DAT", "87.DAT", "/"},
      {"runs/", "", "runs"},
      {"/", "", "/"},
      {"..", "..", "."},
      {"runs/..", "..", "runs"},
      {"", "", "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileNameOf(c.path), c.name) << '"' << c.path << '"';
    EXPECT_EQ(parentFolderOf(c.path), c.folder) << '"' << c.path << '"';
  }
}

// The current directory is the process's: each case puts it back.
class AbsolutePath : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "paceward-path-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path saved_;
  fs::path folder_;
};

TEST_F(AbsolutePath, ARelativePathIsTakenFromTheCurrentDirectoryAsItIs) {
  const std::string here = fs::current_path().string();
  EXPECT_EQ(absolutePath("87.DAT"), here + "/87.DAT");
  EXPECT_EQ(absolutePath("./runs/../87.DAT"), here + "/./runs/../87.DAT");
  EXPECT_EQ(absolutePath("."), here + "/.");
  EXPECT_EQ(absolutePath("/elsewhere/./87.DAT"), "/elsewhere/./87.DAT");
  EXPECT_EQ(absolutePath(""), std::nullopt);
}

TEST_F(AbsolutePath, ACurrentDirectoryThatIsGoneNamesNoRelativePath) {
  fs::remove(folder_);
  EXPECT_EQ(absolutePath("87.DAT"), std::nullopt);
  EXPECT_EQ(absolutePath("/elsewhere/87.DAT"), "/elsewhere/87.DAT");
}

}  // namespace
}  // namespace paceward
