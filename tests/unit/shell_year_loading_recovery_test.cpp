// Year loading's recovery paths that a script cannot reach: the drive going
// away and coming back, and where control goes after each screen.

#include <fstream>
#include <iterator>
#include <functional>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "yearfiles/FileErrorScreens.h"
#include "yearfiles/YearLoading.h"
#include "shell/MainMenu.h"
#include "base/ControlFlow.h"
#include "base/ProgramState.h"
#include "TestHost.h"

namespace paceward {
namespace {

namespace fs = std::filesystem;

// Each time the keyboard runs dry the next step runs: it may change the
// directory and then types its keys.
struct Step {
  std::function<void()> before;
  std::string keys;
};

class YearFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paceward-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    machine.files.setDirectory(root / "runs");
    machine.host = &host;
    host.clock = 0;
    state.handler.activeHandler = ActiveHandler::GeneralErrorScreen;
  }
  void TearDown() override { fs::remove_all(root); }

  void addStep(Step step) {
    host.steps.push_back([step = std::move(step)](Machine& m) {
      if (step.before) step.before();
      testing::pushKeys(m, step.keys);
    });
  }

  // The menu draws its frame: the 16-colour mode, as after start-up.
  void useGraphicsForTheMenu() {
    machine.video.mode = DisplayMode::Color16;
    state.colorMode = ColorMode::SixteenColors;
  }

  void writeYear(const std::string& name, const std::string& bytes) {
    fs::create_directories(root / "runs");
    std::ofstream(root / "runs" / name, std::ios::binary) << bytes;
  }
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= kTextColumns; ++c) {
      const auto cell = machine.video.cell(r, c);
      text += cell == 0 ? ' ' : static_cast<char>(cell);
    }
    return text;
  }

  fs::path root;
  testing::StepHost host;
  Machine machine;
  ProgramState state{machine};
  std::string screenRow10;
};

constexpr const char* kLine = "T, 3  15 87 5.2  40  30 \r\n";

TEST_F(YearFilesTest, DriveNotReadyRetriesTheOpenOnC) {
  // The year's directory is missing when the year is typed: the drive is not ready.
  addStep({nullptr, "87\r"});
  addStep({[this] { screenRow10 = row(10); }, "x"});
  addStep({[this] { writeYear("87.DAT", kLine); }, "c"});
  loadYearFile(state);

  EXPECT_EQ(screenRow10.substr(0, 31), "** ERROR - Disk drive not ready");
  EXPECT_EQ(state.log.logEnd, 2);
  EXPECT_FLOAT_EQ(state.log.slots[1].miles, 5.2f);
  EXPECT_EQ(state.yearFile, nullptr);
  EXPECT_EQ(state.handler.activeHandler, ActiveHandler::GeneralErrorScreen);
  EXPECT_EQ(state.yearFileName, "87.DAT");
}

TEST_F(YearFilesTest, DriveNotReadyEndsOnQWithoutLeavingTheDisplayMode) {
  machine.video.mode = DisplayMode::Color16;
  addStep({nullptr, "87\r"});
  addStep({nullptr, "q"});
  try {
    loadYearFile(state);
    FAIL() << "the load went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, 0);
  }
  EXPECT_EQ(machine.video.mode, DisplayMode::Color16);
  EXPECT_EQ(state.yearFile, nullptr);
}

TEST_F(YearFilesTest, CorruptFileKeepsTheCompleteRunsAndGoesToTheMenu) {
  writeYear("87.DAT", std::string(kLine) + "R, 10  4");
  addStep({nullptr, "87\r"});
  addStep({nullptr, "C"});
  EXPECT_THROW(loadYearFile(state), BackToMainMenu);

  EXPECT_EQ(state.log.logEnd, 2);
  EXPECT_EQ(state.log.slots[1].kind, "T");
  EXPECT_FLOAT_EQ(state.log.slots[1].paceMinutes, 7);
  EXPECT_EQ(state.yearFile, nullptr);
}

// N on the file-not-found screen leaves the load for the menu's new-year road;
// these run from the menu (Y) so that the road is taken as in the program.
TEST_F(YearFilesTest, NewYearFromALoadGoesToTheMenuAfterRunEntry) {
  fs::create_directories(root / "runs");
  useGraphicsForTheMenu();
  addStep({nullptr, "Y"});
  addStep({nullptr, "87\r"});
  // An invalid name at the new year's prompt is asked for again.
  addStep({nullptr, "n../88\r"});
  addStep({nullptr, "88\rt\r1\r2\r3\r30\r0\rC"});
  addStep({nullptr, "R"});
  EXPECT_THROW(mainMenuLoop(state), HostStop);  // the menu again, waiting for a key

  std::ifstream in(root / "runs" / "88.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "T, 1  2 88 3  30  0 \r\n");
  EXPECT_FALSE(fs::exists(root / "88.DAT"));
  EXPECT_EQ(state.log.logEnd, 0);
  EXPECT_EQ(state.yearFile, nullptr);
  EXPECT_EQ(state.handler.activeHandler, ActiveHandler::GeneralErrorScreen);
}

TEST_F(YearFilesTest, HostStopDuringRunEntryLeavesTheYearFileClosed) {
  fs::create_directories(root / "runs");
  useGraphicsForTheMenu();
  addStep({nullptr, "Y"});
  addStep({nullptr, "87\r"});
  // The new year's file is made by the run confirmed; the stop comes on the
  // add-another screen, with the file open.
  addStep({nullptr, "N87\rt\r1\r2\r3\r30\r0\rC"});
  EXPECT_THROW(mainMenuLoop(state), HostStop);
  EXPECT_EQ(state.yearFile, nullptr);
  std::ifstream in(root / "runs" / "87.DAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "T, 1  2 87 3  30  0 \r\n");
}

}  // namespace
}  // namespace paceward
