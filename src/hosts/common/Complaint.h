#pragma once
// Messages to standard error. Paths, option values and script text come from
// outside: a control byte in them must show as text, never reach the terminal
// as an escape sequence.

#include <string>
#include <string_view>

namespace paceward {

// The text with every control byte (0-31, 127), every C1 control (U+0080 to
// U+009F) and every byte that is not part of well-formed UTF-8 written as \xHH;
// everything else, other UTF-8 letters included, as it stands.
std::string printableText(std::string_view text);

// The same, line by line: the line ends stay line ends.
std::string printableLines(std::string_view text);

// "paceward: " and the message made printable, on standard error.
void complain(std::string_view message);

}  // namespace paceward
