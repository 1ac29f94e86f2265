#pragma once
// The SDL2 window host. Its header stays free of SDL.

#include "hosts/common/HostOptions.h"

namespace paceward {

// Runs the program in a window; returns the process exit status.
int runWindowHost(const HostOptions& options);

}  // namespace paceward
