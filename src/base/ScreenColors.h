#pragma once
// Colours show only in the 16-colour mode, always on the blue background; the
// two-colour mode sets none and marks with outlines or hatching instead.

#include "base/ProgramState.h"

namespace paceward {

inline constexpr int kScreenBackground = 1;  // blue
inline constexpr int kPlainTextColor = 7;

// Whether the screen shows colours: ColorMode is -1 in the 16-colour mode.
inline bool showsColors(const ProgramState& state) { return state.colorMode == -1; }

// Sets the foreground on the blue background in the 16-colour mode; nothing otherwise.
void useColor(ProgramState& state, int foreground);

}  // namespace paceward
