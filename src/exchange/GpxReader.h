#pragma once
// A GPX file's tracks: each track is one activity, its length measured along
// its trusted points and its time the time moving between them.

#include <optional>
#include <string_view>
#include <vector>

#include "exchange/Activity.h"

namespace paceward::exchange {

// The mean earth radius (IUGG) the track's length is measured on, in metres.
inline constexpr double kEarthRadiusMetres = 6371008.8;

// Great-circle distance between two points given in degrees (haversine).
double haversineMetres(double latitude1, double longitude1, double latitude2, double longitude2);

// Faster than this from the point before, a point is out of reach for any
// runner (45 km/h, past a sprinter's top speed); a point within the noise of
// a position fix is never out of reach.
inline constexpr double kFastestRunMetresPerSecond = 12.5;
inline constexpr double kPositionNoiseMetres = 20;
// Slower than this between two timed points, the time between them is a
// pause (a stop, a watch left running), not moving time.
inline constexpr double kSlowestMovingMetresPerSecond = 0.5;

struct TrackPoint {
  double latitude = 0, longitude = 0;
  std::optional<double> time;  // seconds since 1970, UTC
};

struct SegmentMeasure {
  double metres = 0;
  double movingSeconds = 0;
  std::optional<double> first, last;  // the first and last trusted timed points
  int leftOut = 0;                    // points out of reach of the others
};

// One track segment's length and moving time along the points a runner
// could have reached: the longest run of points each in reach of the one
// before is trusted, with the runs on either side in reach of it; the
// others are left out.
SegmentMeasure measureSegment(const std::vector<TrackPoint>& points);

// True when the content is an XML document whose root element is gpx.
bool looksLikeGpx(std::string_view content);

// `source` names the file in messages.
ReadResult readGpx(std::string_view content, std::string_view source);

}  // namespace paceward::exchange
