// Screen cases kept as data: each folder under tests/e2e/cases/ is one scripted
// run of the real program and the snapshots and files it must leave.
//
//   cases/<case>/script          the headless script
//   cases/<case>/args            optional: one line of extra options (--adapter cga --no-mouse)
//   cases/<case>/files/          optional: put into the run's current directory first
//   cases/<case>/expected/       NAME.txt (text snapshot), NAME.png (where pixels matter)
//   cases/<case>/expected-files/ optional: files the run must leave, byte for byte
//   cases/<case>/absent-files    optional: names of files the run must not leave, one a line
//   cases/<case>/varying-rows    optional: lines "SHOT ROW..." of text rows not compared, as
//                                they differ from run to run (a listing's folder and free space)
//   cases/<case>/status          optional: the exit status (default 2, the script ran out)
//
// A mismatch leaves the actual file in cases/<case>/actual/ and prints the rows
// or pixels that differ. PACEWARD_ACCEPT_CASES=1 writes the actual files over
// the expected ones (for a case with no expected/ yet: every shot, text and
// picture); look at each one before committing it. It is refused when CI is
// set, and finding no case at all fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../TextLines.h"
#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kScriptUsedUp = 2;
constexpr int kPixelsShown = 8;

fs::path casesFolder() { return fs::path(PACEWARD_SOURCE_DIR) / "tests" / "e2e" / "cases"; }

bool acceptAsked() {
  const char* value = std::getenv("PACEWARD_ACCEPT_CASES");
  return value != nullptr && std::string(value) == "1";
}

// CI sets CI; there accept mode is refused, since no difference could fail in it.
bool inCi() {
  const char* value = std::getenv("CI");
  return value != nullptr && *value != '\0';
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  if (!fs::is_directory(casesFolder())) return names;
  for (const auto& entry : fs::directory_iterator(casesFolder())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A test name may hold only letters, digits and underscores.
bool validTestName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '_';
  });
}

std::string testNameOf(const std::string& folder) {
  std::string name = folder;
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return name;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The files directly in a folder, by name; none when it is missing.
std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void keepActual(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Rows are numbered from 1; row 26 is the state line.
std::string textDifferences(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = testing::linesOf(expected);
  const std::vector<std::string> got = testing::linesOf(actual);
  std::ostringstream out;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string wanted = i < want.size() ? want[i] : "(no line)";
    const std::string seen = i < got.size() ? got[i] : "(no line)";
    if (wanted == seen) continue;
    out << "row " << i + 1 << (i == 25 ? " (state)" : "") << "\n  expected |" << wanted
        << "|\n  actual   |" << seen << "|\n";
  }
  if (out.str().empty())
    out << "the lines agree but the bytes differ (line ends or a last line feed)\n";
  return out.str();
}

std::string pictureDifferences(const ShotPicture& want, const ShotPicture& got) {
  std::ostringstream out;
  if (got.width == 0) return "the actual picture cannot be read\n";
  if (want.width != got.width || want.height != got.height) {
    out << "size: expected " << want.width << "x" << want.height << ", actual " << got.width << "x"
        << got.height << "\n";
    return out.str();
  }
  if (want.indexed != got.indexed) out << "expected an 8-bit palette picture on both sides\n";
  if (want.palette != got.palette) {
    out << "palette: expected " << want.palette.size() << " entries, actual " << got.palette.size()
        << "\n";
    for (std::size_t i = 0; i < std::min(want.palette.size(), got.palette.size()); ++i) {
      const ShotPicture::Colour& a = want.palette[i];
      const ShotPicture::Colour& b = got.palette[i];
      if (a == b) continue;
      out << "  entry " << i << ": expected " << int(a.r) << "," << int(a.g) << "," << int(a.b)
          << " actual " << int(b.r) << "," << int(b.g) << "," << int(b.b) << "\n";
    }
  }
  std::size_t differing = 0;
  std::ostringstream first;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (want.at(x, y) == got.at(x, y)) continue;
      if (differing < kPixelsShown) {
        first << "  (" << x << ", " << y << ") text row " << y / 8 + 1 << " column " << x / 8 + 1
              << ": expected " << int(want.at(x, y)) << ", actual " << int(got.at(x, y)) << "\n";
      }
      ++differing;
    }
  }
  if (differing > 0) out << differing << " pixels differ; the first:\n" << first.str();
  return out.str();
}

// The rows of each text shot that are not compared, by shot name.
std::map<std::string, std::set<std::size_t>> varyingRows(const fs::path& file) {
  std::map<std::string, std::set<std::size_t>> rows;
  if (!fs::exists(file)) return rows;
  std::istringstream lines(readWhole(file));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string shot;
    if (!(words >> shot)) continue;
    std::size_t row = 0;
    while (words >> row) rows[shot].insert(row);
  }
  return rows;
}

// The text with those rows (numbered from 1) put as one mark, so they agree.
std::string withoutRows(const std::string& text, const std::set<std::size_t>& rows) {
  if (rows.empty()) return text;
  std::istringstream in(text);
  std::string out;
  std::string line;
  for (std::size_t row = 1; std::getline(in, line); ++row) {
    out += (rows.count(row) != 0 ? std::string("(varies)") : line) + "\n";
  }
  return out;
}

class ScreenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ScreenCase, LeavesItsExpectedShotsAndFiles) {
  const std::string name = GetParam();
  ASSERT_FALSE(acceptAsked() && inCi()) << "PACEWARD_ACCEPT_CASES=1 is refused while CI is set";
  ASSERT_TRUE(validTestName(name))
      << "case folder names are letters, digits and underscores: " << name;
  const fs::path folder = casesFolder() / name;
  const fs::path expected = folder / "expected";
  const fs::path actual = folder / "actual";
  fs::remove_all(actual);  // what is left there always belongs to the latest run

  ASSERT_TRUE(fs::is_regular_file(folder / "script")) << name << " has no script";
  const std::vector<std::string> arguments = fs::exists(folder / "args")
                                                 ? wordsOf(readWhole(folder / "args"))
                                                 : std::vector<std::string>{};
  ScriptRun run = prepareRun();
  if (fs::is_directory(folder / "files")) {
    fs::copy(folder / "files", run.directory, fs::copy_options::recursive);
  }
  run.execute(readWhole(folder / "script"), arguments);

  const int status =
      fs::exists(folder / "status") ? std::stoi(readWhole(folder / "status")) : kScriptUsedUp;
  EXPECT_EQ(run.exitStatus, status) << "standard error:\n" << run.standardError;

  const bool accept = acceptAsked();
  if (accept && !fs::exists(expected)) {
    // A new case: every shot it took, to be looked at one by one.
    fs::create_directories(expected);
    for (const fs::path& shot : filesIn(run.shots)) keepActual(shot, expected / shot.filename());
  }

  const std::vector<fs::path> expectedShots = filesIn(expected);
  const auto varying = varyingRows(folder / "varying-rows");
  const std::vector<fs::path> expectedFiles = filesIn(folder / "expected-files");
  const std::vector<std::string> absentFiles = fs::exists(folder / "absent-files")
                                                   ? wordsOf(readWhole(folder / "absent-files"))
                                                   : std::vector<std::string>{};
  EXPECT_FALSE(expectedShots.empty() && expectedFiles.empty() && absentFiles.empty())
      << name << " compares nothing";

  for (const fs::path& want : expectedShots) {
    const std::string file = want.filename().string();
    const fs::path got = run.shots / file;
    if (!fs::exists(got)) {
      ADD_FAILURE() << name << ": the run took no shot " << file;
      continue;
    }
    std::string differences;
    if (want.extension() == ".txt") {
      const auto rows = varying.find(want.stem().string());
      const std::set<std::size_t> notCompared =
          rows == varying.end() ? std::set<std::size_t>{} : rows->second;
      const std::string wanted = withoutRows(readWhole(want), notCompared);
      const std::string seen = withoutRows(readWhole(got), notCompared);
      if (wanted != seen) differences = textDifferences(wanted, seen);
    } else if (want.extension() == ".png") {
      differences = pictureDifferences(readPicture(want), readPicture(got));
    } else {
      ADD_FAILURE() << name << ": expected/" << file << " is neither a .txt nor a .png";
      continue;
    }
    if (differences.empty()) continue;
    if (accept) {
      keepActual(got, want);
    } else {
      keepActual(got, actual / file);
      ADD_FAILURE() << name << ": " << file << " differs (actual in " << (actual / file).string()
                    << ")\n"
                    << differences;
    }
  }

  for (const fs::path& want : expectedFiles) {
    const std::string file = want.filename().string();
    if (!run.fileExists(file)) {
      ADD_FAILURE() << name << ": the run left no file " << file;
      continue;
    }
    const std::string seen = run.fileBytes(file);
    if (seen == readWhole(want)) continue;
    const fs::path keep = accept ? want : actual / "files" / file;
    keepActual(run.directory / file, keep);
    if (!accept) {
      ADD_FAILURE() << name << ": file " << file << " differs (actual in " << keep.string() << ")\n"
                    << textDifferences(readWhole(want), seen);
    }
  }

  for (const std::string& file : absentFiles) {
    EXPECT_FALSE(run.fileExists(file)) << name << ": the run left a file " << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return testNameOf(param.param);
                         });

// With no case folders found (a wrong source path, a checkout without them)
// nothing above would run, and nothing would fail.
TEST(ScreenCases, AreFound) {
  EXPECT_FALSE(caseNames().empty()) << "no case folders in " << casesFolder();
}

}  // namespace
}  // namespace paceward::e2e
