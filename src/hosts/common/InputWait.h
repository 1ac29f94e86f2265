#pragma once
// How long a host that runs in real time waits for input when the program
// finds the keyboard empty. While the program watches the clock (a timed
// wait), the host wakes it just past the clock's next hundredth, so the wait
// sees every tick and ends on time; otherwise it sleeps until an event.

namespace paceward {

class InputWait {
 public:
  void clockRead() { clockWatched_ = true; }

  // Milliseconds to wait now, -1 for "until an event"; each call starts the
  // watch afresh. nowMilliseconds is the host's clock.
  int nextTimeout(long long nowMilliseconds);

 private:
  bool clockWatched_ = false;
};

}  // namespace paceward
