#pragma once
// The PC's key codes: the control characters the program tells apart, and the
// scan codes of the extended keys (which come with character 0).

#include <cstdint>

#include "platform/Machine.h"

namespace paceward {

constexpr KeyPress characterKey(std::uint8_t code) { return KeyPress{code, 0}; }
constexpr KeyPress extendedKey(std::uint8_t scanCode) { return KeyPress{0, scanCode}; }

namespace character {
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Rubout = 127;
}  // namespace character

namespace scan {
inline constexpr std::uint8_t ShiftTab = 15;
inline constexpr std::uint8_t Up = 72, Down = 80, Left = 75, Right = 77;
inline constexpr std::uint8_t Home = 71, End = 79, PageUp = 73, PageDown = 81;
inline constexpr std::uint8_t Insert = 82, Delete = 83;
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlHome = 119, CtrlEnd = 117;
inline constexpr std::uint8_t CtrlPageUp = 132, CtrlPageDown = 118;
// F1 to F10 run on from these, plain and with Shift, Ctrl or Alt.
inline constexpr std::uint8_t F1 = 59, ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
inline constexpr std::uint8_t F11 = 133, F12 = 134;
}  // namespace scan

}  // namespace paceward
