// The highlight bar over the choice rows: moved by exclusive-or, and choosing by key or click.

#include "base/ChoiceBar.h"

#include "base/Location.h"
#include "base/ProgramState.h"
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

std::int16_t barRowForPointer(std::span<const BarChoice> choices, BarFollow follow, int y,
                              std::int16_t current) {
  if (follow == BarFollow::OverRowsOnly) {
    for (const BarChoice& choice : choices) {
      // The end is exclusive: y 120 belongs to a row at 120, not to one at 112.
      if (choice.barY <= y && y < choice.barY + kBarHeight) return choice.barY;
    }
    return current;
  }
  // The choices must not be empty here; they need not be sorted.
  std::int16_t lowest = choices.front().barY;
  std::int16_t best = -1;
  for (const BarChoice& choice : choices) {
    if (choice.barY < lowest) lowest = choice.barY;
    if (choice.barY <= y && choice.barY > best) best = choice.barY;
  }
  // With rows 112 and 120, y 119 gives 112, y 130 gives 120, and y 50 leaves best at -1, so 112.
  return best >= 0 ? best : lowest;
}

}  // namespace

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

std::size_t chooseWithBar(ProgramState& state, std::span<const BarChoice> choices, BarFollow follow,
                          BarPointer pointer, OtherKeyAction onOtherKey) {
  ChoiceBar& bar = state.choiceBar;
  if (state.pointerPresent) pointerBeginClicks(state.machine);
  for (;;) {
    const KeyText key = upperCase(pollKey(state.machine));
    bool clickedNow = false;
    if (state.pointerPresent) {
      clickedNow = pointerReadClick(state.machine, state.pointerState);
      bar.barY = barRowForPointer(choices, follow, state.pointerState.y, bar.barY);
      if (bar.previousBarY != bar.barY) {
        if (pointer == BarPointer::FollowsBar) hidePointer(state);
        moveChoiceBar(state);
        if (pointer == BarPointer::FollowsBar) showPointerAt(state);
      }
    }
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const bool typed = key.size() == 1 && key[0] == choices[i].letter;
      // The bar has already moved in this pass; under OverRowsOnly a click off the rows takes the
      // row it last stood on.
      const bool clicked = bar.barY == choices[i].barY && clickedNow;
      if (typed || clicked) return i;
    }
    if (!key.empty() && onOtherKey != nullptr) onOtherKey(state);
    // Otherwise the next pass would see the same difference and combine both images again.
    bar.previousBarY = bar.barY;
  }
}

}  // namespace paceward
