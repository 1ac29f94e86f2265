#pragma once
// The highlight bar over a screen's choice rows, shared by the main menu, the
// run-entry choices and the coaching advice. It is one captured image that
// moves by exclusive-or, so the text under it survives.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/Graphics.h"

namespace paceward {

struct ProgramState;

struct ChoiceBar {
  static constexpr int kLeft = 60;  // every screen combines the bar at this x
  std::int16_t barY = 80;           // top pixel row of the bar as drawn
  std::int16_t previousBarY = 80;   // where it stood before the latest pointer read
  // 501 x 8 pixels; room for the 16-colour capture (4 + 8 * 4 * 63 bytes).
  ImageBuffer barImage{4 + 8 * 4 * 63};
};

// One choice: its letter (upper case; the key is upper-cased before the test)
// and the top pixel row of the bar over its row.
struct BarChoice {
  char letter;
  std::int16_t barY;
};

// Whether the pointer is put back over the bar when the bar moves.
enum class BarPointer { FollowsBar, Untouched };

// Places the bar on this row by one exclusive-or, when a pointer is present.
void placeBar(ProgramState& state, std::int16_t barY);
// Moves the bar from previousBarY to barY by two exclusive-or combinations.
void moveChoiceBar(ProgramState& state);
// The pointer to the bar's row, then shown.
void showPointerAt(ProgramState& state);
void hidePointer(ProgramState& state);

// What a screen does with a key that takes none of its choices (a hint, say).
using OtherKeyAction = void (*)(ProgramState& state);

// The choice row under a pointer's y, if any; x is not looked at.
std::optional<std::int16_t> barRowUnder(std::span<const BarChoice> choices, int y);

// Polls the keyboard and the pointer without pause until a choice is taken:
// its letter typed, Enter on the bar's row, or a click (the left button
// pressed alone since the screen began to wait, see pointerReadClick) on a
// choice row; a click anywhere else does nothing. The bar starts under the
// pointer when it rests on a choice row, before anything is shown, so it is
// never seen elsewhere first; it follows the pointer over the rows when the
// pointer moves, and Up and Down move it a row. Choices are tested in the
// table's order, so the order decides between a key and a click seen in the
// same pass. A key that takes no choice is dropped, after onOtherKey when
// there is one. Returns the index of the choice.
std::size_t chooseWithBar(ProgramState& state, std::span<const BarChoice> choices,
                          BarPointer pointer, OtherKeyAction onOtherKey = nullptr);

}  // namespace paceward
