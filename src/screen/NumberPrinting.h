#pragma once
// Printing numbers on the text grid: the plain format and picture templates
// (numbers/) written where the cursor stands.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "numbers/Templates.h"
#include "screen/TextScreen.h"

namespace paceward {

// formatNumber and one blank, as a plain item.
void printNumber(Machine& machine, float value, PrintEnding ending);
void printNumber(Machine& machine, std::int16_t value, PrintEnding ending);

// formatWithTemplate's text, written character by character.
void printFormatted(Machine& machine, std::string_view pattern,
                    std::initializer_list<TemplateValue> values, PrintEnding ending);

}  // namespace paceward
