#pragma once
// Picture templates: "##/##/", "###.#", "##:##".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace paceward {

// A value for a template field.
using TemplateValue = std::variant<float, std::int16_t, std::string>;

// The values through the template, as printFormatted (screen/NumberPrinting.h)
// writes them; raises 5 for a template without a field or with a numeric field
// of 25 or more characters, 13 for a value of the wrong kind.
std::string formatWithTemplate(std::string_view pattern, std::span<const TemplateValue> values);

}  // namespace paceward
