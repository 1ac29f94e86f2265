#pragma once
// One fuzz target: libFuzzer calls it with each input; without libFuzzer,
// ReplayMain.cpp calls it with each file of the seed corpus. A broken promise
// of the code under test ends the process (abort), which both report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace paceward::fuzz {

// Stops the run on a broken promise, saying which.
inline void require(bool holds, const char* promise) {
  if (!holds) {
    std::fprintf(stderr, "fuzz finding: %s\n", promise);
    std::abort();
  }
}

}  // namespace paceward::fuzz
