// A GPX, a TCX and a FIT file of one run each, through the whole import: the
// exact lines each year file gets, and a second import adding nothing. The
// runs start at midday UTC, so that any machine's zone gives the same day.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/Import.h"
#include "exchange_FitFile.h"

namespace paceward::exchange {
namespace {

using testing::FitFile;
using testing::kSessionFields;

// Five miles along the equator, and a little more (0.0724 degrees of longitude).
const char* const kGpx = R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Tempo</name><type>running</type><trkseg>
<trkpt lat="0" lon="1"><time>2019-06-01T12:00:00Z</time></trkpt>
<trkpt lat="0" lon="1.0362"><time>2019-06-01T12:20:00Z</time></trkpt>
<trkpt lat="0" lon="1.0724"><time>2019-06-01T12:40:00.4Z</time></trkpt>
</trkseg></trk></gpx>
)";

// 10 km in 50:12.4, named as a race.
const char* const kTcx = R"(<?xml version="1.0"?>
<TrainingCenterDatabase><Activities><Activity Sport="Running"><Id>2019-06-02T14:00:00+02:00</Id>
<Lap StartTime="2019-06-02T12:00:00Z"><TotalTimeSeconds>1500</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters></Lap>
<Lap StartTime="2019-06-02T12:25:00Z"><TotalTimeSeconds>1512.4</TotalTimeSeconds><DistanceMeters>5000</DistanceMeters></Lap>
<Notes>Club race</Notes></Activity></Activities></TrainingCenterDatabase>
)";

// Five miles in 40:30.4 on a trail, and a ride the same day.
std::string fit() {
  const std::uint32_t noon = 1536753600 - kFitEpochSince1970;  // 2018-09-12 12:00:00 UTC
  FitFile file;
  file.define(0, 18, kSessionFields);
  file.data(0, {noon + 2500, noon, 1, 3, 2500000, 2430400, 804672});
  file.data(0, {noon + 9000, noon + 5000, 2, 0, 4000000, 3600000, 3000000});
  return file.bytes();
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ActivityFilesImport, WritesTheRunsOfAGpxATcxAndAFitFileAsRunEntryWould) {
  const auto directory = std::filesystem::path(::testing::TempDir()) / "activity-files-import";
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  ImportOptions options;
  options.directory = directory;
  options.racePattern = "race";
  // The files' times are in UTC: their days must not move with the machine's zone.
  options.timeZone = "UTC";
  const std::vector<ImportInput> inputs = {
      {"tempo.gpx", kGpx}, {"club.tcx", kTcx}, {"watch.fit", fit()}};

  const ImportOutcome first = importFiles(inputs, options);
  EXPECT_EQ(first.status, kExitOk) << first.messages;
  EXPECT_EQ(fileText(directory / "18.DAT"), "T, 9  12 18 5  40  30 \r\n");
  EXPECT_EQ(fileText(directory / "19.DAT"), "T, 6  1 19 5  40  0 \r\nR, 6  2 19 6.21  50  12 \r\n");

  const ImportOutcome again = importFiles(inputs, options);
  EXPECT_EQ(again.status, kExitOk) << again.messages;
  EXPECT_EQ(fileText(directory / "18.DAT"), "T, 9  12 18 5  40  30 \r\n");
  EXPECT_EQ(fileText(directory / "19.DAT"), "T, 6  1 19 5  40  0 \r\nR, 6  2 19 6.21  50  12 \r\n");
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace paceward::exchange
