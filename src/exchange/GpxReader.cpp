// A GPX file's tracks as activities, measured along their points.

#include "exchange/GpxReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "exchange/IsoTime.h"
#include "exchange/XmlEvents.h"

namespace paceward::exchange {

// Works on half the angle differences: for one degree of latitude along a meridian halfDeltaPhi is
// 0.0087266, h is its squared sine, and the result is 2 * 6371008.8 * 0.0087266, about 111,195
// metres.
double haversineMetres(double latitude1, double longitude1, double latitude2, double longitude2) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const double phi1 = latitude1 * kRadiansPerDegree;
  const double phi2 = latitude2 * kRadiansPerDegree;
  const double halfDeltaPhi = (phi2 - phi1) / 2;
  const double halfDeltaLambda = (longitude2 - longitude1) * kRadiansPerDegree / 2;
  const double h =
      std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi) +
      std::cos(phi1) * std::cos(phi2) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
  // Rounding can lift h a hair above 1 for points on opposite sides of the globe, where asin would
  // return NaN; the cap prevents that.
  return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

bool looksLikeGpx(std::string_view content) { return rootElementName(content) == "gpx"; }

namespace {

std::string place(std::string_view source, long line) {
  return line > 0 ? std::string(source) + ":" + std::to_string(line) : std::string(source);
}

// The sport of a track's <type>. Strava's own GPX files give its activity
// type's number there, 9 for a run and 1 for a ride.
std::string sportOfType(std::string_view type) {
  if (type == "9") return "Run";
  if (type == "1") return "Ride";
  return std::string(type);
}

// Whether a runner could go from one point to the other in the time between
// them; a point without a time can be reached from anywhere.
bool reachable(const TrackPoint& from, const TrackPoint& to) {
  if (!from.time || !to.time) return true;
  const double metres = haversineMetres(from.latitude, from.longitude, to.latitude, to.longitude);
  return metres <=
         kFastestRunMetresPerSecond * std::max(0.0, *to.time - *from.time) + kPositionNoiseMetres;
}

}  // namespace

SegmentMeasure measureSegment(const std::vector<TrackPoint>& points) {
  SegmentMeasure measure;
  if (points.empty()) return measure;
  // Runs of points each reachable from the one before; the longest run is
  // trusted, and the runs on either side of it that can be reached from the
  // points kept. A lone glitch is a run of its own that cannot be reached.
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end)
  std::size_t begin = 0;
  for (std::size_t i = 1; i <= points.size(); ++i) {
    if (i == points.size() || !reachable(points[i - 1], points[i])) {
      runs.emplace_back(begin, i);
      begin = i;
    }
  }
  std::size_t longest = 0;
  for (std::size_t r = 1; r < runs.size(); ++r) {
    if (runs[r].second - runs[r].first > runs[longest].second - runs[longest].first) longest = r;
  }
  std::vector<bool> kept(runs.size(), false);
  kept[longest] = true;
  std::size_t lastKept = runs[longest].second - 1;
  for (std::size_t r = longest + 1; r < runs.size(); ++r) {
    if (reachable(points[lastKept], points[runs[r].first])) {
      kept[r] = true;
      lastKept = runs[r].second - 1;
    }
  }
  std::size_t firstKept = runs[longest].first;
  for (std::size_t r = longest; r-- > 0;) {
    if (reachable(points[runs[r].second - 1], points[firstKept])) {
      kept[r] = true;
      firstKept = runs[r].first;
    }
  }
  // Along the points kept; the time between two timed points counts as
  // moving when the way between them was covered fast enough.
  const TrackPoint* previous = nullptr;
  const TrackPoint* previousTimed = nullptr;
  double sinceTimed = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!kept[r]) {
      measure.leftOut += static_cast<int>(runs[r].second - runs[r].first);
      continue;
    }
    for (std::size_t i = runs[r].first; i < runs[r].second; ++i) {
      const TrackPoint& point = points[i];
      if (previous) {
        const double metres = haversineMetres(previous->latitude, previous->longitude,
                                              point.latitude, point.longitude);
        measure.metres += metres;
        sinceTimed += metres;
      }
      previous = &point;
      if (!point.time) continue;
      if (!measure.first) measure.first = *point.time;
      measure.last = *point.time;
      if (previousTimed) {
        const double seconds = *point.time - *previousTimed->time;
        if (seconds > 0 && sinceTimed >= kSlowestMovingMetresPerSecond * seconds) {
          measure.movingSeconds += seconds;
        }
      }
      previousTimed = &point;
      sinceTimed = 0;
    }
  }
  return measure;
}

namespace {

class GpxEvents final : public XmlEvents {
 public:
  GpxEvents(std::string_view source, ReadResult& result) : source_(source), result_(result) {}

  void startElement(std::string_view qualified, std::span<const XmlAttribute> attributes,
                    long line) override {
    const std::string_view name = localName(qualified);
    // Copies: the path's strings move when it grows.
    const std::string parent = path_.empty() ? std::string() : path_.back();
    path_.emplace_back(name);
    text_.clear();
    if (name == "trk" && parent == "gpx") {
      track_ = Track{};
      track_->line = line;
    } else if (!track_) {
      return;
    } else if (name == "trkseg" && parent == "trk") {
      segment_.clear();
    } else if (name == "trkpt" && parent == "trkseg") {
      pointLine_ = line;
      const auto latitude = xmlNumber(xmlAttribute(attributes, "lat").value_or(""));
      const auto longitude = xmlNumber(xmlAttribute(attributes, "lon").value_or(""));
      // A point that cannot be read, or a receiver's 0,0 before it has a
      // fix, is left out; the rest of the track is still the run.
      pointKept_ = latitude && longitude && std::fabs(*latitude) <= 90 &&
                   std::fabs(*longitude) <= 180 && !(*latitude == 0 && *longitude == 0);
      if (pointKept_) {
        segment_.push_back({*latitude, *longitude, std::nullopt});
      } else {
        ++track_->leftOut;
      }
    }
  }

  void endElement(std::string_view qualified) override {
    const std::string_view name = localName(qualified);
    path_.pop_back();
    const std::string_view parent = path_.empty() ? std::string_view() : path_.back();
    if (!track_) return;
    if (name == "time" && parent == "trkpt") {
      const auto time = parseIsoTime(text_);
      if (!time) {
        fail(pointLine_, "a track point time that is not an ISO 8601 time: \"" +
                             std::string(trimXmlSpace(text_)).substr(0, 40) + "\"");
      } else {
        if (!track_->zone) track_->zone = *time;
        if (time->isUtc != track_->zone->isUtc) track_->zoneChanged = true;
        if (pointKept_ && !segment_.empty()) {
          segment_.back().time = time->secondsSince1970;
        }
      }
    } else if (name == "trkseg" && parent == "trk") {
      finishSegment();
    } else if (name == "type" && parent == "trk") {
      track_->sport = sportOfType(trimXmlSpace(text_));
      track_->typed = true;
    } else if (name == "name" && parent == "trk") {
      track_->name = trimXmlSpace(text_);
    } else if (name == "trk" && parent == "gpx") {
      finishTrack();
    }
    text_.clear();
  }

  void characters(std::string_view text) override {
    // Only the short texts of a track's elements are kept, never a whole document.
    if (track_ && text_.size() < 4096) text_.append(text);
  }

 private:
  struct Track {
    long line = 0;
    std::string sport, name;
    bool typed = false;
    double metres = 0, movingSeconds = 0;
    std::optional<double> first, last;
    std::optional<IsoTime> zone;  // the first point's time, with its offset
    bool zoneChanged = false, backwards = false;
    int leftOut = 0;
    bool bad = false;
  };

  void fail(long line, std::string message) {
    if (!track_->bad) result_.addProblem(place(source_, line), std::move(message));
    track_->bad = true;
  }

  void finishSegment() {
    const SegmentMeasure measure = measureSegment(segment_);
    segment_.clear();
    pointKept_ = false;
    Track& track = *track_;
    track.metres += measure.metres;
    track.movingSeconds += measure.movingSeconds;
    track.leftOut += measure.leftOut;
    if (measure.first) {
      // The start is the first trusted timed point; a point before it that was left out is not.
      if (!track.first || *measure.first < *track.first) track.first = measure.first;
      if (!track.last || *measure.last > *track.last) track.last = measure.last;
      if (*measure.last < *measure.first) track.backwards = true;
    }
  }

  void finishTrack() {
    Track track = std::move(*track_);
    track_.reset();
    if (track.bad) return;
    if (!track.first) {
      result_.addProblem(place(source_, track.line), "a track with no timed points");
      return;
    }
    if (track.backwards || track.zoneChanged) {
      result_.addProblem(place(source_, track.line),
                         "a track whose times run backwards or change their zone");
      return;
    }
    Activity activity;
    // A track that does not say what it was is taken as a run: it was handed
    // to a runner's log.
    activity.sport = track.typed ? track.sport : "running";
    activity.name = track.name;
    IsoTime start = *track.zone;
    start.secondsSince1970 = *track.first;
    activity.start = activityStart(start);
    activity.distanceMetres = track.metres;
    activity.movingSeconds = track.movingSeconds;
    activity.pointsLeftOut = track.leftOut;
    activity.where = std::string(source_);
    result_.activities.push_back(std::move(activity));
  }

  std::string_view source_;
  ReadResult& result_;
  std::vector<std::string> path_;
  std::string text_;
  std::optional<Track> track_;
  std::vector<TrackPoint> segment_;
  bool pointKept_ = false;
  long pointLine_ = 0;
};

}  // namespace

ReadResult readGpx(std::string_view content, std::string_view source) {
  ReadResult result;
  GpxEvents events(source, result);
  std::string storage;
  settleXmlReading(result, parseXml(xmlDocumentText(content, storage), events),
                   "a GPX file with no track");
  return result;
}

}  // namespace paceward::exchange
