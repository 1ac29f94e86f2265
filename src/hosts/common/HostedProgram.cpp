// The one start of every host, and the exit status of each way the program ends.

#include "hosts/common/HostedProgram.h"

#include <exception>
#include <memory>
#include <utility>

#include "hosts/common/Complaint.h"
#include "platform/ExitStatus.h"
#include "shell/Program.h"

namespace paceward {

int runHostedProgram(const HostOptions& options, MachineHost& host,
                     std::shared_ptr<SystemCalls> fileCalls) {
  try {
    // Both are large (the screen, the log): the heap, not the stack.
    auto machine = std::make_unique<Machine>();
    machine->adapter = options.adapter;
    machine->mouse.installed = options.mousePresent;
    machine->mouse.followsHand = host.pointerFollowsHand();
    machine->host = &host;
    if (fileCalls) machine->files.setSystemCalls(std::move(fileCalls));
    auto state = std::make_unique<ProgramState>(*machine);
    if (options.startingYear) {
      // Only the folder comes from the command line: years typed later are
      // files of that folder, by their own names.
      machine->files.setDirectory(options.startingYear->directory);
      state->startingYear = options.startingYear->yearText;
    }
    return runProgram(*state);
  } catch (const HostStop& stop) {
    if (!stop.message.empty()) complain(stop.message);
    return stop.exitStatus;
  } catch (const std::exception& failure) {
    complain(failure.what());
    return kExitSoftware;
  } catch (...) {
    // Anything else thrown (a failure of another type, a transfer of control
    // that got past its place) is a fault of the program, never a clean end.
    std::fprintf(stderr, "paceward: the program stopped on an unexpected failure\n");
    return kExitSoftware;
  }
}

}  // namespace paceward
