// The window's keys and mouse as the PC's characters, scan codes and pixels.

#include "hosts/window/InputMapping.h"

#include <algorithm>
#include <cstdint>

#include "platform/Keys.h"
#include "platform/CodePage437.h"

namespace paceward {

namespace {

bool ctrlHeld(Uint16 modifiers) { return (modifiers & KMOD_CTRL) != 0; }
// The mode modifier counts as Alt here, so a Ctrl letter held with it gives no control code in
// keyPressForKey.
bool altHeld(Uint16 modifiers) { return (modifiers & (KMOD_ALT | KMOD_MODE)) != 0; }
bool shiftHeld(Uint16 modifiers) { return (modifiers & KMOD_SHIFT) != 0; }

// The cursor block's scan codes, plain and with Ctrl (0 where Ctrl adds none).
struct CursorKey {
  std::uint8_t plain;
  std::uint8_t withCtrl;
};

std::optional<CursorKey> cursorKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_UP: return CursorKey{scan::Up, 0};
    case SDL_SCANCODE_DOWN: return CursorKey{scan::Down, 0};
    case SDL_SCANCODE_LEFT: return CursorKey{scan::Left, scan::CtrlLeft};
    case SDL_SCANCODE_RIGHT: return CursorKey{scan::Right, scan::CtrlRight};
    case SDL_SCANCODE_HOME: return CursorKey{scan::Home, scan::CtrlHome};
    case SDL_SCANCODE_END: return CursorKey{scan::End, scan::CtrlEnd};
    case SDL_SCANCODE_PAGEUP: return CursorKey{scan::PageUp, scan::CtrlPageUp};
    case SDL_SCANCODE_PAGEDOWN: return CursorKey{scan::PageDown, scan::CtrlPageDown};
    case SDL_SCANCODE_INSERT: return CursorKey{scan::Insert, 0};
    case SDL_SCANCODE_DELETE: return CursorKey{scan::Delete, 0};
    default: return std::nullopt;
  }
}

// Without Num Lock the keypad is a second cursor block, as on the PC.
std::optional<SDL_Scancode> keypadAsCursorKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_8: return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_2: return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_4: return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6: return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_7: return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_1: return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_9: return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_3: return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDL_SCANCODE_DELETE;
    default: return std::nullopt;
  }
}

// Decodes one UTF-8 sequence; nullopt for a malformed one (its lead byte is skipped).
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
  // The caller must pass a position inside the text. It moves on by at least one byte even on
  // failure, which is what lets the loop in keyPressesForText end.
  const auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  int continuationCount = 0;
  char32_t value = 0;
  // The least value that needs this sequence length. C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuationCount = 1, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    continuationCount = 2, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    continuationCount = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < continuationCount; ++i) {
    if (position >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[position]);
    // The byte that breaks the sequence is not consumed, so the next call starts on it: E2 41
    // gives nullopt, then the letter A.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
    ++position;
  }
  // Overlong forms, values past Unicode's end and surrogates are refused only here, after their
  // bytes were consumed, so such a sequence is skipped whole.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  return value;
}

}  // namespace

// keyPressForKey also has an answer for Alt+Enter and Ctrl+F5 (a plain Enter and a function key),
// so a caller that wants the window command to win must ask here first.
WindowCommand windowCommandForKey(SDL_Scancode scancode, Uint16 modifiers) {
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (modifiers & KMOD_ALT) != 0) return WindowCommand::ToggleFullscreen;
  if (scancode == SDL_SCANCODE_F5 && ctrlHeld(modifiers)) return WindowCommand::Screenshot;
  return WindowCommand::None;
}

std::optional<KeyPress> keyPressForKey(SDL_Scancode scancode, SDL_Keycode keycode,
                                       Uint16 modifiers) {
  // These keys are settled by position before anything else; apart from Shift on Tab, modifiers do
  // not change them.
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return characterKey(13);
    case SDL_SCANCODE_ESCAPE: return characterKey(27);
    case SDL_SCANCODE_BACKSPACE: return characterKey(8);
    case SDL_SCANCODE_TAB:
      return shiftHeld(modifiers) ? extendedKey(scan::ShiftTab) : characterKey(9);
    default: break;
  }

  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    // The sums below need each group of scan codes to run without a gap from F1 to F10: Ctrl+F3
    // has index 2 and gives CtrlF1 + 2. With several modifiers held, Alt wins over Ctrl and Ctrl
    // over Shift.
    const auto index = static_cast<std::uint8_t>(scancode - SDL_SCANCODE_F1);
    if (altHeld(modifiers)) return extendedKey(static_cast<std::uint8_t>(scan::AltF1 + index));
    if (ctrlHeld(modifiers)) return extendedKey(static_cast<std::uint8_t>(scan::CtrlF1 + index));
    if (shiftHeld(modifiers)) return extendedKey(static_cast<std::uint8_t>(scan::ShiftF1 + index));
    return extendedKey(static_cast<std::uint8_t>(scan::F1 + index));
  }
  if (scancode == SDL_SCANCODE_F11) return extendedKey(scan::F11);
  if (scancode == SDL_SCANCODE_F12) return extendedKey(scan::F12);

  SDL_Scancode cursorScancode = scancode;
  // With Num Lock on, a keypad digit finds no cursor key below and ends as nullopt. With it off,
  // Ctrl and keypad 4 become Left and then CtrlLeft.
  if ((modifiers & KMOD_NUM) == 0) {
    if (auto asCursor = keypadAsCursorKey(scancode)) cursorScancode = *asCursor;
  }
  if (auto cursor = cursorKey(cursorScancode)) {
    // A key without a Ctrl code of its own keeps its plain one: Ctrl+Up gives Up.
    if (ctrlHeld(modifiers) && cursor->withCtrl != 0) return extendedKey(cursor->withCtrl);
    return extendedKey(cursor->plain);
  }

  // Ctrl with a letter types the control code, as the PC's keyboard does; the
  // letter is the one the layout puts on the key.
  if (ctrlHeld(modifiers) && !altHeld(modifiers) && keycode >= SDLK_a && keycode <= SDLK_z) {
    // The letters count from 1: a gives 1, c gives 3, z gives 26.
    return characterKey(static_cast<std::uint8_t>(keycode - SDLK_a + 1));
  }
  // Ordinary printable keys end here; their characters are made from text by keyPressesForText.
  return std::nullopt;
}

std::vector<KeyPress> keyPressesForText(std::string_view utf8) {
  std::vector<KeyPress> presses;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto decoded = decodeUtf8(utf8, position);
    // Control characters make no press here, since Enter, Tab, Escape and Backspace come from
    // keyPressForKey. A malformed sequence is passed over and the rest of the text still counts.
    if (!decoded || *decoded < 0x20 || *decoded == 0x7F) continue;
    // A character that code page 437 lacks is dropped without a substitute.
    if (auto code = unicodeToCp437(*decoded)) presses.push_back(characterKey(*code));
  }
  return presses;
}

Letterbox letterboxFor(int areaWidth, int areaHeight) {
  Letterbox box;
  if (areaWidth <= 0 || areaHeight <= 0) return box;
  // Integer arithmetic: the wider of the two fits decides; rounding stays
  // within the area.
  if (static_cast<long long>(areaWidth) * 3 > static_cast<long long>(areaHeight) * 4) {
    box.height = areaHeight;
    // The branch guarantees areaWidth * 3 is at least areaHeight * 4 + 1, so the rounded width
    // cannot exceed the area. For 1920 by 1080 it is 4321 / 3 = 1440, leaving a bar of 240 on each
    // side.
    box.width = static_cast<int>((static_cast<long long>(areaHeight) * 4 + 1) / 3);
  } else {
    box.width = areaWidth;
    // For 800 by 1000 this gives 2402 / 4 = 600, with bars of 200 above and below.
    box.height = static_cast<int>((static_cast<long long>(areaWidth) * 3 + 2) / 4);
  }
  box.x = (areaWidth - box.width) / 2;
  box.y = (areaHeight - box.height) / 2;
  return box;
}

GridPoint gridPointFor(const Letterbox& box, int pointX, int pointY) {
  // An empty box would make toGrid divide by zero.
  if (box.width <= 0 || box.height <= 0) return {};
  auto toGrid = [](int offset, int extent, int gridSize) {
    // A point in the left or top bar lands on the first cell, one in the right or bottom bar on
    // the last.
    if (offset <= 0) return 0;
    // Multiplying first keeps the fraction: offset 720 in an extent of 1440 is exactly half the
    // grid. An offset equal to the extent would give gridSize, one too many, hence the minimum.
    const long long cell = static_cast<long long>(offset) * gridSize / extent;
    return static_cast<int>(std::min<long long>(cell, gridSize - 1));
  };
  return GridPoint{toGrid(pointX - box.x, box.width, kScreenWidth),
                   toGrid(pointY - box.y, box.height, kScreenHeight)};
}

int buttonBitFor(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    // Other buttons give no bit, so a caller can tell them by the zero.
    default: return 0;
  }
}

WindowSize defaultWindowSize(int desktopWidth, int desktopHeight) {
  // Three quarters of the desktop, but at least 320 by 240, even where the desktop is smaller.
  const int limitWidth = std::max(320, desktopWidth * 3 / 4);
  const int limitHeight = std::max(240, desktopHeight * 3 / 4);
  WindowSize size;
  if (limitWidth * 3 > limitHeight * 4) {
    // Cutting to a multiple of 3 (of 4 for the width below) makes the shape exactly 4:3. A 1920 by
    // 1080 desktop has limits 1440 and 810 and gives 1080 by 810; 1000 by 1000 has 750 and 750 and
    // gives 748 by 561.
    size.height = limitHeight - limitHeight % 3;
    size.width = size.height / 3 * 4;
  } else {
    size.width = limitWidth - limitWidth % 4;
    size.height = size.width / 4 * 3;
  }
  return size;
}

}  // namespace paceward
