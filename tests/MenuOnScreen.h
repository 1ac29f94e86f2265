#pragma once
// Where the main menu stands, asked of its table of choices rather than
// written out: whether a screen shows the menu, the row of a choice, and the
// picture point a click on it (or off every choice) goes to. Tests that pass
// through the menu ask here, so that a new choice changes only the menu's own
// tests and the shots that show it.

#include <stdexcept>
#include <string>
#include <vector>

#include "TextLines.h"
#include "shell/MenuChoices.h"

namespace paceward::testing {

// Each choice's text begins in this column of its row.
inline constexpr int kMenuTextColumn = 13;

inline const MenuChoice& menuChoice(char letter) {
  for (const MenuChoice& choice : menuChoices()) {
    if (choice.letter == letter) return choice;
  }
  throw std::invalid_argument(std::string("the menu has no choice ") + letter);
}
inline int menuRowOf(char letter) { return menuChoice(letter).row; }
inline int menuFirstRow() { return menuChoices().front().row; }
inline int menuLastRow() { return menuChoices().back().row; }

// The top pixel row of the bar over a text row.
inline int barYOfRow(int row) { return 8 * (row - 1); }

// A pixel of the 640x200 picture.
struct PicturePoint {
  int x = 0;
  int y = 0;
};

// Over the middle of the choice's row, where a click takes it (x plays no part).
inline PicturePoint menuPointOf(char letter) { return {300, barYOfRow(menuRowOf(letter)) + 4}; }
// Inside the frame but off every choice row, above the first or below the
// last: a click there takes nothing, and the bar stays where it is.
inline PicturePoint aboveMenuRows(int x) { return {x, barYOfRow(menuFirstRow()) - 20}; }
inline PicturePoint belowMenuRows(int x) { return {x, barYOfRow(menuLastRow()) + 14}; }

// The choice whose row holds pixel row y, or 0 off every row.
inline char menuLetterAtY(int y) {
  for (const MenuChoice& choice : menuChoices()) {
    if (y >= barYOfRow(choice.row) && y < barYOfRow(choice.row) + 8) return choice.letter;
  }
  return 0;
}

// Whether a screen's text grid (its 25 lines, UTF-8, row 1 first) shows the
// menu: every choice's text at its row.
inline bool menuShownIn(const std::vector<std::string>& lines) {
  for (const MenuChoice& choice : menuChoices()) {
    const auto row = static_cast<std::size_t>(choice.row - 1);
    if (row >= lines.size()) return false;
    const std::vector<std::string> cells = charactersOf(lines[row]);
    const auto from = static_cast<std::size_t>(kMenuTextColumn - 1);
    if (cells.size() < from + choice.text.size()) return false;
    std::string shown;
    for (std::size_t i = 0; i < choice.text.size(); ++i) shown += cells[from + i];
    if (shown != choice.text) return false;
  }
  return true;
}

}  // namespace paceward::testing
