#pragma once
// The plain number format: " 5", "-3", " .5", " 1.234568E+07". Pure text, so
// that the year file format can use it without the text screen
// (screen/NumberPrinting.h prints it).

#include <cstdint>
#include <string>

namespace paceward {

// The plain format without its trailing blank.
std::string formatNumber(float value);
std::string formatNumber(std::int16_t value);

}  // namespace paceward
