#pragma once
// The 80x25 text grid over the 640x200 surface, and printing on it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Machine.h"

namespace paceward {

enum class PrintEnding { Stay, NextZone, NewLine };

void clearScreen(Machine& machine);
// Row 1-25, column 1-80; anything else raises 5.
void moveCursor(Machine& machine, int row, int column);
void moveCursorToColumn(Machine& machine, int column);
// 16-colour mode only; out-of-range colours or another mode raise 5.
void setColor(Machine& machine, int foreground, int background);

// One character into the cell at the cursor (a new line first from column 81).
void writeCharacter(Machine& machine, std::uint8_t code);
// Column 1 of the next row; from row 24 or 25 the text area scrolls instead.
void newLine(Machine& machine);
// Characters one by one, with no length check (templates, prompts, echo).
void writeCharacters(Machine& machine, std::string_view text);
// A plain item: a new line first when it does not fit the rest of the row.
void writePlainItem(Machine& machine, std::string_view text);
void finishPrint(Machine& machine, PrintEnding ending);

void printText(Machine& machine, std::string_view text, PrintEnding ending);
// The cursor to row and column, then printText.
void printTextAt(Machine& machine, int row, int column, std::string_view text, PrintEnding ending);

// The 8x8 glyph of a code page 437 character: eight rows, bit 7 the leftmost pixel.
const std::uint8_t* glyphBits(std::uint8_t code);

}  // namespace paceward
