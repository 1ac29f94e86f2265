// Asking for a month: the picker of twelve numbers with a pointer, else a typed number.

#include "views/month/MonthPicker.h"

#include <array>
#include <string_view>

#include "base/Location.h"
#include "numbers/NumberScanner.h"
#include "platform/Keys.h"
#include "screen/Graphics.h"
#include "screen/Keyboard.h"
#include "screen/LineInput.h"
#include "screen/NumberPrinting.h"
#include "screen/Pointer.h"
#include "screen/TextScreen.h"

namespace paceward {

namespace {

constexpr int kTitleRow = 7;
constexpr int kTitleColumn = 23;
constexpr std::string_view kTitle = "MONTH TO BE TABULATED OR GRAPHED";
constexpr int kNumbersRow = 9;
constexpr int kNumbersColumn = 20;

constexpr std::int16_t kBoxTop = 62;
constexpr int kBoxWidth = 20;
constexpr int kBoxHeight = 11;
// The box is drawn and captured in a blank spot above the numbers.
constexpr Point kDrawnBoxTopLeft{1, 30};
constexpr Point kDrawnBoxBottomRight{kDrawnBoxTopLeft.x + kBoxWidth - 1,
                                     kDrawnBoxTopLeft.y + kBoxHeight - 1};
constexpr int kBoxColor = 14;
// 70 16-bit words: room for the box in either display mode.
constexpr std::size_t kBoxImageBytes = std::size_t{70} * 2;

// For each month: the left column of its box and the pointer x that moves
// the box there (first to last). A pointer x in no range keeps the box.
struct MonthBox {
  std::int16_t boxX;
  std::int16_t firstPointerX;
  std::int16_t lastPointerX;
};
constexpr std::array<MonthBox, 12> kMonthBoxes{{
    {153, 2, 164},
    {177, 165, 188},
    {201, 189, 212},
    {226, 213, 236},
    {249, 237, 260},
    {274, 261, 284},
    {296, 285, 308},
    {321, 309, 332},
    {345, 333, 356},
    {374, 357, 380},
    {405, 381, 404},
    {438, 405, 639},
}};

// The window after the key 1 in which a second digit makes 10, 11 or 12.
constexpr float kSecondDigitSeconds = 2.0f;
constexpr float kSecondsPerDay = 86400.0f;

constexpr std::string_view kMonthPrompt = "ENTER THE MONTH TO BE GRAPHED (MO) ";
constexpr int kPromptRow = 8;
constexpr int kPromptColumn = 1;

std::int16_t boxXForPointer(std::int16_t pointerX, std::int16_t current) {
  for (const MonthBox& box : kMonthBoxes) {
    if (box.firstPointerX <= pointerX && pointerX <= box.lastPointerX) return box.boxX;
  }
  return current;
}

void drawChoices(Machine& machine) {
  moveCursor(machine, kTitleRow, kTitleColumn);
  printText(machine, kTitle, PrintEnding::NewLine);
  moveCursor(machine, kNumbersRow, kNumbersColumn);
  for (std::int16_t month = 1; month <= 12; ++month) {
    printNumber(machine, month, PrintEnding::Stay);
  }
}

// Draws the box, captures it and wipes it again, then lights the month at boxX.
void makeHighlight(Machine& machine, ImageBuffer& boxImage, std::int16_t boxX) {
  fillBox(machine, kDrawnBoxTopLeft, kDrawnBoxBottomRight, kBoxColor);
  captureImage(machine, kDrawnBoxTopLeft, kDrawnBoxBottomRight, boxImage);
  xorImage(machine, kDrawnBoxTopLeft, boxImage);
  xorImage(machine, {boxX, kBoxTop}, boxImage);
}

// The month whose box starts at boxX, 1 to 12.
std::size_t boxIndex(std::int16_t boxX) {
  for (std::size_t i = 0; i < kMonthBoxes.size(); ++i) {
    if (kMonthBoxes[i].boxX == boxX) return i;
  }
  return 0;
}

// The box, where it is drawn, and the pointer's place at the last read.
class MonthBoxes {
 public:
  MonthBoxes(Machine& machine, PointerState& pointer) : machine_(machine), pointer_(pointer) {
    // Before anything is shown: the box under the pointer where it rests.
    pointerRead(machine_, pointer_);
    lastX_ = pointer_.x;
    lastY_ = pointer_.y;
    boxX_ = boxXForPointer(pointer_.x, kMonthBoxes.front().boxX);
    makeHighlight(machine_, image_, boxX_);
    drawnX_ = boxX_;
  }

  // Reads the pointer; the box follows it when it moved, and Left and Right
  // move it a month. Returns whether the left button was pressed alone.
  bool follow(const KeyText& key) {
    const bool clicked = pointerReadClick(machine_, pointer_);
    if (clicked || pointer_.x != lastX_ || pointer_.y != lastY_) {
      boxX_ = boxXForPointer(pointer_.x, boxX_);
    }
    lastX_ = pointer_.x;
    lastY_ = pointer_.y;
    const std::size_t month = boxIndex(boxX_);
    if (isExtendedKey(key, scan::Left) && month > 0) boxX_ = kMonthBoxes[month - 1].boxX;
    if (isExtendedKey(key, scan::Right) && month + 1 < kMonthBoxes.size())
      boxX_ = kMonthBoxes[month + 1].boxX;
    if (boxX_ != drawnX_) {
      // Exclusive-or twice: the old place comes back, the new one lights up.
      xorImage(machine_, {drawnX_, kBoxTop}, image_);
      xorImage(machine_, {boxX_, kBoxTop}, image_);
      drawnX_ = boxX_;
    }
    return clicked;
  }

  std::int16_t boxedMonth() const { return static_cast<std::int16_t>(boxIndex(boxX_) + 1); }

 private:
  Machine& machine_;
  PointerState& pointer_;
  ImageBuffer image_{kBoxImageBytes};
  std::int16_t boxX_ = 0;
  std::int16_t drawnX_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
};

// Seconds from start to now; past midnight the clock starts again at 0,
// which must not make the window longer.
float secondsSince(Machine& machine, float start) {
  float elapsed = secondsSinceMidnight(machine) - start;
  if (elapsed < 0.0f) elapsed = elapsed + kSecondsPerDay;
  return elapsed;
}

bool spellsAMonth(double value) { return value > 0 && value < 13; }

}  // namespace

void monthPicker(ProgramState& state) {
  ScreenScope scope(state, Location::kSharedScreens);
  Machine& machine = state.machine;
  drawChoices(machine);
  // A button already down counts only once it is released and pressed again.
  pointerBeginClicks(machine);
  MonthBoxes boxes(machine, state.pointerState);
  state.selectedMonth = 0;
  KeyText keyText;
  bool boxTaken = false;  // by a click, or by Enter
  // Tested on every pass, the first included.
  for (;;) {
    keyText = pollKey(machine);
    boxTaken = boxes.follow(keyText) ||
               (keyText.size() == 1 && keyText[0] == static_cast<char>(character::Enter));
    if (spellsAMonth(numberFromText(keyText)) || boxTaken) break;
  }

  if (!boxTaken && numberFromText(keyText) == 1) {
    // The whole window is waited out, and every key in it is kept, unless a
    // click takes the month under the pointer instead of the 1.
    const float start = secondsSinceMidnight(machine);
    float elapsed = 0.0f;
    while (elapsed < kSecondDigitSeconds) {
      const KeyText key = pollKey(machine);
      keyText += key;
      if (boxes.follow(key)) {
        state.selectedMonth = boxes.boxedMonth();
        clearScreen(machine);
        return;
      }
      elapsed = secondsSince(machine, start);
    }
  }

  const double typed = numberFromText(keyText);
  // In month order, so a key and a click together give the lower month.
  for (std::int16_t month = 1; month <= 12; ++month) {
    if (typed == month || (boxTaken && boxes.boxedMonth() == month)) {
      state.selectedMonth = month;
      break;
    }
  }
  clearScreen(machine);
}

std::int16_t askMonth(ProgramState& state, MonthAsk ask) {
  Machine& machine = state.machine;
  if (ask == MonthAsk::ClearOnceBeforeFirst) clearScreen(machine);
  do {
    if (ask == MonthAsk::ClearBeforeEveryAsk) clearScreen(machine);
    if (state.pointerPresent) {
      monthPicker(state);
    } else {
      moveCursor(machine, kPromptRow, kPromptColumn);
      state.selectedMonth = inputInteger(machine, kMonthPrompt, QuestionMark::No);
      clearScreen(machine);
    }
  } while (state.selectedMonth < 1 || state.selectedMonth > 12);
  return state.selectedMonth;
}

}  // namespace paceward
