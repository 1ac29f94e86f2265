#pragma once
// Asking for a month: the picker of twelve numbers when a pointer is present,
// otherwise a typed number.

#include <cstdint>

#include "base/ProgramState.h"

namespace paceward {

// Shows the numbers 1 to 12 with a box that follows the pointer sideways;
// a left click takes the boxed month, a digit key its month (after the key
// 1 a second digit may follow within 2 seconds). Sets selectedMonth (0 when
// nothing valid was chosen) and leaves the screen cleared.
void monthPicker(ProgramState& state);

// When the screen is cleared while a month is asked for.
enum class MonthAsk {
  ClearBeforeEveryAsk,   // the month table
  ClearOnceBeforeFirst,  // the month graph
};

// Asks until selectedMonth is 1 to 12, by the picker or, without a pointer,
// by the typed prompt; leaves a cleared screen and returns the month.
std::int16_t askMonth(ProgramState& state, MonthAsk ask);

}  // namespace paceward
