/*
 * Gives each test a directory of its own under the system's temporary folder: SetUp empties and
 * creates it before the test body, TearDown deletes it afterwards, and the helpers take names
 * relative to it and work in binary, so that CR LF pairs come through unchanged.
 */
#pragma once
// A fresh folder for year files, removed after the test, and the pieces the
// import and export tests read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace paceward::exchange::testing {

class ImportFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two simultaneous runs of the same test apart.
    directory = std::filesystem::temp_directory_path() /
                ("paceward-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::string bytesOf(const std::string& name) const {
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    std::ifstream in(directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(directory / name); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(directory / name, std::ios::binary) << bytes;
  }

  std::filesystem::path directory;
};

}  // namespace paceward::exchange::testing
