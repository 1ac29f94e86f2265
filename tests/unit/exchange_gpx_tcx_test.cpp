// The GPX and TCX readers and their XML: distances, times, sports, and the documents refused.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "exchange/GpxReader.h"
#include "exchange/IsoTime.h"
#include "exchange/TcxReader.h"
#include "exchange/XmlEvents.h"

namespace paceward::exchange {
namespace {

// Along the equator a hundredth of a degree is R * pi / 18000 metres.
const double kHundredthOfADegree = kEarthRadiusMetres * 3.14159265358979323846 / 18000;

// Two segments of a hundredth of a degree each, with a gap of four hundredths between them. The
// metadata time is earlier than the first point and must not be taken for the start; the heart
// rate sits in a nested extension that has to be passed over.
const char* const kGpxRun = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx creator="a watch" version="1.1" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
 <metadata><time>2018-09-12T15:00:00Z</time></metadata>
 <trk>
  <name>Morning Run</name>
  <type>running</type>
  <trkseg>
   <trkpt lat="0.0" lon="0.0"><ele>10</ele><time>2018-09-12T15:02:23Z</time>
    <extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>120</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>
   </trkpt>
   <trkpt lat="0.0" lon="0.01"><time>2018-09-12T15:07:23Z</time></trkpt>
  </trkseg>
  <trkseg>
   <trkpt lat="0.0" lon="0.05"><time>2018-09-12T15:20:00Z</time></trkpt>
   <trkpt lat="0" lon="0.06"><time>2018-09-12T15:25:00.5Z</time></trkpt>
  </trkseg>
 </trk>
</gpx>
)";

TEST(GpxReader, MeasuresTheTrackAlongItsPointsAndTimesItFromFirstToLast) {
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
  // Two hundredths of a degree: the gap between the segments is not run.
  EXPECT_NEAR(run.distanceMetres, 2 * kHundredthOfADegree, 1e-6);
  // From 15:02:23 to 15:25:00.5, so the pause between the segments counts in the time although its
  // gap does not count in the distance.
  EXPECT_DOUBLE_EQ(run.movingSeconds, 22 * 60 + 37.5);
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
  EXPECT_EQ(result.problems[0].where, "t.gpx:4");
  EXPECT_EQ(result.problems[0].message,
            "a track point without a latitude and longitude in degrees");
  EXPECT_EQ(result.problems[1].where, "t.gpx:5");
  EXPECT_EQ(result.problems[1].message,
            "a track point time that is not an ISO 8601 time: \"noon\"");
  EXPECT_EQ(result.problems[2].where, "t.gpx:7");
  EXPECT_EQ(result.problems[2].message, "a track with no timed points");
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
  // The two tests for a file's kind must exclude each other, since they choose the reader.
  ASSERT_FALSE(looksLikeGpx(kTcxRun));
  const ReadResult result = readTcx(kTcxRun, "run.tcx");
  ASSERT_FALSE(result.refused) << result.refusal;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.activities.size(), 1u);
  const Activity& run = result.activities[0];
  EXPECT_EQ(run.sport, "Running");
  // A TCX activity has no name element here, so its notes serve as the name.
  EXPECT_EQ(run.name, "Club race");
  EXPECT_EQ(run.start.secondsSince1970, 1536764543);  // the zone's offset taken off
  EXPECT_TRUE(run.start.isUtc);
  // 4000 + 4046.72 metres, and below 1200.5 + 1230 seconds.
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
