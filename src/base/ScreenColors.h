#pragma once
// Colours show only in the 16-colour mode, always on the blue background; the
// two-colour mode sets none and marks with outlines or hatching instead.

#include "base/ProgramState.h"

namespace paceward {

inline constexpr int kScreenBackground = 1;  // blue
inline constexpr int kPlainTextColor = 7;

// Whether the screen shows colours: only in the 16-colour mode.
inline bool showsColors(ColorMode mode) { return mode == ColorMode::SixteenColors; }
inline bool showsColors(const ProgramState& state) { return showsColors(state.colorMode); }

// Sets the foreground on the blue background in the 16-colour mode; nothing otherwise.
void useColor(ProgramState& state, int foreground);

}  // namespace paceward
