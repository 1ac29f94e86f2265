#pragma once
// A GPX file's tracks: each track is one activity, its length measured along
// its points and its time from the first timed point to the last.

#include <string_view>

#include "exchange/Activity.h"

namespace paceward::exchange {

// The mean earth radius (IUGG) the track's length is measured on, in metres.
inline constexpr double kEarthRadiusMetres = 6371008.8;

// Great-circle distance between two points given in degrees (haversine).
double haversineMetres(double latitude1, double longitude1, double latitude2, double longitude2);

// True when the content is an XML document whose root element is gpx.
bool looksLikeGpx(std::string_view content);

// `source` names the file in messages.
ReadResult readGpx(std::string_view content, std::string_view source);

}  // namespace paceward::exchange
