// A TCX file's activities, each its laps' totals.

#include "exchange/TcxReader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "exchange/IsoTime.h"
#include "exchange/XmlEvents.h"

namespace paceward::exchange {

bool looksLikeTcx(std::string_view content) {
  return rootElementName(content) == "TrainingCenterDatabase";
}

namespace {

// Gives "run.tcx:12", or the source alone when the parser cannot tell the line.
std::string place(std::string_view source, long line) {
  return line > 0 ? std::string(source) + ":" + std::to_string(line) : std::string(source);
}

class TcxEvents final : public XmlEvents {
 public:
  TcxEvents(std::string_view source, ReadResult& result) : source_(source), result_(result) {}

  void startElement(std::string_view qualified, std::span<const XmlAttribute> attributes,
                    long line) override {
    const std::string_view name = localName(qualified);
    // Copies: the path's strings move when it grows.
    const std::string parent = path_.empty() ? std::string() : path_.back();
    const std::string grandparent = path_.size() < 2 ? std::string() : path_[path_.size() - 2];
    path_.emplace_back(name);
    text_.clear();
    if (name == "Activity" && isActivityPlace(parent, grandparent)) {
      activity_ = Current{};
      activity_->line = line;
      activity_->sport = xmlAttribute(attributes, "Sport").value_or("");
    } else if (activity_ && name == "Lap" && parent == "Activity") {
      ++activity_->laps;
      if (!activity_->lapStart) {
        if (const auto start = xmlAttribute(attributes, "StartTime")) {
          activity_->lapStart = parseIsoTime(*start);
        }
      }
      lapLine_ = line;
      activity_->lapHasDistance = false;
      activity_->lapTrackpointMetres.reset();
    }
  }

  void endElement(std::string_view qualified) override {
    const std::string_view name = localName(qualified);
    path_.pop_back();
    const std::string_view parent = path_.empty() ? std::string_view() : path_.back();
    if (!activity_) return;
    const std::string_view grandparent =
        path_.size() < 2 ? std::string_view() : std::string_view(path_[path_.size() - 2]);
    if (name == "DistanceMeters" && parent == "Trackpoint") {
      // A running total from the activity's start: the last one of a lap
      // stands in for a lap that gives no distance of its own.
      if (const auto value = xmlNumber(text_); value && *value >= 0) {
        activity_->lapTrackpointMetres = *value;
      }
    } else if (name == "Lap" && parent == "Activity") {
      finishLap();
    } else if (parent == "Lap" && grandparent == "Activity" &&
               (name == "TotalTimeSeconds" || name == "DistanceMeters")) {
      // Only the lap's own totals: a track point's DistanceMeters is a running sum.
      const auto value = xmlNumber(text_);
      if (!value || *value < 0) {
        fail(lapLine_, "a lap's " + std::string(name) +
                           " that is not a number of zero or more: \"" +
                           std::string(trimXmlSpace(text_)).substr(0, 40) + "\"");
      } else if (name == "TotalTimeSeconds") {
        activity_->seconds += *value;
        activity_->timedLaps++;
      } else {
        activity_->metres += *value;
        activity_->lapHasDistance = true;
      }
    } else if (name == "Id" && parent == "Activity") {
      activity_->id = parseIsoTime(text_);
    } else if (name == "Notes" && parent == "Activity") {
      activity_->notes = trimXmlSpace(text_);
    } else if (name == "Activity" && isActivityPlace(parent, grandparent)) {
      finishActivity();
    }
    text_.clear();
  }

  void characters(std::string_view text) override {
    // The size is tested before appending, so the text may pass 4096 by part of one piece; later
    // pieces are dropped.
    if (activity_ && text_.size() < 4096) text_.append(text);
  }

 private:
  struct Current {
    long line = 0;
    std::string sport, notes;
    std::optional<IsoTime> id, lapStart;
    int laps = 0, timedLaps = 0;
    double seconds = 0, metres = 0;
    bool bad = false;
    bool lapHasDistance = false;
    std::optional<double> lapTrackpointMetres;  // the lap's last track point's total
    double metresBeforeLap = 0;                 // the total at the end of the lap before
  };

  // An activity of its own, or one sport of a multisport session.
  static bool isActivityPlace(std::string_view parent, std::string_view grandparent) {
    return (parent == "Activities" && grandparent == "TrainingCenterDatabase") ||
           ((parent == "FirstSport" || parent == "NextSport") &&
            grandparent == "MultiSportSession");
  }

  void finishLap() {
    Current& current = *activity_;
    if (!current.lapTrackpointMetres) return;
    if (!current.lapHasDistance) {
      current.metres += std::max(0.0, *current.lapTrackpointMetres - current.metresBeforeLap);
    }
    current.metresBeforeLap = *current.lapTrackpointMetres;
  }

  void fail(long line, std::string message) {
    if (!activity_->bad) result_.addProblem(place(source_, line), std::move(message));
    activity_->bad = true;
  }

  void finishActivity() {
    Current current = std::move(*activity_);
    activity_.reset();
    if (current.bad) return;
    // The activity's Id is its start time; the first lap's start stands in.
    const std::optional<IsoTime> start = current.id ? current.id : current.lapStart;
    if (current.timedLaps == 0 || !start) {
      result_.addProblem(place(source_, current.line), current.timedLaps == 0
                                                           ? "an activity with no lap times"
                                                           : "an activity with no start time");
      return;
    }
    Activity activity;
    activity.sport = current.sport;
    activity.name = current.notes;
    activity.start = activityStart(*start);
    activity.distanceMetres = current.metres;
    activity.movingSeconds = current.seconds;
    activity.where = std::string(source_);
    result_.activities.push_back(std::move(activity));
  }

  // A view and a reference: the source name and the result must outlive this object, as they do in
  // readTcx.
  std::string_view source_;
  ReadResult& result_;
  std::vector<std::string> path_;
  std::string text_;
  std::optional<Current> activity_;
  long lapLine_ = 0;
};

}  // namespace

ReadResult readTcx(std::string_view content, std::string_view source) {
  ReadResult result;
  TcxEvents events(source, result);
  std::string storage;
  settleXmlReading(result, parseXml(xmlDocumentText(content, storage), events),
                   "a TCX file with no activity");
  return result;
}

}  // namespace paceward::exchange
