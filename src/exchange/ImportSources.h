#pragma once
// What the import is given, opened up into the files it reads: folders
// walked (files before subfolders, each in byte order of their names), zip
// archives and gzip files opened, zips inside zips too. Each file found is
// handed over with its bytes, one at a time, so memory follows the largest
// file, not the whole.

#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/InputLimits.h"

namespace paceward::exchange {

class ByteSource;

struct FoundFile {
  // For messages: the path given, then the names inside it
  // ("export.zip/activities/1.gpx"), control bytes written as \xNN.
  std::string name;
  // Where it is, for matching the files activities.csv names: the path given
  // made absolute, then the names inside it.
  std::string location;
  std::string content;
  // Named itself (on the command line, or handed over alone), not found in a
  // folder or an archive.
  bool named = false;
};

// The import's side of the opening.
class FoundFiles {
 public:
  virtual ~FoundFiles() = default;
  // Whether a file found in a folder or an archive is read whole, by its
  // place and first bytes (up to kStartBytes). A file not wanted is not read on.
  virtual bool wanted(const std::string& name, const std::string& location,
                      std::string_view start) = 0;
  virtual void take(FoundFile&& file) = 0;
  // The most bytes a file that starts so may hold: one larger is refused
  // before it is read.
  virtual std::size_t mostBytes(std::string_view /*start*/) { return kMostCsvBytes; }
  // A file, folder or archive that could not be read; status is the exit
  // status it calls for.
  virtual void problem(int status, const std::string& message) = 0;
};

// The first bytes wanted() is shown.
inline constexpr std::size_t kStartBytes = std::size_t{64} * 1024;

// A path: a file, a folder, a zip or a gzip file.
void openPath(const std::string& path, FoundFiles& files);

// Bytes handed over whole (tests): a zip or gzip file is opened, anything
// else taken as it is.
void openBytes(const std::string& name, std::string content, FoundFiles& files);

// The same for bytes read by their place (the page's file): an archive is
// never read whole.
void openSource(const std::string& name, ByteSource& source, FoundFiles& files);

// The place of a file an export names by a path relative to the export's
// own place (activities.csv's Filename column): comparable with
// FoundFile::location. A ".gz" at the end is left off both, so a file
// named as gzipped is found unzipped too.
std::string placeOf(std::string_view location);
std::string placeBeside(std::string_view exportLocation, std::string_view relative);

// A name as messages show it: control bytes written as \xNN.
std::string shownName(std::string_view name);

}  // namespace paceward::exchange
