// A year file that a crash or a broken copy filled with NUL bytes: it is a
// corrupt file, shown as such at once, whatever its size.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

constexpr std::uint64_t kGigabyte = 1024ull * 1024 * 1024;

// Two gigabytes of nothing (a sparse file: it takes no disk), loaded by a
// program that may take one gigabyte of address space: the corrupt-file
// screen comes within seconds, C leads to the menu, the file is untouched.
TEST(DamagedYearFile, TwoGigabytesOfNulBytesAreACorruptFileWithinSeconds) {
#ifdef PACEWARD_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  ScriptRun run = prepareRun({{"87.DAT", ""}});
  std::filesystem::resize_file(run.directory / "87.DAT", 2 * kGigabyte);
  run.addressSpaceLimit = kGigabyte;
  const auto started = std::chrono::steady_clock::now();
  run.execute("key Space\ntype Y\ntype 87\nkey Enter\nshot corrupt\ntype C\nshot menu\n", {}, 30);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(run.exitStatus, 2) << run.standardError;
  ASSERT_TRUE(run.hasShot("corrupt")) << run.standardError;
  const auto rows = run.shotLines("corrupt");
  EXPECT_EQ(rows.at(9).substr(0, 28), "** ERROR - Data file corrupt");
  EXPECT_EQ(rows.at(10).substr(0, 24), "Data entered incorrectly");
  EXPECT_NE(run.shotLines("menu").at(7).find("Ready to access data from 1987.DAT"),
            std::string::npos)
      << run.shotText("menu");
  EXPECT_LT(took, std::chrono::seconds(5));
  std::printf(
      "2 GB of NUL bytes under a 1 GB address space: the corrupt file screen and the menu in %lld "
      "ms\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_EQ(std::filesystem::file_size(run.directory / "87.DAT"), 2 * kGigabyte);
}

}  // namespace
}  // namespace paceward::e2e
