// Whatever a screen throws that is neither a failure of the program's own
// numbering nor one of its transfers of control ends the process with status
// 70 and a message, never as a clean end.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "hosts/common/HostedProgram.h"
#include "hosts/common/HostOptions.h"

namespace paceward {
namespace {

// A host whose first wait for input (the title screen's) throws.
template <typename Thrown>
class ThrowingHost : public MachineHost {
 public:
  explicit ThrowingHost(Thrown thrown) : thrown_(thrown) {}
  void keyboardStarved(Machine&) override { throw thrown_; }
  std::int32_t timeOfDayCentiseconds() override { return 0; }

 private:
  Thrown thrown_;
};

template <typename Thrown>
std::string stderrOfRun(Thrown thrown, int& status) {
  ThrowingHost<Thrown> host(thrown);
  ::testing::internal::CaptureStderr();
  status = runHostedProgram(HostOptions{}, host);
  return ::testing::internal::GetCapturedStderr();
}

TEST(UnexpectedFailure, AnIntThrownFromAScreenGivesStatus70AndAMessage) {
  int status = -1;
  const std::string said = stderrOfRun(42, status);
  EXPECT_EQ(status, 70);
  EXPECT_NE(said.find("paceward: "), std::string::npos) << said;
}

TEST(UnexpectedFailure, AStandardExceptionGivesStatus70AndItsText) {
  int status = -1;
  const std::string said = stderrOfRun(std::runtime_error("out of sorts"), status);
  EXPECT_EQ(status, 70);
  EXPECT_NE(said.find("out of sorts"), std::string::npos) << said;
}

TEST(UnexpectedFailure, AHostStopKeepsItsOwnStatus) {
  int status = -1;
  const std::string said = stderrOfRun(HostStop{5, "stopped"}, status);
  EXPECT_EQ(status, 5);
  EXPECT_NE(said.find("stopped"), std::string::npos) << said;
}

}  // namespace
}  // namespace paceward
