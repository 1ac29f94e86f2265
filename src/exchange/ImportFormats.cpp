// The table of the files the import reads.

#include "exchange/ImportFormats.h"

#include "exchange/FitReader.h"
#include "exchange/GpxReader.h"
#include "exchange/TcxReader.h"

namespace paceward::exchange {
namespace {

bool csvOf(const FileStart& file, bool (*isHeader)(const CsvHeader&)) {
  const auto& header = file.csvHeader();
  return header && isHeader(*header);
}

const ImportFormat kFormats[] = {
    {.name = "Strava CSV",
     .kind = ContentKind::Csv,
     .recognises = [](const FileStart& file) { return csvOf(file, isStravaHeader); },
     .read = [](const FileToRead& file) { return readStravaCsv(file.content, file.name); },
     .unitOf = "",
     .listed = "Strava activities.csv",
     .columns = &stravaColumns(),
     // Strava's header repeats names (Distance, Elapsed Time) in every language.
     .likely = [](const CsvHeader& header) { return header.repeatsNames(); }},
    {.name = "Strava CSV, older layout",
     .kind = ContentKind::Csv,
     .recognises = [](const FileStart& file) { return csvOf(file, isOlderStravaHeader); },
     .read = [](const FileToRead& file) { return readOlderStravaCsv(file.content, file.name); },
     .unitOf = "",
     .listed = ""},
    // Before Garmin's: the own export's header may have Garmin's two columns too.
    {.name = "PACEWARD export CSV",
     .kind = ContentKind::Csv,
     .recognises = [](const FileStart& file) { return csvOf(file, isOwnExportHeader); },
     .read = [](const FileToRead& file) { return readOwnExportCsv(file.content, file.name); },
     .unitOf = "",
     .listed = ""},
    {.name = "Garmin CSV",
     .kind = ContentKind::Csv,
     .recognises = [](const FileStart& file) { return csvOf(file, isGarminHeader); },
     .read =
         [](const FileToRead& file) { return readGarminCsv(file.content, file.name, *file.units); },
     .unitOf = "a Garmin export",
     .listed = "Garmin Activities.csv",
     .columns = &garminColumns()},
    {.name = "GPX",
     .kind = ContentKind::Xml,
     .recognises = [](const FileStart& file) { return looksLikeGpx(file.content()); },
     .read = [](const FileToRead& file) { return readGpx(file.content, file.name); },
     .unitOf = "",
     .listed = "GPX",
     .activityFile = true,
     .rank = SourceRank::Gpx},
    {.name = "TCX",
     .kind = ContentKind::Xml,
     .recognises = [](const FileStart& file) { return looksLikeTcx(file.content()); },
     .read = [](const FileToRead& file) { return readTcx(file.content, file.name); },
     .unitOf = "",
     .listed = "TCX",
     .activityFile = true,
     .rank = SourceRank::Tcx},
    {.name = "FIT",
     .kind = ContentKind::Fit,
     .recognises = [](const FileStart& file) { return looksLikeFit(file.content()); },
     .read = [](const FileToRead& file) { return readFit(file.content, file.name); },
     .unitOf = "",
     .listed = "FIT",
     .activityFile = true,
     .rank = SourceRank::Fit},
};

bool holdsNul(std::string_view content) { return content.find('\0') != std::string_view::npos; }

// "A, B or C".
std::string listedWith(const std::vector<std::string>& items, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? std::string(last) : std::string(", ");
    text += items[i];
  }
  return text;
}

}  // namespace

const std::optional<CsvHeader>& FileStart::csvHeader() const {
  if (!headerRead_) {
    headerRead_ = true;
    if (!holdsNul(content_)) header_ = csvHeaderOf(content_);
  }
  return header_;
}

std::span<const ImportFormat> importFormats() { return kFormats; }

const ImportFormat* formatOf(std::string_view content) {
  const FileStart file(content);
  for (const ContentKind kind : {ContentKind::Fit, ContentKind::Xml, ContentKind::Csv}) {
    for (const ImportFormat& format : kFormats) {
      if (format.kind == kind && format.recognises(file)) return &format;
    }
  }
  return nullptr;
}

bool isOtherCsv(std::string_view content) {
  return !holdsNul(content) && !formatOf(content) && looksLikeCsv(content);
}

std::string unknownFileRefusal(std::string_view content) {
  if (!isOtherCsv(content)) {
    std::vector<std::string> exports, activityFiles;
    for (const ImportFormat& format : kFormats) {
      if (format.listed.empty()) continue;
      (format.activityFile ? activityFiles : exports).emplace_back(format.listed);
    }
    std::string text = "not an export or activity file this import reads (";
    for (const std::string& name : exports) text += "a " + name + ", ";
    return text + "a " + listedWith(activityFiles, " or ") + " file)";
  }
  const auto header = csvHeaderOf(content);
  if (!header) return "empty, no header row";
  // The nearest export: the first whose sign the header shows, else the one
  // missing the fewest columns (the upper row of two alike).
  const ImportFormat* nearest = nullptr;
  std::vector<std::string> nearestMissing;
  for (const ImportFormat& format : kFormats) {
    if (!format.columns) continue;
    auto missing = missingColumns(*header, *format.columns);
    if (format.likely && format.likely(*header)) {
      nearest = &format;
      nearestMissing = std::move(missing);
      break;
    }
    if (!nearest || missing.size() < nearestMissing.size()) {
      nearest = &format;
      nearestMissing = std::move(missing);
    }
  }
  return missingColumnsRefusal("a " + std::string(nearest->listed), nearestMissing);
}

std::string formatsListed() {
  std::vector<std::string> exports, activityFiles;
  for (const ImportFormat& format : kFormats) {
    if (format.listed.empty()) continue;
    (format.activityFile ? activityFiles : exports).emplace_back(format.listed);
  }
  exports.insert(exports.end(), activityFiles.begin(), activityFiles.end());
  return listedWith(exports, ", ");
}

std::string unitsHelp() {
  std::vector<std::string> needing;
  for (const ImportFormat& format : kFormats) {
    if (!format.unitOf.empty()) needing.emplace_back(format.unitOf);
  }
  return "the unit of " + listedWith(needing, " or ") + "'s distances: km or mi";
}

std::string unitMissing(const std::string& fileName, const ImportFormat& format) {
  return fileName + ": a " + std::string(format.listed) +
         " gives distances in the account's unit, which it does not name: say which with "
         "--units km or --units mi";
}

}  // namespace paceward::exchange
