// The 80x25 text grid over the 640x200 surface: the cursor, colours, printing and scrolling.

#include "screen/TextScreen.h"

#include <algorithm>
#include <cstring>

#include "platform/BasicError.h"

namespace paceward {

namespace {

// Keeps the screen's text in two parallel forms, drawn pixels and character codes by cell, and
// writes, clears and scrolls both together. Plain items pass from printText through the row-fit
// check to single characters, and finishPrint then places the cursor for the next item. Rows and
// columns count from 1. The cursor may rest in column 81 after a full row; the new line this calls
// for waits until another character comes. Changes are signalled by raising the video change
// count.
constexpr int kCellSize = 8;
constexpr int kZoneWidth = 14;
// Zones start at columns 1, 15, 29, 43 and 57; one more at 71 would run past column 80.
constexpr int kLastZoneStart = 57;

void markChanged(VideoMemory& video) { ++video.changeCount; }

// Moves the rows of the text area up by one text row, pixels and cells
// together, and blanks its last row. Rows outside the area stay put.
void scrollTextArea(VideoMemory& video) {
  const int top = video.textAreaTop;
  const int bottom = video.textAreaBottom;
  if (bottom > top) {
    const auto firstPixel = static_cast<std::size_t>(top - 1) * kCellSize * kScreenWidth;
    const auto rowPixels = std::size_t{kCellSize} * kScreenWidth;
    const auto movedPixels = static_cast<std::size_t>(bottom - top) * rowPixels;
    std::memmove(&video.pixels[firstPixel], &video.pixels[firstPixel + rowPixels], movedPixels);

    const auto firstCell = static_cast<std::size_t>(top - 1) * kTextColumns;
    const auto movedCells = static_cast<std::size_t>(bottom - top) * kTextColumns;
    std::memmove(&video.cells[firstCell], &video.cells[firstCell + kTextColumns], movedCells);
  }
  const auto lastPixelRow = static_cast<std::size_t>(bottom - 1) * kCellSize * kScreenWidth;
  std::fill_n(video.pixels.begin() + static_cast<std::ptrdiff_t>(lastPixelRow),
              kCellSize * kScreenWidth, std::uint8_t{0});
  const auto lastCellRow = static_cast<std::size_t>(bottom - 1) * kTextColumns;
  std::fill_n(video.cells.begin() + static_cast<std::ptrdiff_t>(lastCellRow), kTextColumns,
              std::uint8_t{0});
}

void drawGlyph(VideoMemory& video, int row, int column, std::uint8_t code) {
  const std::uint8_t* bits = glyphBits(code);
  const auto ink = static_cast<std::uint8_t>(video.foreground);
  const int left = (column - 1) * kCellSize;
  const int top = (row - 1) * kCellSize;
  for (int dy = 0; dy < kCellSize; ++dy) {
    for (int dx = 0; dx < kCellSize; ++dx) {
      // Unset pixels are written too, as 0, so the new character replaces whatever its cell
      // showed.
      const bool set = (bits[dy] & (0x80 >> dx)) != 0;
      video.pixel(left + dx, top + dy) = set ? ink : std::uint8_t{0};
    }
  }
}

}  // namespace

void clearScreen(Machine& machine) {
  VideoMemory& video = machine.video;
  // Rows outside the text area are wiped as well; the colours and the area's bounds stay.
  video.pixels.fill(0);
  video.cells.fill(0);
  video.cursorRow = 1;
  video.cursorColumn = 1;
  markChanged(video);
}

void moveCursor(Machine& machine, int row, int column) {
  // Column 81 is refused here, although writeCharacter can leave the cursor there.
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    raiseError(kIllegalFunctionCall);
  }
  machine.video.cursorRow = row;
  machine.video.cursorColumn = column;
  markChanged(machine.video);
}

void moveCursorToColumn(Machine& machine, int column) {
  moveCursor(machine, machine.video.cursorRow, column);
}

void setColor(Machine& machine, int foreground, int background) {
  VideoMemory& video = machine.video;
  if (video.mode != DisplayMode::Color16) raiseError(kIllegalFunctionCall);
  if (foreground < 0 || foreground > 15 || background < 0 || background > 15) {
    raiseError(kIllegalFunctionCall);
  }
  video.foreground = foreground;
  video.background = background;
  markChanged(video);
}

void newLine(Machine& machine) {
  VideoMemory& video = machine.video;
  // A cursor placed below the area is caught as well: the area scrolls and the cursor returns to
  // its last row.
  if (video.cursorRow >= video.textAreaBottom) {
    scrollTextArea(video);
    video.cursorRow = video.textAreaBottom;
  } else {
    ++video.cursorRow;
  }
  video.cursorColumn = 1;
  markChanged(video);
}

void writeCharacter(Machine& machine, std::uint8_t code) {
  VideoMemory& video = machine.video;
  // Wrapping this late lets a text fill its row exactly without scrolling, and a new line after it
  // moves down one row, not two.
  if (video.cursorColumn > kTextColumns) newLine(machine);
  drawGlyph(video, video.cursorRow, video.cursorColumn, code);
  video.cell(video.cursorRow, video.cursorColumn) = code;
  ++video.cursorColumn;
  markChanged(video);
}

void writeCharacters(Machine& machine, std::string_view text) {
  for (char c : text) writeCharacter(machine, static_cast<std::uint8_t>(c));
}

void writePlainItem(Machine& machine, std::string_view text) {
  if (text.empty()) return;
  const int columnsLeft = kTextColumns + 1 - machine.video.cursorColumn;
  // At column 71 ten characters still fit and eleven go to a new line. In column 1 a new line
  // would gain nothing, so an overlong item simply wraps.
  if (static_cast<int>(text.size()) > columnsLeft && machine.video.cursorColumn != 1) {
    newLine(machine);
  }
  writeCharacters(machine, text);
}

void finishPrint(Machine& machine, PrintEnding ending) {
  switch (ending) {
    case PrintEnding::Stay: return;
    case PrintEnding::NewLine: newLine(machine); return;
    case PrintEnding::NextZone: {
      const int column = machine.video.cursorColumn;
      if (column >= kLastZoneStart) {
        newLine(machine);
        return;
      }
      // From column 20 the next zone is 29, so nine blanks are written over whatever stood there;
      // a cursor already on a zone start crosses the whole zone.
      const int nextZone = ((column - 1) / kZoneWidth + 1) * kZoneWidth + 1;
      for (int c = column; c < nextZone; ++c) writeCharacter(machine, ' ');
      return;
    }
  }
}

void printText(Machine& machine, std::string_view text, PrintEnding ending) {
  writePlainItem(machine, text);
  finishPrint(machine, ending);
}

void printTextAt(Machine& machine, int row, int column, std::string_view text, PrintEnding ending) {
  moveCursor(machine, row, column);
  printText(machine, text, ending);
}

}  // namespace paceward
