// paceward import on activity files and exports as runners bring them: GPX
// moving time and the points no runner could reach, the runner's own day,
// and the program's own export read back into an empty folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../unit/exchange_FitFile.h"
#include "ScriptRun.h"

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;

int runPaceward(const fs::path& directory, const std::vector<std::string>& arguments) {
  return waitForProgram(startProgram(directory, arguments));
}

std::string fileIn(const ScriptRun& run, const std::string& name, const std::string& bytes) {
  const fs::path path = run.folder / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// A track of segments of points "lat,lon,time"; the times as written.
std::string gpx(const std::vector<std::vector<std::string>>& segments) {
  std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><type>running</type>\n";
  for (const auto& segment : segments) {
    text += "<trkseg>\n";
    for (const std::string& point : segment) {
      const auto first = point.find(',');
      const auto second = point.find(',', first + 1);
      text += "<trkpt lat=\"" + point.substr(0, first) + "\" lon=\"" +
              point.substr(first + 1, second - first - 1) + "\"><time>" + point.substr(second + 1) +
              "</time></trkpt>\n";
    }
    text += "</trkseg>\n";
  }
  return text + "</trk></gpx>\n";
}

TEST(ImportReaders, GpxRunsAreTheirMovingTimeAlongThePointsARunnerCouldReach) {
  ScriptRun run = prepareRun();
  // 45 minutes of running in three segments with 15 minutes between them.
  const std::string segments =
      fileIn(run, "segments.gpx",
             gpx({{"51.5,-0.1,2021-04-10T07:00:00Z", "51.509,-0.1,2021-04-10T07:15:00Z"},
                  {"51.509,-0.1,2021-04-10T07:30:00Z", "51.518,-0.1,2021-04-10T07:45:00Z"},
                  {"51.518,-0.1,2021-04-10T08:00:00Z", "51.527,-0.1,2021-04-10T08:15:00Z"}}));
  // 20 minutes running with a coffee stop of 10 in the middle, the watch on.
  const std::string coffee =
      fileIn(run, "coffee.gpx",
             gpx({{"51.5,-0.2,2021-04-11T07:00:00Z", "51.509,-0.2,2021-04-11T07:10:00Z",
                   "51.50902,-0.2,2021-04-11T07:15:00Z", "51.50901,-0.2,2021-04-11T07:20:00Z",
                   "51.518,-0.2,2021-04-11T07:30:00Z"}}));
  // A first point at 0,0 and one that cannot be read: once 3,714 miles.
  const std::string glitches =
      fileIn(run, "glitches.gpx",
             gpx({{"0,0,2021-04-12T06:59:55Z", "51.5,-0.3,2021-04-12T07:00:00Z",
                   "north,-0.3,2021-04-12T07:05:00Z", "51.509,-0.3,2021-04-12T07:10:00Z"}}));
  ASSERT_EQ(
      runPaceward(run.directory, {"import", "--tz", "Europe/London", segments, coffee, glitches}),
      0);
  // 3 km in 45:00, not 1:15:00; 2 km (and the drift while standing) in
  // 20:00, not 30:00; 1 km in 10:00.
  EXPECT_EQ(run.fileBytes("21.DAT"),
            "T, 4  10 21 1.87  45  0 \r\n"
            "T, 4  11 21 1.25  20  0 \r\n"
            "T, 4  12 21 .62  10  0 \r\n");
}

TEST(ImportReaders, ARunAbroadLandsOnTheDayOfItsOwnClock) {
  ScriptRun run = prepareRun();
  // 05:00 in Tokyo on May 1 is still April 30 in New York.
  const std::string tokyo = fileIn(
      run, "tokyo.gpx",
      gpx({{"35.7,139.8,2026-05-01T05:00:00+09:00", "35.709,139.8,2026-05-01T05:06:00+09:00"}}));
  // A watch's FIT file of a run at 06:30 on May 2 in Sydney (20:30 UTC on
  // May 1), its activity message giving the local time ten hours on.
  using exchange::testing::FitFile;
  const std::uint32_t start = 1777667400 - exchange::kFitEpochSince1970;  // 2026-05-01 20:30 UTC
  FitFile fit;
  fit.define(0, 18, exchange::testing::kSessionFields)
      .data(0, {start + 1800, start, 1, 0, 1800000, 1800000, 500000});
  fit.define(1, 34, {{253, 4}, {5, 4}}).data(1, {start + 1800, start + 1800 + 10 * 3600});
  const std::string sydney = fileIn(run, "sydney.fit", fit.bytes());
  // The same FIT without its local time: the runner's zone decides.
  FitFile plain;
  plain.define(0, 18, exchange::testing::kSessionFields)
      .data(0, {start + 90000, start + 86400, 1, 0, 1800000, 1800000, 800000});
  const std::string home = fileIn(run, "home.fit", plain.bytes());
  ASSERT_EQ(runPaceward(run.directory, {"import", "--tz", "America/New_York", tokyo, sydney, home}),
            0);
  EXPECT_EQ(run.fileBytes("26.DAT"),
            "T, 5  1 26 .62  6  0 \r\n"
            "T, 5  2 26 3.11  30  0 \r\n"
            "T, 5  2 26 4.97  30  0 \r\n");
}

TEST(ImportReaders, TheExportReadBackIntoAnEmptyFolderGivesTheSameYearFiles) {
  const StartFiles years = {
      {"86.DAT", "R, 4  20 86 26.2  165  33 \r\nT, 4  27 86 3.125  25  7 \r\n"},
      {"99.DAT", "T, 1  1 99 5  40  0 \r\nX, 12  31 99 10.5  88  59 \r\n"},
      {"00.DAT", "R, 2  29 00 3.1  18  59 \r\n"},
  };
  ScriptRun from = prepareRun(years);
  ASSERT_EQ(runPaceward(from.directory, {"export", "--output", "runs.csv"}), 0);
  ScriptRun to = prepareRun();
  ASSERT_EQ(runPaceward(to.directory, {"import", (from.directory / "runs.csv").string()}), 0);
  for (const auto& [name, bytes] : years) EXPECT_EQ(to.fileBytes(name), bytes) << name;
  EXPECT_EQ(namesIn(to.directory), (std::set<std::string>{"86.DAT", "99.DAT", "00.DAT"}));
}

}  // namespace
}  // namespace paceward::e2e
