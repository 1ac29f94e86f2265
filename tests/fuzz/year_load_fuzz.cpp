// The whole load of a year file on any bytes, with its screens answered as a
// runner would (C to continue): it ends in the menu, at the program's end or
// with 6 for the general error screen (a pace past the single range), never with
// more runs than the log holds, and always with the file closed.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzTarget.h"
#include "base/ControlFlow.h"
#include "base/ProgramState.h"
#include "platform/BasicError.h"
#include "yearfiles/YearLoading.h"

using paceward::fuzz::require;

namespace {

// Types the year, then C on every screen that waits, a limited number of times.
class Runner : public paceward::MachineHost {
 public:
  void keyboardStarved(paceward::Machine& machine) override {
    if (++passes_ > 20) throw paceward::HostStop{2, "the load keeps asking"};
    for (char c : std::string(passes_ == 1 ? "87\r" : "C"))
      machine.keyboard.keys.push_back({static_cast<std::uint8_t>(c), 0});
  }
  std::int32_t timeOfDayCentiseconds() override { return 0; }

 private:
  int passes_ = 0;
};

// A folder of the process's own for the year file, removed at its end.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "paceward-fuzz-load-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& folder() {
  static const ScratchFolder scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(folder() / "87.DAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  paceward::Machine machine;
  Runner runner;
  machine.host = &runner;
  machine.files.setDirectory(folder());
  paceward::ProgramState state(machine);
  state.handler.activeHandler = paceward::ActiveHandler::GeneralErrorScreen;
  try {
    paceward::loadYearFile(state);
    require(state.log.logEnd >= 1, "a finished load with no log");
  } catch (const paceward::BasicError& error) {
    // For the general error screen: a pace past the single range (a run of 0
    // miles loads with the pace 0:00).
    require(error.code == paceward::kOverflow, "the load let a code other than 6 through");
  } catch (const paceward::BackToMainMenu&) {
  } catch (const paceward::ProgramEnd&) {
  } catch (const paceward::HostStop&) {
  }
  require(state.log.logEnd <= state.log.logCapacity + 1, "more runs than the log holds");
  require(state.yearFile == nullptr, "the year file left open");
  return 0;
}
