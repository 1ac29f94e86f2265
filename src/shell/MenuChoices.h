#pragma once
// The main menu's choices as one table: the screen, the frame, the bar's rows,
// the order of testing and what each choice runs all come from it.

#include <span>
#include <string_view>

#include "base/ProgramState.h"

namespace paceward {

using MenuAction = void (*)(ProgramState& state);

struct MenuChoice {
  std::string_view text;  // at column 13 of its row; 54 characters, "type" at column 59
  char letter;            // the key that takes it, in either case
  int row;                // its text row; the bar over it stands at pixel row 8 * (row - 1)
  int order;  // its place when a key and a click seen in the same pass are tested: lower first
  MenuAction action;  // run to completion; the menu is drawn again when it returns
};

// In screen order, top row first, one row after the other.
std::span<const MenuChoice> menuChoices();

}  // namespace paceward
