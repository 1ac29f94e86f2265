// Waiting for another copy of the program that holds a year file, for a bounded time.

#include "platform/LockWait.h"

#include <sys/file.h>
#include <time.h>

#include <cerrno>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <unistd.h>
#define PACEWARD_LOCK_TICKS 1
#endif

namespace paceward {

namespace {

using std::chrono::milliseconds;

// The monotonic clock, read without steady_clock: the C++ library's way
// raises a system_error should the read fail, and that error's machinery
// would come into the page with it. The read does not fail.
std::chrono::nanoseconds monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

#ifdef PACEWARD_LOCK_TICKS
void tick(int) {}

// While it lives, interrupts a blocking call of this thread every few
// milliseconds, so that a wait in the kernel's queue for a lock can look at
// the clock. The queue keeps the waiters' turns: polling instead would let a
// copy that appends again and again keep the file from the others.
class Ticker {
 public:
  explicit Ticker(milliseconds every) {
    // No SA_RESTART: the blocking call must come back with EINTR. The handler
    // stays after the ticker goes, so that a tick still on its way is harmless.
    struct sigaction action {};
    action.sa_handler = tick;
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal(), &action, nullptr) != 0) return;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal();
    event._sigev_un._tid = static_cast<pid_t>(::gettid());
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(every).count();
    itimerspec period{};
    period.it_value.tv_nsec = static_cast<long>(nanoseconds);
    period.it_interval = period.it_value;
    if (::timer_settime(timer_, 0, &period, nullptr) != 0) {
      ::timer_delete(timer_);
      return;
    }
    running_ = true;
  }
  ~Ticker() {
    if (running_) ::timer_delete(timer_);
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;
  bool running() const { return running_; }

 private:
  static int signal() { return SIGRTMIN; }
  timer_t timer_{};
  bool running_ = false;
};
#endif

int timedOut() {
  errno = EWOULDBLOCK;
  return -1;
}

}  // namespace

int lockWithin(SystemCalls& calls, int fd, int operation, milliseconds wait) {
  const auto deadline = monotonicNow() + wait;
  // Nobody holds the file, nearly always: taken at once. Interrupted, tried
  // again until the wait is over, like every other wait here.
  for (;;) {
    if (calls.flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EINTR) break;
    if (monotonicNow() >= deadline) return timedOut();
  }
  if (errno != EWOULDBLOCK) return -1;
#ifdef PACEWARD_LOCK_TICKS
  const Ticker ticker(milliseconds(20));
  if (ticker.running()) {
    for (;;) {
      if (calls.flock(fd, operation) == 0) return 0;
      if (errno != EINTR) return -1;
      if (monotonicNow() >= deadline) return timedOut();
    }
  }
#endif
  // Without a timer: a look every few milliseconds.
  for (;;) {
    if (monotonicNow() >= deadline) return timedOut();
    std::this_thread::sleep_for(milliseconds(5));
    if (calls.flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return -1;
  }
}

}  // namespace paceward
