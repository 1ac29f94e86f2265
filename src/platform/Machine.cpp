// The emulated PC's input side: keys taken from its host, the pointer and the buttons, the clock.

#include "platform/Machine.h"

namespace paceward {

std::optional<KeyPress> Machine::takeKey() {
  if (keyboard.keys.empty() && input.empty()) {
    if (host == nullptr) throw HostStop{kInputEndedStatus, "no input left"};
    host->keyboardStarved(*this);
  }
  if (!keyboard.keys.empty()) {
    KeyPress key = keyboard.keys.front();
    keyboard.keys.pop_front();
    keyboard.lastTakenRepeats = false;
    keyboard.bellForLastPress = false;
    return key;
  }
  while (!input.empty()) {
    const InputEvent event = input.front();
    input.pop_front();
    switch (event.kind) {
      case InputEvent::Kind::Key:
        keyboard.lastTakenRepeats = event.repeat;
        if (!event.repeat) keyboard.bellForLastPress = false;
        return event.key;
      case InputEvent::Kind::Move: movePointer(event.x, event.y); break;
      case InputEvent::Kind::Buttons:
        // The program reads the pointer before anything that came later.
        if (setButtons(event.buttons, event.repeat)) return std::nullopt;
        break;
    }
  }
  return std::nullopt;
}

void Machine::pressKey(KeyPress key) { keyboard.keys.push_back(key); }

void Machine::queueKey(KeyPress key, bool repeat) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key;
  event.repeat = repeat;
  input.push_back(event);
}

void Machine::queueMove(int x, int y) {
  // Moves in a row come to the same as the last of them.
  if (!input.empty() && input.back().kind == InputEvent::Kind::Move) {
    input.back().x = x;
    input.back().y = y;
    return;
  }
  InputEvent event;
  event.kind = InputEvent::Kind::Move;
  event.x = x;
  event.y = y;
  input.push_back(event);
}

void Machine::queueButtons(int buttons, bool repeatClick) {
  InputEvent event;
  event.kind = InputEvent::Kind::Buttons;
  event.buttons = buttons;
  event.repeat = repeatClick;
  input.push_back(event);
}

bool Machine::movePointer(int x, int y) {
  if (!mouse.installed || (x == mouse.x && y == mouse.y)) return false;
  mouse.x = x;
  mouse.y = y;
  return true;
}

bool Machine::setButtons(int buttons, bool repeatClick) {
  if (!mouse.installed || buttons == mouse.buttons) return false;
  if ((mouse.buttons & 1) == 0 && buttons == 1) {
    // The second press of a double click on the screen the first one chose
    // is no choice of its own.
    if (!(repeatClick && mouse.screenBegunSinceClick)) ++mouse.leftPresses;
    if (!repeatClick) mouse.screenBegunSinceClick = false;
  }
  mouse.buttons = buttons;
  return true;
}

std::int32_t Machine::timeOfDayCentiseconds() {
  // Without a host it is always noon: 360000 hundredths an hour, 4320000 in all.
  return host != nullptr ? host->timeOfDayCentiseconds() : 12 * 360000;
}

void Machine::bell() {
  // One tone for a key held down, however often it repeats.
  if (keyboard.lastTakenRepeats && keyboard.bellForLastPress) return;
  keyboard.bellForLastPress = true;
  if (host != nullptr) host->bell();
}

}  // namespace paceward
