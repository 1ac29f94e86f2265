#pragma once
// Waiting for another copy of the program that holds a year file. A copy
// stopped in the middle of its append (a debugger, a frozen terminal) holds
// the file for as long as it stays stopped; the others must not wait for it
// for ever.

#include <chrono>

#include "platform/SystemCalls.h"

namespace paceward {

// An append holds the file for milliseconds; a copy that has held it this
// long is stopped, and the runner hears of it as a drive that is not ready.
inline constexpr std::chrono::milliseconds kLockWait{3000};

// Takes the advisory lock (LOCK_EX or LOCK_SH) on the descriptor, waiting at
// most `wait` for whoever holds it. 0 when taken; otherwise -1 with errno:
// EWOULDBLOCK when the wait ran out, or what the lock call gave.
int lockWithin(SystemCalls& calls, int fd, int operation,
               std::chrono::milliseconds wait = kLockWait);

}  // namespace paceward
