// An X server of the test's own and the tools that work the window on it.

#include "XServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace paceward::e2e {

// An unset PATH is read as empty, so no tool is found.
bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((std::filesystem::path(folder) / tool).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A failed pipe or fork gives an empty text. The alarm set in the child outlasts exec and ends a
// tool that hangs.
std::string capture(std::vector<std::string> words) {
  int out[2];
  if (::pipe(out) != 0) return {};
  std::vector<char*> argv = argvOf(words);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    const int none = ::open("/dev/null", O_WRONLY);
    ::dup2(none, 2);
    ::alarm(10);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char chunk[4096];
  // Read gives 0 only when every write end is closed, hence the parent's own close before this
  // loop.
  for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  // After a failed fork child is -1, and waitpid would then wait for any child, such as a running
  // X server.
  if (child > 0) ::waitpid(child, &status, 0);
  return text;
}

// The check matters: kill with -1 would signal every process it may reach.
Child::~Child() {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
}

bool XServer::start() {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  // Xvfb inherits the pipe's write end across exec and writes its display number there.
  std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                    "-screen",   "0",          "1920x1080x24",
                                    "-nolisten", "tcp"};
  std::vector<char*> argv = argvOf(words);
  process.pid = ::fork();
  if (process.pid == 0) {
    ::close(ready[0]);
    const int none = ::open("/dev/null", O_WRONLY);
    ::dup2(none, 1);
    ::dup2(none, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ready[1]);
  // The display number comes once the server takes connections.
  char c = 0;
  std::string number;
  while (::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  // A server that exits early closes the pipe with nothing written; "99" and a newline would give
  // ":99".
  if (number.empty()) return false;
  display = ":" + number;
  ::setenv("DISPLAY", display.c_str(), 1);
  return true;
}

}  // namespace paceward::e2e
