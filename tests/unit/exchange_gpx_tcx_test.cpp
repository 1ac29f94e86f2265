// The GPX and TCX readers and their XML: distances, times, sports, and the documents refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/GpxReader.h"
#include "exchange/IsoTime.h"
#include "exchange/TcxReader.h"
#include "exchange/XmlEvents.h"

namespace paceward::exchange {
namespace {

// Along the equator a hundredth of a degree is R * pi / 18000 metres.
const double kHundredthOfADegree = kEarthRadiusMetres * 3.14159265358979323846 / 18000;

const char* const kGpxRun = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx creator="a watch" version="1.1" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
 <metadata><time>2018-09-12T15:00:00Z</time></metadata>
 <trk>
  <name>Morning Run</name>
  <type>running</type>
  <trkseg>
   <trkpt lat="0.0" lon="1.0"><ele>10</ele><time>2018-09-12T15:02:23Z</time>
    <extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>120</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>
   </trkpt>
   <trkpt lat="0.0" lon="1.01"><time>2018-09-12T15:07:23Z</time></trkpt>
  </trkseg>
  <trkseg>
   <trkpt lat="0.0" lon="1.05"><time>2018-09-12T15:20:00Z</time></trkpt>
   <trkpt lat="0" lon="1.06"><time>2018-09-12T15:25:00.5Z</time></trkpt>
  </trkseg>
 </trk>
</gpx>
)";

TEST(GpxReader, MeasuresTheTrackAlongItsPointsAndTimesItsSegments) {
  ASSERT_TRUE(looksLikeGpx(kGpxRun));
  const ReadResult result = readGpx(kGpxRun, "run.gpx");
  ASSERT_FALSE(result.refused) << result.refusal;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.activities.size(), 1u);
  const Activity& run = result.activities[0];
  EXPECT_EQ(run.sport, "running");
  EXPECT_EQ(run.name, "Morning Run");
  EXPECT_EQ(run.start.secondsSince1970, 1536764543);
  EXPECT_TRUE(run.start.isUtc);
  // Two hundredths of a degree in 10:00.5: the gap between the segments is
  // neither run nor timed.
  EXPECT_NEAR(run.distanceMetres, 2 * kHundredthOfADegree, 1e-6);
  EXPECT_DOUBLE_EQ(run.movingSeconds, 10 * 60 + 0.5);
  EXPECT_EQ(run.pointsLeftOut, 0);
  EXPECT_EQ(run.where, "run.gpx");
}

TEST(GpxReader, HaversineAgreesWithKnownDistances) {
  // On a sphere a hundredth of a degree along a meridian is as long as one along the equator. The
  // next line goes half way round, which is pi times the radius.
  EXPECT_NEAR(haversineMetres(0, 0, 0.01, 0), kHundredthOfADegree, 1e-9);
  EXPECT_NEAR(haversineMetres(0, 0, 0, 180), kEarthRadiusMetres * 3.14159265358979323846, 1e-6);
  // Paris to London, about 343.5 km on this sphere.
  EXPECT_NEAR(haversineMetres(48.8566, 2.3522, 51.5074, -0.1278), 343'550, 50);
  // Exactly zero, with no tolerance: a watch standing still must add no distance.
  EXPECT_EQ(haversineMetres(51.5, -0.1, 51.5, -0.1), 0);
}

// Wraps the text in a single track, without the GPX namespace, which the reader must accept as
// well.
std::string gpxTrack(const std::string& inside) {
  return "<gpx version=\"1.1\"><trk>" + inside + "</trk></gpx>";
}

TEST(GpxReader, TakesTheSportFromTheTypeAndATrackWithoutOneAsARun) {
  // Two points five minutes apart, with no zone on their times, for the 300 seconds and the local
  // start expected below.
  const std::string points =
      "<trkseg><trkpt lat='1' lon='1'><time>2020-01-02T03:04:05</time></trkpt>"
      "<trkpt lat='1.01' lon='1'><time>2020-01-02T03:09:05</time></trkpt></trkseg>";
  const struct {
    std::string type;
    const char* sport;
  } cases[] = {
      {"", "running"},
      {"<type>cycling</type>", "cycling"},
      {"<type> Trail Run </type>", "Trail Run"},
      {"<type>9</type>", "Run"},  // Strava's own numbers
      {"<type>1</type>", "Ride"},
  };
  // Spaces around a type are trimmed but its capitals kept, and a number is turned into a word.
  for (const auto& c : cases) {
    const ReadResult result = readGpx(gpxTrack(c.type + points), "t.gpx");
    ASSERT_EQ(result.activities.size(), 1u) << c.type;
    EXPECT_EQ(result.activities[0].sport, c.sport) << c.type;
    EXPECT_FALSE(result.activities[0].start.isUtc) << "a time without a zone is local";
    // A time without a zone is counted as though it were UTC; isUtc is what tells the caller that
    // it still needs a zone.
    EXPECT_EQ(result.activities[0].start.secondsSince1970, 1577934245);
    EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 300);
  }
}

TEST(GpxReader, ATrackItCannotReadIsNamedByLineAndTheOthersAreRead) {
  const std::string good =
      "<trk><trkseg><trkpt lat='1' "
      "lon='1'><time>2020-01-02T03:04:05Z</time></trkpt></trkseg></trk>";
  const std::string content =
      "<gpx>\n" + good +
      "\n<trk><trkseg>\n<trkpt lat='x' lon='1'/></trkseg></trk>"
      "\n<trk><trkseg><trkpt lat='1' lon='1'>\n<time>noon</time></trkpt></trkseg></trk>"
      "\n<trk><trkseg><trkpt lat='1' lon='1'/></trkseg></trk>\n" +
      good + "</gpx>";
  const ReadResult result = readGpx(content, "t.gpx");
  EXPECT_FALSE(result.refused);
  EXPECT_EQ(result.activities.size(), 2u);
  ASSERT_EQ(result.problems.size(), 3u);
  // Its one point left out, the track has none.
  EXPECT_EQ(result.problems[0].where, "t.gpx:3");
  EXPECT_EQ(result.problems[0].message, "a track with no timed points");
  EXPECT_EQ(result.problems[1].where, "t.gpx:5");
  EXPECT_EQ(result.problems[1].message,
            "a track point time that is not an ISO 8601 time: \"noon\"");
  EXPECT_EQ(result.problems[2].where, "t.gpx:7");
  EXPECT_EQ(result.problems[2].message, "a track with no timed points");
}

// A GPX of one track from its segments, each point "lat lon time" with
// times as minutes and seconds after 07:00:00Z on 2021-04-10.
std::string gpxOfSegments(const std::vector<std::vector<std::string>>& segments,
                          const std::string& zone = "Z") {
  std::string text = "<?xml version='1.0'?>\n<gpx version='1.1'><trk><type>running</type>\n";
  for (const auto& segment : segments) {
    text += "<trkseg>\n";
    for (const std::string& point : segment) {
      char lat[32], lon[32];
      int minute = 0, second = 0;
      const int read = std::sscanf(point.c_str(), "%31s %31s %d:%d", lat, lon, &minute, &second);
      EXPECT_EQ(read, 4) << point;
      char time[64];
      std::snprintf(time, sizeof time, "2021-04-10T%02d:%02d:%02d%s", 7 + minute / 60, minute % 60,
                    second, zone.c_str());
      text += std::string("<trkpt lat='") + lat + "' lon='" + lon + "'><time>" + time +
              "</time></trkpt>\n";
    }
    text += "</trkseg>\n";
  }
  return text + "</trk></gpx>\n";
}

// 0.009 degrees of longitude on the equator: 1,000.76 m.
const double kKilometreish = 0.009 * kEarthRadiusMetres * 3.14159265358979323846 / 180;

TEST(GpxReader, CountsOnlyTheTimeMoving) {
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> segments;
    double metres, seconds;
  } cases[] = {
      // 15 minutes of running, then 15 standing, three times: the gaps
      // between segments are neither distance nor time.
      {"three segments with 15 minutes between them",
       {{"0 1 0:00", "0 1.009 5:00", "0 1.018 15:00"},
        {"0 1.018 30:00", "0 1.027 35:00", "0 1.036 45:00"},
        {"0 1.036 60:00", "0 1.045 65:00", "0 1.054 75:00"}},
       6 * kKilometreish,
       45 * 60},
      // A watch left running at a coffee stop: a point a minute, a few
      // metres of drift between them.
      {"a coffee stop",
       {{"0 1 0:00", "0 1.009 5:00", "0 1.00903 6:00", "0 1.00901 7:00", "0 1.00905 8:00",
         "0 1.018 13:00"}},
       0,
       10 * 60},
      // An auto-pause: the next point after 20 minutes, 3 m on.
      {"an auto-pause",
       {{"0 1 0:00", "0 1.009 5:00", "0 1.009027 25:00", "0 1.018 30:00"}},
       0,
       10 * 60},
      // Slow but moving (a steep climb at 0.6 m/s) is moving.
      {"a slow climb", {{"0 1 0:00", "0 1.009 27:48"}}, kKilometreish, 27 * 60 + 48},
  };
  for (const auto& c : cases) {
    const ReadResult result = readGpx(gpxOfSegments(c.segments), "t.gpx");
    ASSERT_EQ(result.activities.size(), 1u) << c.what;
    const Activity& run = result.activities[0];
    if (c.metres > 0) {
      EXPECT_NEAR(run.distanceMetres, c.metres, 0.01) << c.what;
    }
    EXPECT_DOUBLE_EQ(run.movingSeconds, c.seconds) << c.what;
    EXPECT_EQ(run.pointsLeftOut, 0) << c.what;
    EXPECT_EQ(run.start.secondsSince1970, 1618038000) << c.what;
  }
}

TEST(GpxReader, LeavesOutPointsNoRunnerCouldReachAndKeepsTheTrack) {
  const struct {
    const char* what;
    std::vector<std::string> points;
    int leftOut;
    std::int64_t start;  // seconds after 07:00
  } cases[] = {
      // A receiver's 0,0 before its first fix: once 3,714 miles of "run".
      {"a first point at 0,0", {"0 0 0:00", "0 1 0:10", "0 1.009 5:10", "0 1.018 10:10"}, 1, 10},
      {"an unreadable latitude",
       {"0 1 0:00", "abc 1.004 2:30", "0 1.009 5:00", "0 1.018 10:00"},
       1,
       0},
      {"a latitude past the pole",
       {"0 1 0:00", "95 1.004 2:30", "0 1.009 5:00", "0 1.018 10:00"},
       1,
       0},
      {"a longitude past 180", {"0 1 0:00", "0 181 2:30", "0 1.009 5:00", "0 1.018 10:00"}, 1, 0},
      {"a jump in the middle", {"0 1 0:00", "0 1.009 5:00", "0.5 1.2 5:05", "0 1.018 10:00"}, 1, 0},
      {"a first point far away", {"2 2 0:00", "0 1 0:10", "0 1.009 5:10", "0 1.018 10:10"}, 1, 10},
      {"two points far away",
       {"0 1 0:00", "0 1.009 5:00", "1 1 5:05", "1 1.0001 5:06", "0 1.018 10:00"},
       2,
       0},
  };
  for (const auto& c : cases) {
    const ReadResult result = readGpx(gpxOfSegments({c.points}), "t.gpx");
    ASSERT_EQ(result.activities.size(), 1u) << c.what;
    EXPECT_TRUE(result.problems.empty()) << c.what;
    const Activity& run = result.activities[0];
    EXPECT_EQ(run.pointsLeftOut, c.leftOut) << c.what;
    EXPECT_NEAR(run.distanceMetres, 2 * kKilometreish, 0.01) << c.what;
    EXPECT_DOUBLE_EQ(run.movingSeconds, 600) << c.what;
    EXPECT_EQ(run.start.secondsSince1970, 1618038000 + c.start) << c.what;
  }
}

TEST(GpxReader, ATimeWithItsOwnOffsetGivesTheRunnersWallClock) {
  const std::vector<std::vector<std::string>> run = {{"35 139 0:00", "35 139.011 5:00"}};
  const struct {
    const char* zone;
    std::int64_t start;
    bool utc;
  } cases[] = {
      {"+09:00", 1618038000, false},  // 07:00 in Tokyo, as the runner's watch showed it
      {"-05:30", 1618038000, false},
      {"Z", 1618038000, true},       // an instant: the runner's zone decides its day
      {"+00:00", 1618038000, true},  // what programs that write UTC put
      {"", 1618038000, false},       // no zone: local already
  };
  for (const auto& c : cases) {
    const ReadResult result = readGpx(gpxOfSegments(run, c.zone), "t.gpx");
    ASSERT_EQ(result.activities.size(), 1u) << c.zone;
    EXPECT_EQ(result.activities[0].start.secondsSince1970, c.start) << c.zone;
    EXPECT_EQ(result.activities[0].start.isUtc, c.utc) << c.zone;
    EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 300) << c.zone;
  }
}

TEST(ActivityXml, UnsafeOrBrokenDocumentsAreRefusedWhole) {
  const std::string laughs =
      "<?xml version='1.0'?>\n<!DOCTYPE gpx [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b "
      "'&a;&a;&a;&a;&a;'>]>\n"
      "<gpx><trk><name>&b;</name></trk></gpx>";
  // Names a file outside the document, which must not be fetched; the declaration alone is reason
  // to refuse.
  const std::string external =
      "<?xml version='1.0'?><!DOCTYPE gpx SYSTEM 'file:///etc/passwd'><gpx>&x;</gpx>";
  const struct {
    std::string content;
    bool tcx;
    const char* refusal;
  } cases[] = {
      {laughs, false, "line 2: a document type declaration, which activity files never need"},
      {external, false, "line 1: a document type declaration, which activity files never need"},
      {"<gpx><trk>\n<trkseg></trk></gpx>", false, "line 2: not well-formed XML (mismatched tag)"},
      {std::string(kGpxRun).substr(0, 600), false, "line 13: not well-formed XML (unclosed token)"},
      {"<gpx version='1.1'><rte/></gpx>", false, "a GPX file with no track"},
      {"<TrainingCenterDatabase><Activities/></TrainingCenterDatabase>", true,
       "a TCX file with no activity"},
  };
  for (const auto& c : cases) {
    const ReadResult result = c.tcx ? readTcx(c.content, "t.gpx") : readGpx(c.content, "t.gpx");
    EXPECT_TRUE(result.refused) << c.content;
    EXPECT_TRUE(result.activities.empty());
    EXPECT_EQ(result.refusal, c.refusal);
  }
}

// The track point carries a distance of its own, 3999, nested inside the first lap. Adding up each
// DistanceMeters wherever it stands would count it on top of the lap totals.
const char* const kTcxRun = R"(<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
  <Activities>
    <Activity Sport="Running">
      <Id>2018-09-12T17:02:23+02:00</Id>
      <Lap StartTime="2018-09-12T15:02:23Z">
        <TotalTimeSeconds>1200.5</TotalTimeSeconds>
        <DistanceMeters>4000</DistanceMeters>
        <Track>
          <Trackpoint><Time>2018-09-12T15:02:23Z</Time><DistanceMeters>3999</DistanceMeters></Trackpoint>
        </Track>
      </Lap>
      <Lap StartTime="2018-09-12T15:22:23Z">
        <TotalTimeSeconds>1230</TotalTimeSeconds>
        <DistanceMeters>4046.72</DistanceMeters>
        <Extensions><LX><AvgSpeed>3.3</AvgSpeed></LX></Extensions>
      </Lap>
      <Notes>Club race</Notes>
    </Activity>
  </Activities>
</TrainingCenterDatabase>
)";

TEST(TcxReader, AddsUpTheLapTotals) {
  ASSERT_TRUE(looksLikeTcx(kTcxRun));
  ASSERT_FALSE(looksLikeGpx(kTcxRun));
  const ReadResult result = readTcx(kTcxRun, "run.tcx");
  ASSERT_FALSE(result.refused) << result.refusal;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.activities.size(), 1u);
  const Activity& run = result.activities[0];
  EXPECT_EQ(run.sport, "Running");
  EXPECT_EQ(run.name, "Club race");
  // The Id's own offset: the runner's wall clock, 17:02:23.
  EXPECT_EQ(run.start.secondsSince1970, 1536764543 + 7200);
  EXPECT_FALSE(run.start.isUtc);
  EXPECT_DOUBLE_EQ(run.distanceMetres, 8046.72);
  EXPECT_DOUBLE_EQ(run.movingSeconds, 2430.5);
}

TEST(TcxReader, WithoutAnIdTheFirstLapStartsTheActivityAndABadTotalSkipsIt) {
  const std::string content =
      "<TrainingCenterDatabase><Activities>\n"
      "<Activity Sport='Biking'><Lap StartTime='2020-01-02T03:04:05Z'>"
      "<TotalTimeSeconds>60</TotalTimeSeconds></Lap></Activity>\n"
      "<Activity "
      "Sport='Running'>\n<Lap><TotalTimeSeconds>sixty</TotalTimeSeconds></Lap></Activity>\n"
      "<Activity Sport='Running'><Lap><TotalTimeSeconds>60</TotalTimeSeconds></Lap></Activity>\n"
      "</Activities></TrainingCenterDatabase>";
  const ReadResult result = readTcx(content, "t.tcx");
  ASSERT_EQ(result.activities.size(), 1u);
  EXPECT_EQ(result.activities[0].sport, "Biking");
  EXPECT_EQ(result.activities[0].start.secondsSince1970, 1577934245);
  // A lap without a distance adds zero and the activity is kept, unlike a FIT session without one,
  // which is skipped.
  EXPECT_EQ(result.activities[0].distanceMetres, 0);
  ASSERT_EQ(result.problems.size(), 2u);
  // This activity lacks a start time too, but gets a single problem: the bad total, at the line it
  // stands on.
  EXPECT_EQ(result.problems[0].where, "t.tcx:4");
  EXPECT_EQ(result.problems[0].message,
            "a lap's TotalTimeSeconds that is not a number of zero or more: \"sixty\"");
  EXPECT_EQ(result.problems[1].where, "t.tcx:5");
  EXPECT_EQ(result.problems[1].message, "an activity with no start time");
}

TEST(TcxReader, ReadsTheRunsOfAMultisportSessionAndLapsWithoutADistance) {
  const std::string content =
      "<TrainingCenterDatabase><Activities>\n"
      "<MultiSportSession><Id>2020-06-07T08:00:00Z</Id>\n"
      "<FirstSport><Activity Sport='Running'><Id>2020-06-07T08:00:00Z</Id>"
      "<Lap StartTime='2020-06-07T08:00:00Z'><TotalTimeSeconds>600</TotalTimeSeconds>"
      "<Track><Trackpoint><DistanceMeters>0</DistanceMeters></Trackpoint>"
      "<Trackpoint><DistanceMeters>2500</DistanceMeters></Trackpoint></Track></Lap>"
      "</Activity></FirstSport>\n"
      "<NextSport><Transition><TotalTimeSeconds>60</TotalTimeSeconds></Transition>"
      "<Activity Sport='Biking'><Id>2020-06-07T08:11:00Z</Id>"
      "<Lap><TotalTimeSeconds>1800</TotalTimeSeconds><DistanceMeters>20000</DistanceMeters></Lap>"
      "</Activity></NextSport>\n"
      "<NextSport><Activity Sport='Running'><Id>2020-06-07T08:42:00Z</Id>"
      // The second lap has no distance of its own: the track's total at
      // its end less the total at the end of the lap before.
      "<Lap><TotalTimeSeconds>300</TotalTimeSeconds><DistanceMeters>1200</DistanceMeters>"
      "<Track><Trackpoint><DistanceMeters>1190</DistanceMeters></Trackpoint></Track></Lap>"
      "<Lap><TotalTimeSeconds>310</TotalTimeSeconds>"
      "<Track><Trackpoint><DistanceMeters>1500</DistanceMeters></Trackpoint>"
      "<Trackpoint><DistanceMeters>2490</DistanceMeters></Trackpoint></Track></Lap>"
      "</Activity></NextSport>\n"
      "</MultiSportSession></Activities></TrainingCenterDatabase>";
  const ReadResult result = readTcx(content, "tri.tcx");
  ASSERT_FALSE(result.refused) << result.refusal;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.activities.size(), 3u);
  EXPECT_EQ(result.activities[0].sport, "Running");
  EXPECT_DOUBLE_EQ(result.activities[0].distanceMetres, 2500);
  EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 600);
  EXPECT_EQ(result.activities[1].sport, "Biking");
  EXPECT_DOUBLE_EQ(result.activities[1].distanceMetres, 20000);
  EXPECT_EQ(result.activities[2].sport, "Running");
  EXPECT_DOUBLE_EQ(result.activities[2].distanceMetres, 1200 + (2490 - 1190));
  EXPECT_DOUBLE_EQ(result.activities[2].movingSeconds, 610);
  EXPECT_EQ(result.activities[2].start.secondsSince1970, 1591519320);
}

// A document in the shapes apps and services write it.
std::string utf16(const std::string& ascii, bool bigEndian, bool mark) {
  std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : ascii) {
    bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

TEST(ActivityXml, ReadsTheShapesFilesComeIn) {
  const std::string gpx =
      "<gpx version='1.1'>\n<trk><name>Caf\xC3\xA9 run</name><trkseg>\n"
      "<trkpt lat='1' lon='1'><time>2020-01-02T03:04:05Z</time></trkpt>\n"
      "<trkpt lat='1' lon='1.01'><time>2020-01-02T03:09:05Z</time></trkpt>\n"
      "</trkseg></trk></gpx>\n";
  const std::string declared = "<?xml version='1.0' encoding='UTF-16'?>\n";
  // "é" as UTF-16 is one unit, written here by hand after the ASCII.
  const auto withAccent = [](std::string bytes, bool bigEndian) {
    const std::string plain =
        bigEndian ? std::string("\0\xC3\0\xA9", 4) : std::string("\xC3\0\xA9\0", 4);
    const std::string accent = bigEndian ? std::string("\0\xE9", 2) : std::string("\xE9\0", 2);
    bytes.replace(bytes.find(plain), plain.size(), accent);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"spaces before the declaration, as Strava writes TCX",
       "          <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + gpx},
      {"a byte-order mark, then a line end and spaces",
       "\xEF\xBB\xBF\n   <?xml version='1.0'?>" + gpx},
      {"UTF-16, little-endian with its mark",
       withAccent(utf16(declared + gpx, false, true), false)},
      {"UTF-16, big-endian with its mark", withAccent(utf16(declared + gpx, true, true), true)},
      {"UTF-16, little-endian without a mark",
       withAccent(utf16(declared + gpx, false, false), false)},
      {"UTF-16 with spaces first", withAccent(utf16("  " + declared + gpx, true, true), true)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(looksLikeGpx(c.bytes)) << c.what;
    const ReadResult result = readGpx(c.bytes, "t.gpx");
    ASSERT_EQ(result.activities.size(), 1u) << c.what << ": " << result.refusal;
    EXPECT_EQ(result.activities[0].name, "Caf\xC3\xA9 run") << c.what;
    EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 300) << c.what;
  }
  // The lines named are the file's own, spaces moved or not.
  const ReadResult broken = readGpx("  \n <?xml version='1.0'?>\n<gpx>\n<trk></gpx>", "t.gpx");
  EXPECT_EQ(broken.refusal, "line 4: not well-formed XML (mismatched tag)");
  const std::string strava =
      "          <?xml version=\"1.0\"?>\n" + std::string(kTcxRun).substr(39);
  EXPECT_TRUE(looksLikeTcx(strava));
  EXPECT_EQ(readTcx(strava, "t.tcx").activities.size(), 1u);
}

TEST(ActivityXml, KnowsTheFilesByTheirRootElement) {
  // The texts need not be whole documents, as the first, with its unclosed root, shows. A
  // byte-order mark, comments, a prefix and a declaration are passed over to reach the root's
  // name, and "<x>" inside an entity must not be mistaken for it. The whole name has to match, so
  // "gpxx" is neither kind.
  const struct {
    const char* content;
    bool gpx, tcx;
  } cases[] = {
      {"\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- a watch -->\n<gpx version='1.1'>", true, false},
      {"  <gpx:gpx xmlns:gpx='x'/>", true, false},
      {"<TrainingCenterDatabase\n xmlns='x'>", false, true},
      {"<!DOCTYPE gpx [<!ENTITY a '<x>'>]>\n<gpx>", true, false},
      {"<?xml version='1.0'?><!DOCTYPE TrainingCenterDatabase SYSTEM "
       "'x.dtd'><TrainingCenterDatabase>",
       false, true},
      {"<gpxx/>", false, false},
      {"Activity Id,Activity Date\n", false, false},
      {"<?xml version='1.0'", false, false},
  };
  // A document with a type declaration is still recognised here; refusing it is left to the
  // reader, which can say why.
  for (const auto& c : cases) {
    EXPECT_EQ(looksLikeGpx(c.content), c.gpx) << c.content;
    EXPECT_EQ(looksLikeTcx(c.content), c.tcx) << c.content;
  }
}

TEST(ActivityXml, FindsADocumentTypeDeclarationBeforeAnythingIsParsed) {
  // Lines count from 1, so 0 is free to mean that there is no declaration. One inside a comment
  // does not count.
  EXPECT_EQ(documentTypeLine("<?xml version='1.0'?>\n<!-- <!DOCTYPE in a comment -->\n<gpx/>"), 0);
  EXPECT_EQ(documentTypeLine("<?xml version='1.0'?>\n\n<!DOCTYPE gpx [<!ENTITY a 'b'>]><gpx/>"), 3);
  EXPECT_EQ(documentTypeLine("<gpx><!DOCTYPE gpx></gpx>"), 0);  // not in a prolog: not well-formed
}

TEST(IsoTime, ReadsTheTimesActivityFilesWrite) {
  // Offsets are taken off to reach UTC: 17:02:23 less two hours, or 10:02:23 plus five, is
  // 15:02:23. The colon in the offset may be missing. 2000 is a leap year although it divides by
  // 100, and times before 1970 are negative.
  const struct {
    const char* text;
    double seconds;
    bool utc;
  } good[] = {
      {"2018-09-12T15:02:23Z", 1536764543, true},
      {"2018-09-12T15:02:23.250Z", 1536764543.25, true},
      {"2018-09-12T17:02:23+02:00", 1536764543, true},
      {"2018-09-12T10:02:23-0500", 1536764543, true},
      {"2018-09-12T15:02:23", 1536764543, false},
      {" 2000-02-29T00:00:00Z\n", 951782400, true},
      {"1969-12-31T23:59:59Z", -1, true},
  };
  for (const auto& c : good) {
    const auto time = parseIsoTime(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_DOUBLE_EQ(time->secondsSince1970, c.seconds) << c.text;
    EXPECT_EQ(time->isUtc, c.utc) << c.text;
  }
  // A date alone, a space for the T, days and months that do not exist, text after the zone, a
  // point with no digits, hour 24 and an offset of one digit are each refused rather than
  // repaired.
  for (const char* bad :
       {"2018-09-12", "2018-09-12 15:02:23Z", "2019-02-29T00:00:00Z", "2018-13-01T00:00:00Z",
        "2018-09-12T15:02:23Zjunk", "2018-09-12T15:02:23.Z", "2018-09-12T24:00:00Z",
        "2018-09-12T15:02:23+2"}) {
    EXPECT_FALSE(parseIsoTime(bad)) << bad;
  }
}

}  // namespace
}  // namespace paceward::exchange
