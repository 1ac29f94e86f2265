// Put before a program with LD_PRELOAD: counts its fsync and fdatasync calls,
// slows each by PACEWARD_FSYNC_DELAY_MS (a laptop disk's sync, say), and at
// its end prints the count, its time on the clock and its peak memory to
// standard error, or to the file PACEWARD_SHIM_REPORT names.

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> syncs{0};
timespec started{};

double since(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) +
         static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

void slowed() {
  ++syncs;
  const char* delay = std::getenv("PACEWARD_FSYNC_DELAY_MS");
  const long milliseconds = delay != nullptr ? std::atol(delay) : 0;
  if (milliseconds <= 0) return;
  timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

template <typename Call>
Call next(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void begin() { clock_gettime(CLOCK_MONOTONIC, &started); }

__attribute__((destructor)) void end() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const char* report = std::getenv("PACEWARD_SHIM_REPORT");
  std::FILE* out = report != nullptr ? std::fopen(report, "a") : stderr;
  if (out == nullptr) return;
  std::fprintf(out, "syncs %ld, %.1f ms on the clock, peak RSS %ld KB\n", syncs.load(),
               since(started) * 1000, usage.ru_maxrss);
  if (out != stderr) std::fclose(out);
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  slowed();
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static const auto real = next<int (*)(int)>("fdatasync");
  slowed();
  return real(fd);
}
