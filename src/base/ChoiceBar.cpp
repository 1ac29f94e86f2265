// The highlight bar over the choice rows: moved by exclusive-or, and choosing by key or click.

#include "base/ChoiceBar.h"

#include "base/Location.h"
#include "base/ProgramState.h"
#include "platform/Keys.h"
#include "screen/Keyboard.h"
#include "screen/Pointer.h"

namespace paceward {

namespace {

// Each pass of the wait loop polls the keyboard and pointer, turns the pointer's y into a bar row
// and redraws the bar if that row changed. barY and previousBarY in state.choiceBar carry the move
// from the loop to the drawing. placeBar has to draw first, because a move erases the bar at
// previousBarY.
constexpr int kBarHeight = 8;
constexpr int kPointerX = 62;

// The row above or below the bar's, by screen position; the bar stays at the ends.
std::int16_t neighbourRow(std::span<const BarChoice> choices, std::int16_t barY, bool down) {
  std::optional<std::int16_t> next;
  for (const BarChoice& choice : choices) {
    const bool beyond = down ? choice.barY > barY : choice.barY < barY;
    if (beyond && (!next || (down ? choice.barY < *next : choice.barY > *next))) next = choice.barY;
  }
  return next.value_or(barY);
}

}  // namespace

std::optional<std::int16_t> barRowUnder(std::span<const BarChoice> choices, int y) {
  for (const BarChoice& choice : choices) {
    if (choice.barY <= y && y < choice.barY + kBarHeight) return choice.barY;
  }
  return std::nullopt;
}

void placeBar(ProgramState& state, std::int16_t barY) {
  if (!state.pointerPresent) return;
  state.choiceBar.barY = barY;
  state.choiceBar.previousBarY = barY;
  xorImage(state.machine, Point{ChoiceBar::kLeft, barY}, state.choiceBar.barImage);
}

void moveChoiceBar(ProgramState& state) {
  ChoiceBar& bar = state.choiceBar;
  // Exclusive-or twice: the old place comes back as it was, the new one lights up.
  xorImage(state.machine, {ChoiceBar::kLeft, bar.previousBarY}, bar.barImage);
  xorImage(state.machine, {ChoiceBar::kLeft, bar.barY}, bar.barImage);
}

void showPointerAt(ProgramState& state) {
  ScreenScope scope(state, Location::kSharedScreens);
  // barRowForPointer maps this y back to the same row, so no further move follows.
  pointerMoveTo(state.machine, state.pointerState, kPointerX, state.choiceBar.barY);
  pointerShow(state.machine);
}

void hidePointer(ProgramState& state) {
  ScreenScope scope(state, Location::kSharedScreens);
  pointerHide(state.machine);
}

std::size_t chooseWithBar(ProgramState& state, std::span<const BarChoice> choices,
                          BarPointer pointer, OtherKeyAction onOtherKey) {
  ChoiceBar& bar = state.choiceBar;
  PointerState& record = state.pointerState;
  const auto moveBar = [&state, &bar, pointer] {
    if (bar.previousBarY == bar.barY) return;
    if (pointer == BarPointer::FollowsBar) hidePointer(state);
    moveChoiceBar(state);
    if (pointer == BarPointer::FollowsBar) showPointerAt(state);
  };
  int lastX = 0;
  int lastY = 0;
  if (state.pointerPresent) {
    pointerBeginClicks(state.machine);
    // Before the screen is first shown: the bar where the pointer rests.
    pointerRead(state.machine, record);
    lastX = record.x;
    lastY = record.y;
    if (const auto under = barRowUnder(choices, record.y)) bar.barY = *under;
    moveBar();
    bar.previousBarY = bar.barY;
  }
  for (;;) {
    const KeyText key = upperCase(pollKey(state.machine));
    bool clicked = false;
    bool entered = false;
    if (state.pointerPresent) {
      const bool pressed = pointerReadClick(state.machine, record);
      const auto under = barRowUnder(choices, record.y);
      const bool moved = record.x != lastX || record.y != lastY;
      lastX = record.x;
      lastY = record.y;
      if (under && (moved || pressed)) bar.barY = *under;
      clicked = pressed && under.has_value();
      if (isExtendedKey(key, scan::Up) || isExtendedKey(key, scan::Down)) {
        bar.barY = neighbourRow(choices, bar.barY, isExtendedKey(key, scan::Down));
      }
      entered = key.size() == 1 && key[0] == static_cast<char>(character::Enter);
      moveBar();
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const bool typed = key.size() == 1 && key[0] == choices[i].letter;
      const bool onBar = bar.barY == choices[i].barY;
      if (typed || (onBar && (clicked || entered))) return i;
    }
    const bool barKey =
        state.pointerPresent && (isExtendedKey(key, scan::Up) || isExtendedKey(key, scan::Down));
    if (!key.empty() && !barKey && onOtherKey != nullptr) onOtherKey(state);
    bar.previousBarY = bar.barY;
  }
}

}  // namespace paceward
