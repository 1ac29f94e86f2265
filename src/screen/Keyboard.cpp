// Single keys from the keyboard buffer, upper-casing, and the time of day.

#include "screen/Keyboard.h"

#include <optional>

namespace paceward {

// Hands out keys from the machine's buffer and turns its centisecond clock into seconds. One
// reader returns at once, empty when no key is there, and gives both halves of an extended key
// together. The other loops until a key arrives and keeps the scan code in
// keyboard.pendingScanCode, so its caller must call again after a 0 to collect it.
KeyText pollKey(Machine& machine) {
  const std::optional<KeyPress> key = machine.takeKey();
  if (!key) return {};
  if (key->character == 0) return KeyText{'\0', static_cast<char>(key->scanCode)};
  return KeyText(1, static_cast<char>(key->character));
}

char waitKey(Machine& machine) {
  KeyboardBuffer& keyboard = machine.keyboard;
  // The kept scan code goes out before any new key is taken, or the pair would be split.
  if (keyboard.pendingScanCode) {
    const auto code = static_cast<char>(*keyboard.pendingScanCode);
    keyboard.pendingScanCode.reset();
    return code;
  }
  for (;;) {
    const std::optional<KeyPress> key = machine.takeKey();
    if (key) {
      if (key->character == 0) {
        keyboard.pendingScanCode = key->scanCode;
        return '\0';
      }
      return static_cast<char>(key->character);
    }
  }
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

float secondsSinceMidnight(Machine& machine) {
  const std::int32_t centiseconds = machine.timeOfDayCentiseconds();
  // For 3723045: 10 hours, 20 minutes, 30 seconds and 45 hundredths.
  const std::int32_t hours = centiseconds / 360000;
  const std::int32_t minutes = centiseconds / 6000 % 60;
  const std::int32_t seconds = centiseconds / 100 % 60;
  const std::int32_t hundredths = centiseconds % 100;
  // Single precision throughout, each step rounded, as the PC's clock function.
  float total = static_cast<float>(hours) * 3600.0f;
  total = total + static_cast<float>(minutes) * 60.0f;
  total = total + static_cast<float>(seconds);
  const float fraction = static_cast<float>(hundredths) / 100.0f;
  return total + fraction;
}

}  // namespace paceward
