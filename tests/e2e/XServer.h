#pragma once
// For the tests that run the real window: an X server of the test's own
// (Xvfb) and the tools that work the window on it (xdotool). Such a test is
// skipped when either tool is missing.

#include <sys/types.h>

#include <string>
#include <vector>

namespace paceward::e2e {

// Whether a tool is on PATH.
bool onPath(const std::string& tool);

// The words as exec takes them, ended by a null pointer.
std::vector<char*> argvOf(std::vector<std::string>& words);

// Runs a tool found on PATH to its end (at most 10 seconds) and gives its
// standard output.
std::string capture(std::vector<std::string> words);

// A process ended with the test: SIGTERM, then waited for.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
};

// An X server of its own, on the first free display. start() also sets
// DISPLAY for the test's process and what it starts.
struct XServer {
  Child process;
  std::string display;

  bool start();
};

}  // namespace paceward::e2e
