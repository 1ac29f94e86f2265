#pragma once
// How the window's keyboard and mouse reach the emulated PC: SDL key and text
// events become the BIOS's characters and scan codes, and window points become
// pixels of the 640x200 grid through the letterbox.

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Machine.h"

namespace paceward {

// Keys that work the window instead of reaching the program.
enum class WindowCommand { None, ToggleFullscreen, Screenshot };

// Alt+Enter toggles full screen, Ctrl+F5 takes a screenshot.
WindowCommand windowCommandForKey(SDL_Scancode scancode, Uint16 modifiers);

// The key press a key-down event gives by the key's position: Enter, Esc,
// Backspace, Tab, the cursor block, the function keys, the keypad without
// Num Lock, and Ctrl with a letter. Printable characters come from text input
// instead, so this gives nothing for them.
std::optional<KeyPress> keyPressForKey(SDL_Scancode scancode, SDL_Keycode keycode,
                                       Uint16 modifiers);

// The key presses of a text-input event (UTF-8): one for each character code
// page 437 has; others and control characters are dropped.
std::vector<KeyPress> keyPressesForText(std::string_view utf8);

// Where the 4:3 picture stands inside an area of the given size: the largest
// 4:3 rectangle, centred.
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;
};
Letterbox letterboxFor(int areaWidth, int areaHeight);

// The 640x200 pixel under a point of the area, clamped to the grid.
struct GridPoint {
  int x = 0, y = 0;
};
GridPoint gridPointFor(const Letterbox& box, int pointX, int pointY);

// Mouse driver button bits: left 1, right 2, middle 4.
int buttonBitFor(Uint8 sdlButton);

// The largest 4:3 size within three quarters of the desktop, at least 320x240.
struct WindowSize {
  int width = 0, height = 0;
};
WindowSize defaultWindowSize(int desktopWidth, int desktopHeight);

}  // namespace paceward
