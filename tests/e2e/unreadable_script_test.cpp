// The headless host given a script path that is no script.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

constexpr int kScriptUnreadable = 66;
constexpr int kScriptUsedUp = 2;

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

}  // namespace
}  // namespace paceward::e2e
