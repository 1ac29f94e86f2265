#pragma once
// Single keys from the keyboard buffer, and the time of day.

#include <string>
#include <string_view>

#include "platform/Machine.h"

namespace paceward {

// What pollKey returns: empty, one character, or character 0 and a scan code.
using KeyText = std::string;

KeyText pollKey(Machine& machine);
// One character; an extended key gives 0 now and its scan code on the next call.
char waitKey(Machine& machine);
std::string upperCase(std::string_view text);
float secondsSinceMidnight(Machine& machine);

}  // namespace paceward
