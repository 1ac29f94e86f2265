// Printing plain numbers and templates on the text grid.

#include "screen/NumberPrinting.h"

#include <span>
#include <string>

#include "numbers/NumberFormat.h"

namespace paceward {

void printNumber(Machine& machine, float value, PrintEnding ending) {
  printText(machine, formatNumber(value) + " ", ending);
}

void printNumber(Machine& machine, std::int16_t value, PrintEnding ending) {
  printText(machine, formatNumber(value) + " ", ending);
}

void printFormatted(Machine& machine, std::string_view pattern,
                    std::initializer_list<TemplateValue> values, PrintEnding ending) {
  const std::string text =
      formatWithTemplate(pattern, std::span<const TemplateValue>(values.begin(), values.size()));
  writeCharacters(machine, text);
  finishPrint(machine, ending);
}

}  // namespace paceward
