#pragma once
// Bulk exports as they are downloaded, made for the tests: a Strava export
// (activities.csv naming its activity files, gzipped or not, beside files
// that are no activities) and a Garmin one (a zip of zips of FIT files).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../ArchiveWriter.h"
#include "exchange_FitFile.h"

namespace paceward::exchange::testing {

using paceward::testing::gzipped;
using paceward::testing::ZipWriter;

// One run of `metres` over `seconds`, started at `start` (seconds since 1970, UTC).
inline std::string fitRun(std::uint32_t start, std::uint32_t metres, std::uint32_t seconds) {
  const std::uint32_t at = start - kFitEpochSince1970;
  FitFile file;
  file.define(0, 18, kSessionFields);
  file.data(0, {at + seconds, at, 1, 0, std::uint64_t{seconds} * 1000,
                std::uint64_t{seconds} * 1000, std::uint64_t{metres} * 100});
  return file.bytes();
}

inline std::string gpxRun(const std::string& day, const std::string& startTime,
                          const std::string& endTime, const std::string& endLongitude) {
  return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><type>running</type><trkseg>\n"
         "<trkpt lat=\"0\" lon=\"1\"><time>" +
         day + "T" + startTime + "Z</time></trkpt>\n<trkpt lat=\"0\" lon=\"1" +
         endLongitude.substr(1) + "\"><time>" + day + "T" + endTime +
         "Z</time></trkpt>\n</trkseg></trk></gpx>\n";
}

// Strava writes its TCX files with blanks before the XML declaration.
inline std::string tcxActivity(const std::string& sport, const std::string& start,
                               const std::string& seconds, const std::string& metres) {
  return "          <?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity "
         "Sport=\"" +
         sport + "\"><Id>" + start + "</Id><Lap StartTime=\"" + start + "\"><TotalTimeSeconds>" +
         seconds + "</TotalTimeSeconds><DistanceMeters>" + metres +
         "</DistanceMeters></Lap></Activity></Activities></TrainingCenterDatabase>\n";
}

// Strava's activities.csv: its Filename column names each row's file.
inline const std::string kStravaCsv =
    "Activity ID,Activity Date,Activity Name,Activity Type,Elapsed Time,Distance,"
    "Elapsed Time,Moving Time,Distance,Workout Type,Filename\r\n"
    "1001,\"Sep 12, 2018, 3:02:23 PM\",Lunch Run,Run,2466,10.01,2466.0,2410.0,10012.4,,"
    "activities/1001.gpx\r\n"
    "1002,\"Sep 13, 2018, 6:10:00 AM\",Commute,Ride,3600,20.50,3600.0,3400.0,20500.0,10.0,"
    "activities/1002.tcx.gz\r\n"
    "1003,\"Oct 7, 2018, 8:00:05 AM\",Harbour 10K,Run,2405,10.00,2405.0,2399.6,10000.0,1.0,"
    "activities/1003.fit.gz\r\n"
    "1004,\"Dec 31, 2018, 11:30:00 PM\",Last Run of the Year,Run,1530,5.00,1530.0,1500.0,"
    "5000.0,,activities/1004.tcx.gz\r\n"
    "1005,\"Jan 5, 2019, 9:00:00 AM\",Typed in,Run,1200,4.00,1200.0,1200.0,4000.0,,\r\n";

// The lines the CSV alone gives, in UTC.
inline const std::string kStrava18 =
    "T, 9  12 18 6.22  40  10 \r\n"
    "R, 10  7 18 6.21  40  5 \r\n"
    "T, 12  31 18 3.11  25  0 \r\n";
inline const std::string kStrava19 = "T, 1  5 19 2.49  20  0 \r\n";

// The files each row names, their figures a little off the CSV's as a
// watch's own are (were they read, they would be lines of their own).
inline std::vector<std::pair<std::string, std::string>> stravaFiles() {
  return {
      {"activities/1001.gpx", gpxRun("2018-09-12", "15:02:23", "15:43:00", "0.0901")},
      {"activities/1002.tcx.gz",
       gzipped(tcxActivity("Biking", "2018-09-13T06:10:00Z", "3405", "20480"))},
      {"activities/1003.fit.gz", gzipped(fitRun(1538899205, 10003, 2401))},
      {"activities/1004.tcx.gz",
       gzipped(tcxActivity("Running", "2018-12-31T23:30:00Z", "1497", "5004.5"))},
  };
}

// What else a Strava export holds.
inline std::vector<std::pair<std::string, std::string>> stravaOthers() {
  return {
      {"profile.csv", "Athlete ID,Email Address,First Name\r\n1,a@example.org,Ann\r\n"},
      {"bikes.csv", "Bike Name,Bike Brand\r\nRoad,Acme\r\n"},
      {"comments.csv", "Comment Date,Comment\r\n"},
      {"media/1a2b.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(300, 'x')},
  };
}

// The export as downloaded: its files in the order Strava's zip lists them.
inline std::string stravaZip() {
  ZipWriter zip;
  bool stored = false;
  for (const auto& [name, bytes] : stravaFiles()) {
    zip.add(name, bytes, stored ? ZipWriter::Stored : ZipWriter::Deflated);
    stored = !stored;
  }
  zip.add("activities.csv", kStravaCsv);
  for (const auto& [name, bytes] : stravaOthers()) zip.add(name, bytes);
  return zip.bytes();
}

// A Garmin export: JSON beside zips of FIT files, one of them stored.
inline std::string garminZip() {
  const std::string first =
      ZipWriter()
          .add("ann@example.org_1001.fit", fitRun(1577869200, 8046, 2400))
          .add("ann@example.org_1002.fit", fitRun(1578042000, 5000, 1500), ZipWriter::Stored)
          .bytes();
  const std::string second =
      ZipWriter().add("ann@example.org_1003.fit", fitRun(1609491600, 21097, 6300)).bytes();
  return ZipWriter()
      .add("DI_CONNECT/DI-Connect-User/user_profile.json", "{\"userName\": \"ann\"}")
      .add("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip", first,
           ZipWriter::Stored)
      .add("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part2.zip", second)
      .bytes();
}

}  // namespace paceward::exchange::testing
