#include "platform/Machine.h"

namespace paceward {

std::optional<KeyPress> Machine::takeKey() {
  if (keyboard.keys.empty() && host != nullptr) host->keyboardStarved(*this);
  if (keyboard.keys.empty()) return std::nullopt;
  KeyPress key = keyboard.keys.front();
  keyboard.keys.pop_front();
  return key;
}

std::int32_t Machine::timeOfDayCentiseconds() {
  return host != nullptr ? host->timeOfDayCentiseconds() : 12 * 360000;
}

void Machine::bell() {
  if (host != nullptr) host->bell();
}

}  // namespace paceward
