#pragma once
// The plain number format: " 5", "-3", " .5", " 1.234568E+07". Pure text, so
// that the year file format can use it without the text screen.

#include <cstdint>
#include <string>

namespace paceward {

struct Machine;
enum class PrintEnding;

// The plain format without its trailing blank.
std::string formatNumber(float value);
std::string formatNumber(std::int16_t value);

// formatNumber and one blank, as a plain item.
void printNumber(Machine& machine, float value, PrintEnding ending);
void printNumber(Machine& machine, std::int16_t value, PrintEnding ending);

}  // namespace paceward
