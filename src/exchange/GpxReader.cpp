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

double haversineMetres(double latitude1, double longitude1, double latitude2, double longitude2) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const double phi1 = latitude1 * kRadiansPerDegree;
  const double phi2 = latitude2 * kRadiansPerDegree;
  const double halfDeltaPhi = (phi2 - phi1) / 2;
  const double halfDeltaLambda = (longitude2 - longitude1) * kRadiansPerDegree / 2;
  const double h =
      std::sin(halfDeltaPhi) * std::sin(halfDeltaPhi) +
      std::cos(phi1) * std::cos(phi2) * std::sin(halfDeltaLambda) * std::sin(halfDeltaLambda);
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
      havePrevious_ = false;
    } else if (name == "trkpt" && parent == "trkseg") {
      const auto latitude = xmlNumber(xmlAttribute(attributes, "lat").value_or(""));
      const auto longitude = xmlNumber(xmlAttribute(attributes, "lon").value_or(""));
      if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) {
        fail(line, "a track point without a latitude and longitude in degrees");
        return;
      }
      pointLine_ = line;
      if (havePrevious_) {
        track_->metres +=
            haversineMetres(previousLatitude_, previousLongitude_, *latitude, *longitude);
      }
      previousLatitude_ = *latitude;
      previousLongitude_ = *longitude;
      havePrevious_ = true;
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
        if (!track_->first) track_->first = *time;
        track_->last = *time;
      }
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
    double metres = 0;
    std::optional<IsoTime> first, last;
    bool bad = false;
  };

  void fail(long line, std::string message) {
    if (!track_->bad) result_.addProblem(place(source_, line), std::move(message));
    track_->bad = true;
  }

  void finishTrack() {
    Track track = std::move(*track_);
    track_.reset();
    if (track.bad) return;
    if (!track.first) {
      result_.addProblem(place(source_, track.line), "a track with no timed points");
      return;
    }
    if (track.last->secondsSince1970 < track.first->secondsSince1970 ||
        track.last->isUtc != track.first->isUtc) {
      result_.addProblem(place(source_, track.line),
                         "a track whose times run backwards or change their zone");
      return;
    }
    Activity activity;
    // A track that does not say what it was is taken as a run: it was handed
    // to a runner's log.
    activity.sport = track.typed ? track.sport : "running";
    activity.name = track.name;
    activity.start.secondsSince1970 =
        static_cast<std::int64_t>(std::floor(track.first->secondsSince1970));
    activity.start.isUtc = track.first->isUtc;
    activity.distanceMetres = track.metres;
    activity.movingSeconds = track.last->secondsSince1970 - track.first->secondsSince1970;
    activity.where = std::string(source_);
    result_.activities.push_back(std::move(activity));
  }

  std::string_view source_;
  ReadResult& result_;
  std::vector<std::string> path_;
  std::string text_;
  std::optional<Track> track_;
  bool havePrevious_ = false;
  double previousLatitude_ = 0, previousLongitude_ = 0;
  long pointLine_ = 0;
};

}  // namespace

ReadResult readGpx(std::string_view content, std::string_view source) {
  ReadResult result;
  GpxEvents events(source, result);
  settleXmlReading(result, parseXml(content, events), "a GPX file with no track");
  return result;
}

}  // namespace paceward::exchange
