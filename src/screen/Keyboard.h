#pragma once
// Single keys from the keyboard buffer, and the time of day.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Machine.h"

namespace paceward {

// What pollKey returns: empty, one character, or character 0 and a scan code.
using KeyText = std::string;

KeyText pollKey(Machine& machine);
// Whether the key is the extended key of this scan code.
inline bool isExtendedKey(const KeyText& key, std::uint8_t scanCode) {
  return key.size() == 2 && key[0] == '\0' && key[1] == static_cast<char>(scanCode);
}
// One character; an extended key gives 0 now and its scan code on the next call.
char waitKey(Machine& machine);
std::string upperCase(std::string_view text);
float secondsSinceMidnight(Machine& machine);

}  // namespace paceward
