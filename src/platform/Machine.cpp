// The emulated PC's input side: keys taken from its host, the pointer and the buttons, the clock.

#include "platform/Machine.h"

namespace paceward {

std::optional<KeyPress> Machine::takeKey() {
  if (keyboard.keys.empty()) {
    if (host == nullptr) throw HostStop{kInputEndedStatus, "no input left"};
    host->keyboardStarved(*this);
  }
  // Looked at again because the host may return without adding a key, having only moved the mouse,
  // say.
  if (keyboard.keys.empty()) return std::nullopt;
  KeyPress key = keyboard.keys.front();
  keyboard.keys.pop_front();
  return key;
}

void Machine::pressKey(KeyPress key) { keyboard.keys.push_back(key); }

bool Machine::movePointer(int x, int y) {
  if (!mouse.installed || (x == mouse.x && y == mouse.y)) return false;
  mouse.x = x;
  mouse.y = y;
  return true;
}

bool Machine::setButtons(int buttons) {
  if (!mouse.installed || buttons == mouse.buttons) return false;
  // Only bit 0 going down with no other button held counts: 0 to 1 does, 2 to 3 and 3 to 1 do not.
  if ((mouse.buttons & 1) == 0 && buttons == 1) ++mouse.leftPresses;
  mouse.buttons = buttons;
  return true;
}

std::int32_t Machine::timeOfDayCentiseconds() {
  // Without a host it is always noon: 360000 hundredths an hour, 4320000 in all.
  return host != nullptr ? host->timeOfDayCentiseconds() : 12 * 360000;
}

void Machine::bell() {
  if (host != nullptr) host->bell();
}

}  // namespace paceward
