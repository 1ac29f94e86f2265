// The table of import formats: which row knows a file (and which wins where
// two could), and the help's and refusals' texts made from the rows.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "exchange/ImportFormats.h"

namespace paceward::exchange {
namespace {

using namespace std::string_literals;

const std::string kFitHeader = "\x0e\x10\x00\x00\x00\x00\x00\x00.FIT\x00\x00"s;
const std::string kGpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk/></gpx>\n";
const std::string kTcx = "<TrainingCenterDatabase><Activities/></TrainingCenterDatabase>\n";

std::string nameOf(const std::string& content) {
  const ImportFormat* format = formatOf(content);
  return format ? std::string(format->name) : "none";
}

TEST(ImportFormats, EachFileIsKnownByOneRowAndTheTableSaysWhichOfTwoWins) {
  const struct {
    const char* what;
    std::string content;
    const char* format;
  } cases[] = {
      {"Strava", "Activity ID,Activity Date,Activity Type,Distance\n", "Strava CSV"},
      {"Strava's older layout", "id,date,name,type,elapsed_time,distance\n",
       "Strava CSV, older layout"},
      {"the program's own export", "date,kind,miles,km,time,pace_per_mile,pace_per_km\r\n",
       "PACEWARD export CSV"},
      {"Garmin", "Activity Type,Date,Title,Distance,Time\n", "Garmin CSV"},
      {"GPX", kGpx, "GPX"},
      {"TCX", kTcx, "TCX"},
      {"FIT", kFitHeader, "FIT"},
      // Headers two rows know: the upper row takes them.
      {"Strava's header with Garmin's columns", "Activity Date,Activity Type,Date,Distance\n",
       "Strava CSV"},
      {"the older layout with the own export's columns", "date,type,elapsed_time,kind,miles,time\n",
       "Strava CSV, older layout"},
      {"the own export with Garmin's columns", "date,kind,miles,time,Activity Type\n",
       "PACEWARD export CSV"},
      // A binary header before an XML root, an XML root before a CSV header.
      {"an XML text with a FIT header's bytes", "<gpx a=\".FIT\"/>\n", "FIT"},
      {"a GPX whose first line reads as a Strava header", "<gpx>,Activity Date\n</gpx>\n", "GPX"},
      {"a Strava header with a NUL byte", "Activity Date,Activity Type\n\0"s, "none"},
      {"a CSV of no export", "Name,Weight\nShoes,300\n", "none"},
      {"an XML of no format", "<kml><Document/></kml>\n", "none"},
      {"nothing", "", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nameOf(c.content), c.format);
  }
}

TEST(ImportFormats, RowsAreComplete) {
  std::set<std::string_view> names;
  for (const ImportFormat& format : importFormats()) {
    SCOPED_TRACE(format.name);
    EXPECT_TRUE(names.insert(format.name).second) << "two rows of one name";
    EXPECT_NE(format.recognises, nullptr);
    EXPECT_NE(format.read, nullptr);
    // The messages about a unit or columns name the format as listed.
    if (!format.unitOf.empty() || format.columns) {
      EXPECT_FALSE(format.listed.empty());
    }
    EXPECT_EQ(format.activityFile, format.kind != ContentKind::Csv);
  }
}

TEST(ImportFormats, HelpAndRefusalsListTheListedRows) {
  EXPECT_EQ(formatsListed(), "Strava activities.csv, Garmin Activities.csv, GPX, TCX, FIT");
  EXPECT_EQ(unitsHelp(), "the unit of a Garmin export's distances: km or mi");
  const ImportFormat* garmin = formatOf("Activity Type,Date\n");
  ASSERT_NE(garmin, nullptr);
  EXPECT_EQ(unitMissing("A.csv", *garmin),
            "A.csv: a Garmin Activities.csv gives distances in the account's unit, which it does "
            "not name: say which with --units km or --units mi");
  const std::string notRead =
      "not an export or activity file this import reads (a Strava activities.csv, a Garmin "
      "Activities.csv, a GPX, TCX or FIT file)";
  EXPECT_EQ(unknownFileRefusal("<kml/>\n"), notRead);
  EXPECT_EQ(unknownFileRefusal("a,b\n\0"s), notRead);
}

TEST(ImportFormats, ACsvOfNoLayoutIsToldTheColumnsOfTheNearestExport) {
  const struct {
    const char* what;
    std::string header;
    const char* refusal;
  } cases[] = {
      {"nearer Garmin's", "Activity Type,Distance,Time\n",
       "not read as a Garmin Activities.csv: columns not found: Date"},
      {"as near to both: Strava's, the upper row", "Activity Type,Distance\n",
       "not read as a Strava activities.csv: columns not found: Activity Date, Moving Time (or "
       "Elapsed Time)"},
      // Nearer Garmin's, but names repeated as Strava's header repeats them
      // in any language.
      {"Strava's in another language", "Tipo,Date,Distancia,Distancia,Time\n",
       "not read as a Strava activities.csv: columns not found: Activity Date, Activity Type, "
       "Distance, Moving Time (or Elapsed Time)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unknownFileRefusal(c.header),
              std::string(c.refusal) + " (this import reads the export's English column names)");
  }
}

TEST(ImportFormats, AReaderIsGivenTheUnitItNeeds) {
  const std::string csv =
      "Activity Type,Date,Distance,Time\nRunning,2024-03-02 08:15:00,10,01:00:00\n";
  const ImportFormat* garmin = formatOf(csv);
  ASSERT_NE(garmin, nullptr);
  const std::string name = "Activities.csv";
  const ReadResult km = garmin->read({csv, name, DistanceUnit::Kilometres});
  const ReadResult mi = garmin->read({csv, name, DistanceUnit::Miles});
  ASSERT_EQ(km.activities.size(), 1u);
  ASSERT_EQ(mi.activities.size(), 1u);
  EXPECT_DOUBLE_EQ(km.activities[0].distanceMetres, 10000);
  EXPECT_DOUBLE_EQ(mi.activities[0].distanceMetres, 16093.44);
}

}  // namespace
}  // namespace paceward::exchange
