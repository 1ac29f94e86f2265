#pragma once
// What the page queues for the machine, as the first field of each input says.
// The page's scripts read the same names and numbers from this list: the build
// writes them into PageInputKind.js, one "Name = number," line each.

namespace paceward {

enum class WebInputKind {
  NoInput = 0,
  TypedCharacter = 1,
  Key = 2,
  PointerMove = 3,
  Buttons = 4,
  Redraw = 5,
  Import = 6,
};

}  // namespace paceward
