#pragma once
// Line input: a prompt, the line editor, and the parse with "Redo from start".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Machine.h"

namespace paceward {

enum class QuestionMark { No, Yes };

// Reads one line with the editor, echoing at the cursor; ends with a new line.
std::string lineEditor(Machine& machine);

std::string inputText(Machine& machine, std::string_view prompt, QuestionMark questionMark);
std::int16_t inputInteger(Machine& machine, std::string_view prompt, QuestionMark questionMark);
float inputReal(Machine& machine, std::string_view prompt, QuestionMark questionMark);

}  // namespace paceward
