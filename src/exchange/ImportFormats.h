#pragma once
// The files the import reads, as one table: how each is known, its reader,
// whether it needs --units, and how the help and the refusals name it.
// Adding a format is a row here (ImportFormats.cpp) and its reader.
//
// Zip and gzip files and folders are no formats: they are opened first
// (ImportSources.h), and each file found in them is known by this table.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Activity.h"
#include "exchange/CsvExports.h"
#include "exchange/YearAdditions.h"

namespace paceward::exchange {

// What kind of content a format is. A file is tried against the FIT rows,
// then the XML rows, then the CSV rows: a binary header cannot be mistaken,
// an XML document's root element names it, a CSV header is the weakest sign.
// Within a kind, the rows are tried in table order.
enum class ContentKind { Fit, Xml, Csv };

// The first bytes of a file (or all of it), as the rows look at them.
class FileStart {
 public:
  explicit FileStart(std::string_view content) : content_(content) {}
  std::string_view content() const { return content_; }
  // Its header row, read once; nothing for a text without one, or for bytes
  // with a NUL among them (no CSV).
  const std::optional<CsvHeader>& csvHeader() const;

 private:
  std::string_view content_;
  mutable bool headerRead_ = false;
  mutable std::optional<CsvHeader> header_;
};

// What a reader is given.
struct FileToRead {
  std::string_view content;
  const std::string& name;            // for messages
  std::optional<DistanceUnit> units;  // --units: set whenever the format needs it
};

struct ImportFormat {
  std::string_view name;  // what the format is called: "Strava CSV"
  ContentKind kind;
  bool (*recognises)(const FileStart& file);  // tried in the order ContentKind says
  ReadResult (*read)(const FileToRead& file);
  // What needs --units, as the help and the page name it ("a Garmin
  // export"); empty when the file says its own unit.
  std::string_view unitOf;
  // As the help and the refusals list it ("Strava activities.csv", "GPX");
  // empty: not listed (a layout the listed one stands for).
  std::string_view listed;
  // A CSV's columns, for telling a CSV of no known layout which columns it
  // lacks; empty: never named in that refusal.
  const std::vector<CsvColumn>* columns = nullptr;
  // A sign that a CSV of no known layout is this export in another language.
  bool (*likely)(const CsvHeader& header) = nullptr;
  // Activity files (one or a few activities, up to kMostActivityFileBytes)
  // against exports (many rows, up to kMostCsvBytes).
  bool activityFile = false;
  // Which of two close runs of different files is kept (YearAdditions.h).
  SourceRank rank = SourceRank::Csv;
};

// In table order.
std::span<const ImportFormat> importFormats();

// The format of a file by its content; nothing when no row knows it.
const ImportFormat* formatOf(std::string_view content);

// A CSV of no layout the table knows, with a header of two columns or more.
bool isOtherCsv(std::string_view content);

// Why a file no row knows is refused: for a CSV, the columns the nearest
// export lacks; otherwise what the import reads.
std::string unknownFileRefusal(std::string_view content);

// The help's list: "Strava activities.csv, Garmin Activities.csv, GPX, TCX, FIT".
std::string formatsListed();

// What --units is for: "the unit of a Garmin export's distances: km or mi".
std::string unitsHelp();

// The message for a file read without the unit it needs.
std::string unitMissing(const std::string& fileName, const ImportFormat& format);

}  // namespace paceward::exchange
