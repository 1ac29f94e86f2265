#pragma once
// The one way every host starts the program.

#include <memory>

#include "hosts/common/HostOptions.h"
#include "platform/Machine.h"
#include "platform/SystemCalls.h"

namespace paceward {

// Runs the program on a fresh machine set up from the options, with this host
// feeding it input; returns the process exit status. A HostStop gives its own
// status (its message, if any, on standard error); anything else thrown, of
// any type, gives 70 and a message on standard error.
// fileCalls, when given, are the system calls of the machine's files (the
// page's own, whose sync stores the folder in the browser).
int runHostedProgram(const HostOptions& options, MachineHost& host,
                     std::shared_ptr<SystemCalls> fileCalls = nullptr);

}  // namespace paceward
