#pragma once
// A FIT activity file's sessions, decoded from the file's own records: the
// header and both checksums are checked, every record is walked through its
// definition, and of the session messages the sport, start time, distance and
// timer time are taken.

#include <cstdint>
#include <string_view>

#include "exchange/Activity.h"

namespace paceward::exchange {

// FIT times count seconds from 1989-12-31 00:00:00 UTC.
inline constexpr std::int64_t kFitEpochSince1970 = 631065600;

// The checksum FIT puts after its header and after its data (CRC-16, the
// polynomial 0xA001 reflected, starting from 0), continued from `crc`.
std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc = 0);

// True when the content starts with a FIT file header.
bool looksLikeFit(std::string_view content);

// `source` names the file in messages. A damaged file (a checksum that does
// not match, a record past the end) is refused whole.
ReadResult readFit(std::string_view content, std::string_view source);

}  // namespace paceward::exchange
