#pragma once
// A TCX file's activities: each one's time and distance are its laps' totals.

#include <string_view>

#include "exchange/Activity.h"

namespace paceward::exchange {

// True when the content is an XML document whose root element is
// TrainingCenterDatabase.
bool looksLikeTcx(std::string_view content);

// `source` names the file in messages.
ReadResult readTcx(std::string_view content, std::string_view source);

}  // namespace paceward::exchange
