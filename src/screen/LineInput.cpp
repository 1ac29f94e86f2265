// Line input: the prompt, the line editor, and "Redo from start" for a value that does not parse.

#include "screen/LineInput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "numbers/Arithmetic.h"
#include "numbers/NumberScanner.h"
#include "platform/Keys.h"
#include "screen/TextScreen.h"

namespace paceward {

namespace {

constexpr std::size_t kMaximumEntryLength = 255;

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The entry is kept as text plus the screen cell where its first character
// goes; every character's cell follows from its index, so a redraw after a
// scroll only needs the start row moved up.
class LineEditor {
 public:
  explicit LineEditor(Machine& machine)
      : machine_(machine),
        startRow_(machine.video.cursorRow),
        startColumn_(machine.video.cursorColumn) {}

  std::string run() {
    for (;;) {
      KeyPress key = nextKey();
      if (key.character == 0) {
        handleExtendedKey(key.scanCode);
      } else if (key.character == character::Enter) {
        cursor_ = line_.size();
        placeCursor();
        newLine(machine_);
        return line_;
      } else {
        handleCharacter(key.character);
      }
    }
  }

 private:
  KeyPress nextKey() {
    for (;;) {
      if (std::optional<KeyPress> key = machine_.takeKey()) return *key;
    }
  }

  void handleCharacter(std::uint8_t character) {
    switch (character) {
      case character::Escape:
        insertMode_ = false;
        line_.clear();
        cursor_ = 0;
        redrawFrom(0);
        return;
      case character::Backspace:
        if (cursor_ == 0) return;
        --cursor_;
        line_.erase(cursor_, 1);
        redrawFrom(cursor_);
        return;
      case character::Tab: {
        std::size_t blanks = 8 - cursor_ % 8;
        for (std::size_t i = 0; i < blanks; ++i) {
          if (!enterCharacter(' ')) return;
        }
        return;
      }
      default:
        // Control characters and the rubout have no meaning in an entry.
        if (character < 32 || character == character::Rubout) return;
        enterCharacter(static_cast<char>(character));
        return;
    }
  }

  void handleExtendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::Up:
      case scan::Down: machine_.bell(); return;
      case scan::Left:
        insertMode_ = false;
        if (cursor_ > 0) --cursor_;
        placeCursor();
        return;
      case scan::Right:
        insertMode_ = false;
        if (cursor_ < line_.size()) {
          ++cursor_;
          placeCursor();
        } else {
          enterCharacter(' ');
        }
        return;
      case scan::Home:
        insertMode_ = false;
        cursor_ = 0;
        placeCursor();
        return;
      case scan::End:
        insertMode_ = false;
        cursor_ = line_.size();
        placeCursor();
        return;
      case scan::CtrlLeft:
        insertMode_ = false;
        while (cursor_ > 0 && !isWordCharacter(line_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && isWordCharacter(line_[cursor_ - 1])) --cursor_;
        placeCursor();
        return;
      case scan::CtrlRight:
        insertMode_ = false;
        while (cursor_ < line_.size() && isWordCharacter(line_[cursor_])) ++cursor_;
        while (cursor_ < line_.size() && !isWordCharacter(line_[cursor_])) ++cursor_;
        placeCursor();
        return;
      case scan::Insert: insertMode_ = !insertMode_; return;
      case scan::Delete:
        if (cursor_ == line_.size()) return;
        line_.erase(cursor_, 1);
        redrawFrom(cursor_);
        return;
      case scan::CtrlEnd:
        insertMode_ = false;
        line_.resize(cursor_);
        redrawFrom(cursor_);
        return;
      default: return;  // function keys and the like do nothing here
    }
  }

  // False (after the bell) when the entry is full.
  bool enterCharacter(char character) {
    if (!insertMode_ && cursor_ < line_.size()) {
      line_[cursor_] = character;
      drawCell(cursor_, static_cast<std::uint8_t>(character));
      ++cursor_;
      placeCursor();
      return true;
    }
    if (line_.size() >= kMaximumEntryLength) {
      machine_.bell();
      return false;
    }
    line_.insert(cursor_, 1, character);
    ++cursor_;
    redrawFrom(cursor_ - 1);
    return true;
  }

  int offsetOf(std::size_t index) const { return startColumn_ - 1 + static_cast<int>(index); }

  // Rewrites the entry from `index` on and blanks the cells it no longer covers.
  void redrawFrom(std::size_t index) {
    for (std::size_t i = index; i < line_.size(); ++i) {
      drawCell(i, static_cast<std::uint8_t>(line_[i]));
    }
    for (std::size_t i = std::max(index, line_.size()); i < cellsCovered_; ++i) drawCell(i, ' ');
    cellsCovered_ = line_.size();
    placeCursor();
  }

  void drawCell(std::size_t index, std::uint8_t code) {
    int offset = offsetOf(index);
    int rowIndex = offset / kTextColumns;
    int column = offset % kTextColumns + 1;
    VideoMemory& video = machine_.video;
    if (rowIndex > rowsReached_) {
      // A row the entry has not used yet: reach it the way printing does, so
      // the text area scrolls when the entry runs off its bottom.
      int expectedRow = startRow_ + rowIndex;
      video.cursorRow = expectedRow - 1;
      video.cursorColumn = kTextColumns + 1;
      writeCharacter(machine_, code);
      startRow_ -= expectedRow - video.cursorRow;
      rowsReached_ = rowIndex;
    } else {
      video.cursorRow = startRow_ + rowIndex;
      video.cursorColumn = column;
      writeCharacter(machine_, code);
    }
    if (index >= cellsCovered_) cellsCovered_ = index + 1;
  }

  // At the end of an entry that fills its row exactly, the cursor stays in
  // the column-81 state of that row, as after printing.
  void placeCursor() {
    int offset = offsetOf(cursor_);
    VideoMemory& video = machine_.video;
    if (cursor_ == line_.size() && offset > 0 && offset % kTextColumns == 0) {
      video.cursorRow = startRow_ + offset / kTextColumns - 1;
      video.cursorColumn = kTextColumns + 1;
    } else {
      video.cursorRow = startRow_ + offset / kTextColumns;
      video.cursorColumn = offset % kTextColumns + 1;
    }
    ++video.changeCount;
  }

  Machine& machine_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
  int startRow_;
  int startColumn_;
  int rowsReached_ = 0;           // rows below the start row the entry has used
  std::size_t cellsCovered_ = 0;  // cells from the start that show entry characters
};

enum class Verdict { Accepted, Redo, Overflow };

template <typename Value>
struct Parsed {
  Verdict verdict = Verdict::Redo;
  Value value{};
};

bool onlyBlanksFrom(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i] != '\t') return false;
  }
  return true;
}

Parsed<std::string> parseText(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() &&
         (line[start] == ' ' || line[start] == '\t' || line[start] == '\n')) {
    ++start;
  }
  if (start < line.size() && line[start] == '"') {
    std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) {
      return {Verdict::Accepted, std::string(line.substr(start + 1))};
    }
    if (!onlyBlanksFrom(line, close + 1)) return {};
    return {Verdict::Accepted, std::string(line.substr(start + 1, close - start - 1))};
  }
  std::size_t comma = line.find(',', start);
  if (comma != std::string_view::npos) return {};
  std::size_t end = line.size();
  while (end > start && line[end - 1] == ' ') --end;
  return {Verdict::Accepted, std::string(line.substr(start, end - start))};
}

Parsed<double> parseNumber(std::string_view line) {
  ScannedNumber scanned = scanNumber(line, 0);
  if (!onlyBlanksFrom(line, scanned.end)) return {};
  if (scanned.tooLarge || !std::isfinite(scanned.value)) return {Verdict::Overflow, 0};
  return {Verdict::Accepted, scanned.value};
}

Parsed<std::int16_t> parseInteger(std::string_view line) {
  Parsed<double> number = parseNumber(line);
  if (number.verdict != Verdict::Accepted) return {number.verdict, 0};
  double whole = roundHalfEven(number.value);
  if (whole < -32768.0 || whole > 32767.0) return {Verdict::Overflow, 0};
  return {Verdict::Accepted, static_cast<std::int16_t>(whole)};
}

Parsed<float> parseReal(std::string_view line) {
  Parsed<double> number = parseNumber(line);
  if (number.verdict != Verdict::Accepted) return {number.verdict, 0};
  // Halfway between the largest single and the next power of two: from
  // there on the value would round to infinity.
  const double beyondSingleRange = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (std::fabs(number.value) >= beyondSingleRange) return {Verdict::Overflow, 0};
  return {Verdict::Accepted, static_cast<float>(number.value)};
}

template <typename Parse>
auto askUntilValid(Machine& machine, std::string_view prompt, QuestionMark questionMark,
                   Parse parse) {
  for (;;) {
    writeCharacters(machine, prompt);
    if (questionMark == QuestionMark::Yes) writeCharacters(machine, "? ");
    auto parsed = parse(lineEditor(machine));
    if (parsed.verdict == Verdict::Accepted) return parsed.value;
    newLine(machine);
    if (parsed.verdict == Verdict::Overflow) {
      writeCharacters(machine, "Overflow");
      newLine(machine);
    }
    writeCharacters(machine, "Redo from start");
    newLine(machine);
  }
}

}  // namespace

std::string lineEditor(Machine& machine) { return LineEditor(machine).run(); }

std::string inputText(Machine& machine, std::string_view prompt, QuestionMark questionMark) {
  return askUntilValid(machine, prompt, questionMark, parseText);
}

std::int16_t inputInteger(Machine& machine, std::string_view prompt, QuestionMark questionMark) {
  return askUntilValid(machine, prompt, questionMark, parseInteger);
}

float inputReal(Machine& machine, std::string_view prompt, QuestionMark questionMark) {
  return askUntilValid(machine, prompt, questionMark, parseReal);
}

}  // namespace paceward
