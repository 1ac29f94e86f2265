#pragma once
// The statuses the program exits with, for every host and the command line.
// Those from 64 on as sysexits names them.

namespace paceward {

inline constexpr int kExitOk = 0;
// The interpreter's message: a failure with no handler in charge.
inline constexpr int kExitInterpreterMessage = 1;
// The window host found no display, or could not open its window.
inline constexpr int kExitNoWindow = 1;
// A program that reads input its host will never give.
inline constexpr int kInputEndedStatus = 2;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitDataError = 65;
inline constexpr int kExitNoInput = 66;
inline constexpr int kExitSoftware = 70;  // an internal failure (memory ran out, say)
inline constexpr int kExitCannotCreate = 73;
inline constexpr int kExitIoError = 74;

}  // namespace paceward
