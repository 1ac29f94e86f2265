#pragma once
// The desktop around the window.

#include <SDL.h>

namespace paceward {

// Whether a window manager runs on the window's X display: one that follows
// the desktop's conventions names its check window on the root window.
// Other video drivers (Wayland) always have their compositor.
bool desktopHasWindowManager(SDL_Window* window);

}  // namespace paceward
