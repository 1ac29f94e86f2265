#pragma once
// Picture templates: "##/##/", "###.#", "##:##".

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "screen/TextScreen.h"

namespace paceward {

// A value for a template field.
using TemplateValue = std::variant<float, std::int16_t, std::string>;

// What printFormatted writes; raises 5 for a template without a field or with
// a numeric field of 25 or more characters, 13 for a value of the wrong kind.
std::string formatWithTemplate(std::string_view pattern, std::span<const TemplateValue> values);
void printFormatted(Machine& machine, std::string_view pattern,
                    std::initializer_list<TemplateValue> values, PrintEnding ending);

}  // namespace paceward
