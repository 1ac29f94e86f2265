#pragma once
// Code page 437, the PC's character set, against Unicode.

#include <cstdint>
#include <optional>

namespace paceward {

// The Unicode character of each code. 0 is shown as a blank, the control codes
// 1-31 and 127 as their PC symbols (1 is U+263A, 179 is U+2502, 221 is U+258C).
char32_t cp437ToUnicode(std::uint8_t code);

// The code of a Unicode character, when code page 437 has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

}  // namespace paceward
