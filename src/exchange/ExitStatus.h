#pragma once
// The exit statuses of import and export, as sysexits names them.

namespace paceward::exchange {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitDataError = 65;
inline constexpr int kExitNoInput = 66;
inline constexpr int kExitCannotCreate = 73;
inline constexpr int kExitIoError = 74;
inline constexpr int kExitSoftware = 70;  // an internal failure (memory ran out)

}  // namespace paceward::exchange
