// The headless host given a script path that is no script, a script too large
// to be one, or arguments that hold control bytes.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

constexpr int kScriptUnreadable = 66;
constexpr int kScriptUsedUp = 2;
constexpr int kScriptRefused = 64;
constexpr std::size_t kScriptSizeCap = std::size_t{4} * 1024 * 1024;  // as documented

bool holdsControlBytes(const std::string& text) {
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if ((code < 32 && c != '\n') || code == 127) return true;
  }
  return false;
}

// A folder or a missing file named as the script is unreadable; an empty
// script is a script with no lines.
TEST(ScriptHost, AFolderOrAMissingFileIsNoScript) {
  ScriptRun run = prepareRun();
  for (const std::filesystem::path& path : {run.directory, run.folder / "missing.txt"}) {
    run.execute("", {"--script", path.string()});
    EXPECT_EQ(run.exitStatus, kScriptUnreadable) << path;
    EXPECT_NE(run.standardError.find("cannot read the script"), std::string::npos) << path;
  }
  run.execute("");
  EXPECT_EQ(run.exitStatus, kScriptUsedUp);
}

// A script whose reading fails part way (a disk error: reading the program's
// own memory file fails with EIO) is unreadable too, not a shorter script.
TEST(ScriptHost, AScriptWhoseReadFailsIsNoScript) {
  ScriptRun run = prepareRun();
  run.execute("", {"--script", "/proc/self/mem"});
  EXPECT_EQ(run.exitStatus, kScriptUnreadable) << run.standardError;
  EXPECT_NE(run.standardError.find("cannot read the script"), std::string::npos);
}

// A device that never ends and a file one byte over the cap are refused at
// once, before their bytes take the memory; a script of the cap's size runs.
TEST(ScriptHost, AScriptLargerThanTheCapIsRefused) {
  ScriptRun run = prepareRun();
  const auto started = std::chrono::steady_clock::now();
  run.execute("", {"--script", "/dev/zero"}, 20);
  EXPECT_EQ(run.exitStatus, kScriptRefused) << run.standardError;
  EXPECT_NE(run.standardError.find("the script /dev/zero is larger than 4194304 bytes"),
            std::string::npos)
      << run.standardError;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

  // Comment lines of 64 bytes fill the cap exactly.
  const std::string comments = [] {
    std::string line(63, '#');
    line += '\n';
    std::string text;
    while (text.size() < kScriptSizeCap) text += line;
    return text;
  }();
  ASSERT_EQ(comments.size(), kScriptSizeCap);
  const std::filesystem::path big = run.folder / "big.txt";
  std::ofstream(big, std::ios::binary) << comments << "#";
  run.execute("", {"--script", big.string()});
  EXPECT_EQ(run.exitStatus, kScriptRefused) << run.standardError;
  EXPECT_NE(run.standardError.find("is larger than"), std::string::npos);

  run.execute(comments);
  EXPECT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
}

// A script saved with a byte-order mark runs as the same script without it.
TEST(ScriptHost, AScriptWithAByteOrderMarkRuns) {
  ScriptRun run = runScript("\xEF\xBB\xBFshot title\nkey Space\nshot menu\n");
  EXPECT_EQ(run.exitStatus, kScriptUsedUp) << run.standardError;
  EXPECT_TRUE(run.hasShot("title"));
  EXPECT_TRUE(run.hasShot("menu"));
}

// Control bytes in an option's value, a script's path or a script's line come
// back escaped: an escape sequence never reaches the terminal.
TEST(ScriptHost, ControlBytesInMessagesAreShownEscaped) {
  ScriptRun run = prepareRun();
  struct Case {
    std::string script;
    std::vector<std::string> arguments;
    int status;
    std::string shown;
  };
  const std::string missing = (run.folder / "no\x1b]0;owned\x07.txt").string();
  const std::vector<Case> cases = {
      {"", {"--adapter", "\x1b[2Jvga"}, kScriptRefused, "\\x1b[2Jvga"},
      {"", {"--\x1b[31mbogus"}, kScriptRefused, "--\\x1b[31mbogus"},
      {"", {"--script", missing}, kScriptUnreadable, "no\\x1b]0;owned\\x07.txt"},
      {"key Enter\x1b[2J\n", {}, kScriptRefused, "unknown key name 'Enter\\x1b[2J'"},
      {"\x9b"
       "2J\n",
       {},
       kScriptRefused,
       "unknown command '\\x9b"
       "2J'"},
  };
  for (const Case& c : cases) {
    run.execute(c.script, c.arguments);
    EXPECT_EQ(run.exitStatus, c.status) << c.shown;
    EXPECT_NE(run.standardError.find(c.shown), std::string::npos) << run.standardError;
    EXPECT_FALSE(holdsControlBytes(run.standardError)) << c.shown;
    EXPECT_EQ(run.standardError.find('\x9b'), std::string::npos) << c.shown;
  }
}

}  // namespace
}  // namespace paceward::e2e
