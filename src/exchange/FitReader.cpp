// A FIT activity file's sessions, decoded and checked from the file's own records.

#include "exchange/FitReader.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "exchange/Outcome.h"

namespace paceward::exchange {

// Takes each byte as two halves of four bits, low half first, so a table of 16 entries is enough.
// The running value is a parameter, so a sum can be carried on over several pieces.
std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc) {
  static constexpr std::uint16_t kTable[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
                                               0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401,
                                               0x5000, 0x9C01, 0x8801, 0x4400};
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    std::uint16_t tmp = kTable[crc & 0xF];
    crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ tmp ^ kTable[byte & 0xF]);
    tmp = kTable[crc & 0xF];
    crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ tmp ^ kTable[(byte >> 4) & 0xF]);
  }
  return crc;
}

namespace {

constexpr std::size_t kMinHeaderSize = 12;
constexpr std::uint16_t kSessionMessage = 18;
constexpr std::uint16_t kActivityMessage = 34;
constexpr std::uint8_t kLocalTimestampField = 5;  // of the activity message
// A local time further than this from the instant is no zone's.
constexpr std::int64_t kMostZoneOffsetSeconds = std::int64_t{18} * 3600;
constexpr std::uint8_t kTimestampField = 253;
constexpr std::uint8_t kStartTimeField = 2;
constexpr std::uint8_t kSportField = 5;
constexpr std::uint8_t kSubSportField = 6;
constexpr std::uint8_t kElapsedTimeField = 7;
constexpr std::uint8_t kTimerTimeField = 8;
constexpr std::uint8_t kDistanceField = 9;
// All bits set marks a field as holding no value. Session starts from these two marks, so a field
// left out and one sent without a value are treated alike.
constexpr std::uint32_t kInvalid32 = 0xFFFFFFFF;
constexpr std::uint8_t kInvalid8 = 0xFF;
// date_time values below this count seconds since the device started, not
// since the FIT epoch.
constexpr std::uint32_t kFirstAbsoluteTime = 0x10000000;

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Shifts bytes in from the most significant down: 12 34 (hex) reads as 0x1234 big-endian and
// 0x3412 little-endian. Size may be at most 4, and the caller must have checked that the bytes are
// there.
std::uint32_t unsignedAt(std::string_view bytes, std::size_t at, std::size_t size, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t b = byteAt(bytes, at + (bigEndian ? i : size - 1 - i));
    value = (value << 8) | b;
  }
  return value;
}

// The file gives three bytes per field; the third, the base type, is not kept, since the size is
// enough to step over a field or read it.
struct FieldDefinition {
  std::uint8_t number;
  std::uint8_t size;
};

// The layout of the data messages that follow under one local type. They carry no lengths
// themselves, so without it they cannot even be skipped.
struct Definition {
  bool bigEndian = false;
  std::uint16_t message = 0;
  std::vector<FieldDefinition> fields;
  std::size_t developerBytes = 0;  // developer fields are skipped whole
};

// Values stay as the file has them: dates in seconds of FIT time, durations in thousandths of a
// second, distance in hundredths of a metre. addSession converts them.
struct Session {
  std::uint32_t startTime = kInvalid32, timestamp = kInvalid32;
  std::uint32_t timerTime = kInvalid32, elapsedTime = kInvalid32, distance = kInvalid32;
  std::uint8_t sport = kInvalid8, subSport = kInvalid8;
};

// The sport enumeration's names, as the FIT profile gives them.
std::string sportName(std::uint8_t sport) {
  // The position in the array is the sport's number, so the order must not change.
  static constexpr std::array<const char*, 20> kNames = {"generic",
                                                         "running",
                                                         "cycling",
                                                         "transition",
                                                         "fitness_equipment",
                                                         "swimming",
                                                         "basketball",
                                                         "soccer",
                                                         "tennis",
                                                         "american_football",
                                                         "training",
                                                         "walking",
                                                         "cross_country_skiing",
                                                         "alpine_skiing",
                                                         "snowboarding",
                                                         "rowing",
                                                         "mountaineering",
                                                         "hiking",
                                                         "multisport",
                                                         "paddling"};
  if (sport < kNames.size()) return kNames[sport];
  if (sport == kInvalid8) return "";
  // A number past the table still gives a usable text: 53 becomes "sport 53".
  return "sport " + std::to_string(sport);
}

// The sub sports that say what kind of run (or treadmill) a session was;
// the others add nothing to the sport's name.
const char* subSportName(std::uint8_t subSport) {
  switch (subSport) {
    case 1: return "treadmill";
    case 2: return "street";
    case 3: return "trail";
    case 4: return "track";
    case 45: return "indoor_running";
    case 58: return "virtual_activity";
    case 67: return "ultra";
    default: return nullptr;
  }
}

class FitDecoder {
 public:
  FitDecoder(std::string_view content, std::string_view source)
      : content_(content), source_(source) {}

  ReadResult read() {
    ReadResult result;
    std::size_t at = 0;
    // FIT files may be chained one after another in one file.
    do {
      if (const Outcome<void> file = readFile(at); !file) {
        result.refused = true;
        result.refusal = file.failure().message;
        return result;
      }
    } while (at < content_.size());
    for (const Session& session : sessions_) addSession(session, result);
    if (result.activities.empty() && result.problems.empty()) {
      result.refused = true;
      result.refusal = "a FIT file with no session (not an activity file)";
    }
    return result;
  }

 private:
  // Reads the file that starts at `at` and moves `at` past it; a failure
  // saying what is wrong when the file is damaged.
  Outcome<void> readFile(std::size_t& at) {
    const std::string_view rest = content_.substr(at);
    if (rest.size() < kMinHeaderSize) return damaged("the file ends inside the FIT header");
    const std::size_t headerSize = byteAt(rest, 0);
    if (headerSize < kMinHeaderSize || rest.substr(8, 4) != ".FIT")
      return damaged("not a FIT file header");
    if (headerSize > rest.size()) return damaged("the file ends inside the FIT header");
    if (headerSize >= 14) {
      const std::uint16_t stored = static_cast<std::uint16_t>(unsignedAt(rest, 12, 2, false));
      // A header checksum of 0 means none was computed.
      if (stored != 0 && stored != fitCrc(rest.substr(0, 12)))
        return damaged("the header's checksum does not match");
    }
    const std::size_t dataSize = unsignedAt(rest, 4, 4, false);
    if (dataSize > rest.size() - headerSize || rest.size() - headerSize - dataSize < 2) {
      return damaged("the file ends before its data does (a cut-off file)");
    }
    const std::size_t end = headerSize + dataSize;
    if (unsignedAt(rest, end, 2, false) != fitCrc(rest.substr(0, end))) {
      return damaged("the file's checksum does not match (a damaged file)");
    }
    if (Outcome<void> records = readRecords(rest.substr(headerSize, dataSize)); !records) {
      return records;
    }
    at += end + 2;
    return {};
  }

  Outcome<void> readRecords(std::string_view data) {
    std::array<std::optional<Definition>, 16> local;
    std::optional<std::uint32_t> lastTimestamp;
    std::size_t at = 0;
    while (at < data.size()) {
      const std::size_t recordStart = at;
      const std::uint8_t header = byteAt(data, at++);
      std::size_t type;
      std::optional<std::uint32_t> timestamp;
      if (header & 0x80) {
        // A compressed timestamp header: a data message whose time is the
        // last full timestamp's with its low five bits replaced.
        type = (header >> 5) & 0x3;
        const std::uint32_t offset = header & 0x1F;
        if (lastTimestamp) {
          std::uint32_t time = (*lastTimestamp & ~0x1Fu) + offset;
          if (offset < (*lastTimestamp & 0x1F)) time += 0x20;
          timestamp = time;
          lastTimestamp = time;
        }
      } else if (header & 0x40) {
        if (data.size() - at < 5) return damaged(ended(recordStart));
        Definition definition;
        definition.bigEndian = byteAt(data, at + 1) == 1;
        if (byteAt(data, at + 1) > 1) {
          return damaged("a definition of an unknown byte order at byte " +
                         std::to_string(recordStart));
        }
        definition.message =
            static_cast<std::uint16_t>(unsignedAt(data, at + 2, 2, definition.bigEndian));
        const std::size_t fields = byteAt(data, at + 4);
        at += 5;
        if (data.size() - at < fields * 3) return damaged(ended(recordStart));
        for (std::size_t i = 0; i < fields; ++i, at += 3) {
          definition.fields.push_back({byteAt(data, at), byteAt(data, at + 1)});
        }
        if (header & 0x20) {
          if (data.size() - at < 1) return damaged(ended(recordStart));
          const std::size_t developerFields = byteAt(data, at++);
          if (data.size() - at < developerFields * 3) return damaged(ended(recordStart));
          for (std::size_t i = 0; i < developerFields; ++i, at += 3) {
            definition.developerBytes += byteAt(data, at + 1);
          }
        }
        local[header & 0x0F] = std::move(definition);
        continue;
      } else {
        type = header & 0x0F;
      }
      if (!local[type]) {
        return damaged("a data message of a type not defined before it at byte " +
                       std::to_string(recordStart));
      }
      const Definition& definition = *local[type];
      Session session;
      std::uint32_t localTimestamp = kInvalid32;
      for (const FieldDefinition& field : definition.fields) {
        if (data.size() - at < field.size) return damaged(ended(recordStart));
        if (field.number == kTimestampField && field.size == 4) {
          const std::uint32_t value = unsignedAt(data, at, 4, definition.bigEndian);
          if (value != kInvalid32) {
            timestamp = value;
            lastTimestamp = value;
          }
        }
        if (definition.message == kSessionMessage) {
          take(session, field, data.substr(at), definition.bigEndian);
        } else if (definition.message == kActivityMessage && field.number == kLocalTimestampField &&
                   field.size == 4) {
          localTimestamp = unsignedAt(data, at, 4, definition.bigEndian);
        }
        at += field.size;
      }
      if (data.size() - at < definition.developerBytes) return damaged(ended(recordStart));
      at += definition.developerBytes;
      if (definition.message == kSessionMessage) {
        if (timestamp) session.timestamp = *timestamp;
        sessions_.push_back(session);
      } else if (definition.message == kActivityMessage && timestamp &&
                 localTimestamp != kInvalid32 && *timestamp >= kFirstAbsoluteTime) {
        // The activity's local time beside its instant: the runner's zone
        // where the watch was, which gives the sessions their day.
        const std::int64_t offset =
            static_cast<std::int64_t>(localTimestamp) - static_cast<std::int64_t>(*timestamp);
        if (offset >= -kMostZoneOffsetSeconds && offset <= kMostZoneOffsetSeconds) {
          localOffset_ = offset;
        }
      }
    }
    return {};
  }

  static void take(Session& session, const FieldDefinition& field, std::string_view bytes,
                   bool bigEndian) {
    // A field counts only in its expected size; in another size it is passed over and keeps its
    // mark for no value.
    if (field.size == 4) {
      const std::uint32_t value = unsignedAt(bytes, 0, 4, bigEndian);
      switch (field.number) {
        case kStartTimeField: session.startTime = value; break;
        case kElapsedTimeField: session.elapsedTime = value; break;
        case kTimerTimeField: session.timerTime = value; break;
        case kDistanceField: session.distance = value; break;
        default: break;
      }
    } else if (field.size == 1 && field.number == kSportField) {
      session.sport = byteAt(bytes, 0);
    } else if (field.size == 1 && field.number == kSubSportField) {
      session.subSport = byteAt(bytes, 0);
    }
  }

  static Failure damaged(std::string why) { return {kExitDataError, std::move(why)}; }

  static std::string ended(std::size_t recordStart) {
    return "a record at byte " + std::to_string(recordStart) + " runs past the end of the data";
  }

  // When the session began: its start_time, or else its timestamp (when it
  // ended) less its elapsed time; nothing when neither is a real date.
  static std::optional<std::uint32_t> startOf(const Session& session) {
    if (session.startTime != kInvalid32 && session.startTime >= kFirstAbsoluteTime)
      return session.startTime;
    if (session.timestamp == kInvalid32 || session.elapsedTime == kInvalid32) return std::nullopt;
    // In 64 bits: an elapsed time near 2^32 ms would wrap the rounding.
    const std::uint64_t elapsed = (std::uint64_t{session.elapsedTime} + 500) / 1000;
    if (session.timestamp < std::uint64_t{kFirstAbsoluteTime} + elapsed) return std::nullopt;
    return static_cast<std::uint32_t>(session.timestamp - elapsed);
  }

  void addSession(const Session& session, ReadResult& result) const {
    const std::uint32_t time =
        session.timerTime != kInvalid32 ? session.timerTime : session.elapsedTime;
    const std::optional<std::uint32_t> start = startOf(session);
    const char* missing = nullptr;
    if (!start) {
      missing = "a session with no start time";
    } else if (time == kInvalid32) {
      missing = "a session with no time";
    } else if (session.distance == kInvalid32) {
      missing = "a session with no distance";
    }
    if (missing != nullptr) {
      result.addProblem(std::string(source_), missing);
      return;
    }
    Activity activity;
    // The sport and, where it says more, the sub sport: "running trail",
    // "fitness_equipment treadmill".
    activity.sport = sportName(session.sport);
    if (const char* sub = subSportName(session.subSport)) activity.sport += std::string(" ") + sub;
    activity.start.secondsSince1970 = kFitEpochSince1970 + *start + localOffset_.value_or(0);
    activity.start.isUtc = !localOffset_;
    activity.distanceMetres = session.distance / 100.0;
    activity.movingSeconds = time / 1000.0;
    activity.where = std::string(source_);
    result.activities.push_back(std::move(activity));
  }

  std::string_view content_;
  std::string_view source_;
  std::vector<Session> sessions_;
  std::optional<std::int64_t> localOffset_;  // local time less UTC, from the activity message
};

}  // namespace

// Looks at the header alone, with the length tested first so that the reads stay inside the
// content. A true here does not mean that readFit accepts the file, as the checksums are not
// tried.
bool looksLikeFit(std::string_view content) {
  return content.size() >= kMinHeaderSize && byteAt(content, 0) >= kMinHeaderSize &&
         content.substr(8, 4) == ".FIT";
}

ReadResult readFit(std::string_view content, std::string_view source) {
  // The decoder lives only for this call; the source is copied into each activity and problem, so
  // those do not depend on the caller's view.
  return FitDecoder(content, source).read();
}

}  // namespace paceward::exchange
