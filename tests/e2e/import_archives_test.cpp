// paceward import on a bulk export as downloaded, through the real program:
// the zip, the same unzipped, and a zip of zips, with their summaries and
// exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../ArchiveWriter.h"
#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;
using paceward::testing::gzipped;
using paceward::testing::ZipWriter;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Imported {
  int status = -1;
  std::string output;
};

// paceward import --tz UTC with these paths, from the run's current directory.
Imported import(const ScriptRun& run, const std::vector<std::string>& paths) {
  std::string command =
      "cd '" + run.directory.string() + "' && '" PACEWARD_BINARY "' import --tz UTC";
  for (const std::string& path : paths) command += " '" + path + "'";
  command += " 2>/dev/null";
  Imported imported;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    imported.output.append(buffer, n);
  }
  const int status = pclose(pipe);
  imported.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return imported;
}

std::string gpx(const std::string& day, const std::string& end, const std::string& longitude) {
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><type>running</type><trkseg>\n"
         "<trkpt lat=\"0\" lon=\"1\"><time>" +
         day + "T12:00:00Z</time></trkpt>\n<trkpt lat=\"0\" lon=\"1" + longitude.substr(1) +
         "\"><time>" + day + "T" + end + "Z</time></trkpt>\n</trkseg></trk></gpx>\n";
}

const std::string kCsv =
    "Activity ID,Activity Date,Activity Name,Activity Type,Distance,Moving Time,Filename\n"
    "1,\"Mar 2, 2019, 8:15:00 AM\",Long Run,Run,21.10,6300,activities/1.gpx\n"
    "2,\"Mar 3, 2019, 8:15:00 AM\",Easy,Run,8.05,2400,activities/2.tcx.gz\n";
const std::string kTcx =
    "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">"
    "<Id>2019-03-03T08:15:00Z</Id><Lap StartTime=\"2019-03-03T08:15:00Z\"><TotalTimeSeconds>2397"
    "</TotalTimeSeconds><DistanceMeters>8046</DistanceMeters></Lap></Activity></Activities>"
    "</TrainingCenterDatabase>\n";
const std::string kLines = "T, 3  2 19 13.11  105  0 \r\nT, 3  3 19 5  40  0 \r\n";

TEST(ImportArchives, AStravaZipItsFolderAndAZipOfZipsGoInOnceWithStatusZero) {
  ScriptRun run = prepareRun();
  const std::vector<std::pair<std::string, std::string>> files = {
      {"activities.csv", kCsv},
      {"activities/1.gpx", gpx("2019-03-02", "13:45:10", "0.19")},
      {"activities/2.tcx.gz", gzipped(kTcx)},
      {"profile.csv", "Athlete ID,First Name\n1,Ann\n"},
      {"media/1.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
  };
  ZipWriter zip;
  for (const auto& [name, bytes] : files) {
    zip.add(name, bytes);
    fs::create_directories((run.folder / "export" / name).parent_path());
    std::ofstream(run.folder / "export" / name, std::ios::binary) << bytes;
  }
  std::ofstream(run.folder / "export.zip", std::ios::binary) << zip.bytes();

  const Imported zipped = import(run, {"../export.zip"});
  EXPECT_EQ(zipped.status, 0);
  EXPECT_EQ(zipped.output,
            "19.DAT: 2 added, 0 already there, 0 skipped\n"
            "not activity files: 2 (../export.zip/profile.csv, ../export.zip/media/1.jpg)\n"
            "activity files that are rows of an activities.csv: 2 (each imported once, as its "
            "row)\n");
  EXPECT_EQ(bytesOf(run.directory / "19.DAT"), kLines);

  fs::remove(run.directory / "19.DAT");
  const Imported folder = import(run, {"../export"});
  EXPECT_EQ(folder.status, 0);
  EXPECT_EQ(bytesOf(run.directory / "19.DAT"), kLines);

  // The export zipped once more, inside a zip beside a gzip file: nothing new.
  const std::string outer = ZipWriter()
                                .add("part1.zip", zip.bytes(), ZipWriter::Stored)
                                .add("notes.txt.gz", gzipped("my runs\n"))
                                .bytes();
  std::ofstream(run.folder / "outer.zip", std::ios::binary) << outer;
  const Imported again = import(run, {"../outer.zip"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.output.substr(0, 44), "19.DAT: 0 added, 2 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf(run.directory / "19.DAT"), kLines);
}

}  // namespace
}  // namespace paceward::e2e
