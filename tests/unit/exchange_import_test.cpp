// The import end to end on files of its own, written after the exports'
// layouts: the exact lines each year file gets, the summary, and what a
// second import, a dry run and a full year do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include <string>
#include <vector>

#include "FaultyCalls.h"
#include "exchange/Import.h"
#include "exchange/YearFiles.h"
#include "exchange_FitFile.h"
#include "exchange_ImportFolder.h"
#include "log/YearFileFormat.h"

namespace paceward::exchange {
namespace {

using testing::ImportFolder;

// Strava's header repeats Elapsed Time and Distance: the first Distance is
// kilometres rounded, the later one metres. Newest first here, a ride among
// the runs, a race marked by its Workout Type, a description over two lines,
// and a run late on New Year's Eve in UTC that is New Year's Day in Berlin.
const std::string kStrava =
    "\xEF\xBB\xBF"
    "Activity ID,Activity Date,Activity Name,Activity Type,Activity Description,Elapsed Time,"
    "Distance,Max Heart Rate,Relative Effort,Commute,Elapsed Time,Moving Time,Distance,"
    "Average Speed,Workout Type\r\n"
    "1004,\"Dec 31, 2018, 11:30:00 PM\",Last Run of the Year,Run,,1530,5.00,,,false,1530.0,"
    "1500.0,5000.0,3.3,\r\n"
    "1003,\"Oct 7, 2018, 8:00:05 AM\",Harbour 10K,Run,\"a \"\"fast\"\" one,\r\nwith a comma\","
    "2405,10.00,180,,false,2405.0,2399.6,10000.0,4.2,1.0\r\n"
    "1002,\"Sep 13, 2018, 6:10:00 AM\",Commute,Ride,,3600,20.50,,,true,3600.0,3400.0,20500.0,"
    "6.0,10.0\r\n"
    "1001,\"Sep 12, 2018, 3:02:23 PM\",Lunch Run,Run,,2466,10.01,150,40,false,2466.0,2410.0,"
    "10012.4,4.2,\r\n";

const std::string kStrava18 =
    "T, 9  12 18 6.22  40  10 \r\n"
    "R, 10  7 18 6.21  40  5 \r\n";
// 23:30 UTC on December 31 is 00:30 on January 1 in Berlin, so the run lands in 2019. Its 5000 m
// give 3.11 miles and its 1500 s give 25 0.
const std::string kStrava19 = "T, 1  1 19 3.11  25  0 \r\n";

// Units and race pattern stay unset. The Strava export needs neither, because the metres in its
// later Distance column and its Workout Type settle both.
ImportOptions berlin(const std::filesystem::path& directory) {
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "Europe/Berlin";
  return options;
}

using ImportTest = ImportFolder;

// The export is newest first, so the expected files also prove the sorting: September 12 has to
// come before October 7.
TEST_F(ImportTest, StravaRunsGoIntoTheirYearFilesInDateOrderAndASecondImportAddsNothing) {
  const ImportOutcome first = importFiles({{"activities.csv", kStrava}}, berlin(directory));
  EXPECT_EQ(first.status, 0) << first.messages;
  EXPECT_EQ(first.messages, "");
  // The ride is counted under the year of its own date, which is why 18.DAT reports a skip and
  // 19.DAT none.
  EXPECT_EQ(first.report,
            "18.DAT: 2 added, 0 already there, 1 skipped (1 Ride)\n"
            "19.DAT: 1 added, 0 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"), kStrava18);
  EXPECT_EQ(bytesOf("19.DAT"), kStrava19);

  // The second import has only the year files to compare with, and they hold rounded values. A run
  // must therefore match by what its line would say: 10012.4 m has to be found again as 6.22.
  const ImportOutcome second = importFiles({{"activities.csv", kStrava}}, berlin(directory));
  EXPECT_EQ(second.status, 0);
  // Skips are counted afresh on each import, so the ride shows up again although nothing is added.
  EXPECT_EQ(second.report,
            "18.DAT: 0 added, 2 already there, 1 skipped (1 Ride)\n"
            "19.DAT: 0 added, 1 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"), kStrava18);
  EXPECT_EQ(bytesOf("19.DAT"), kStrava19);
}

TEST_F(ImportTest, ARunAlreadyTypedInIsKeptAndTheRestFollowsItsLastLine) {
  // Typed with other spacing and no line end at the end: still the same run.
  write("18.DAT", "T,9,12,18,6.22,40,10");
  const ImportOutcome outcome = importFiles({{"activities.csv", kStrava}}, berlin(directory));
  EXPECT_EQ(outcome.report.substr(0, outcome.report.find('\n')),
            "18.DAT: 1 added, 1 already there, 1 skipped (1 Ride)");
  EXPECT_EQ(bytesOf("18.DAT"), "T,9,12,18,6.22,40,10\r\nR, 10  7 18 6.21  40  5 \r\n");
}

TEST_F(ImportTest, ADryRunPrintsTheLinesAndWritesNothing) {
  ImportOptions options = berlin(directory);
  options.dryRun = true;
  const ImportOutcome outcome = importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.report,
            "would add to 18.DAT: T, 9  12 18 6.22  40  10 \n"
            "would add to 18.DAT: R, 10  7 18 6.21  40  5 \n"
            "18.DAT: 2 to add, 0 already there, 1 skipped (1 Ride)\n"
            "would add to 19.DAT: T, 1  1 19 3.11  25  0 \n"
            "19.DAT: 1 to add, 0 already there, 0 skipped\n");
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

// Only the zone differs from the first test, so any change in the files comes from it.
TEST_F(ImportTest, TheZoneDecidesTheDayOfATimeGivenInUtc) {
  ImportOptions options = berlin(directory);
  options.timeZone = "UTC";
  importFiles({{"activities.csv", kStrava}}, options);
  // 23:30 on December 31 stays in 2018 here, so the run goes last into 18.DAT, and no other run is
  // left to call for a 19.DAT.
  EXPECT_EQ(bytesOf("18.DAT"), kStrava18 + "T, 12  31 18 3.11  25  0 \r\n");
  EXPECT_FALSE(exists("19.DAT"));
}

TEST_F(ImportTest, RacesArePickedByNameWhenThePatternIsGiven) {
  ImportOptions options = berlin(directory);
  options.racePattern = "lunch|PARKRUN";
  importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(bytesOf("18.DAT"), "R, 9  12 18 6.22  40  10 \r\nR, 10  7 18 6.21  40  5 \r\n");
}

// Garmin's Activities.csv: distances in the account's unit, "--" where a
// value is missing, thousands in quotes, dates already local.
const std::string kGarminKilometres =
    "Activity Type,Date,Favorite,Title,Distance,Calories,Time,Avg HR,Total Ascent,Moving Time,"
    "Elapsed Time\n"
    "Running,2025-05-26 17:40:55,false,Evening Run,10.02,\"1,023\",00:52:10,150,\"1,040\","
    "00:51:30,00:55:00\n"
    "Treadmill Running,2025-05-27 06:05:00,false,Treadmill,5.00,400,00:25:00,140,--,--,00:26:00\n"
    "Pool Swim,2025-05-28 12:00:00,false,Swim,\"1,500\",300,00:30:00,120,--,--,00:35:00\n"
    "Running,2025-05-29 07:00:00,false,Forgot the watch,--,300,00:25:00,--,--,--,00:25:00\n"
    "Trail Running,2025-05-25 09:00:00,false,Hill Race,21.10,\"1,610\",02:10:00,160,\"1,200\","
    "02:05:00.4,02:15:00\n";

// The same kind of export with distances in miles. The rows cover a moving time that rounds up to
// a full minute, a missing moving time, a quoted distance with a thousands comma, and a name that
// the race pattern picks.
const std::string kGarminMiles =
    "Activity Type,Date,Favorite,Title,Distance,Calories,Time,Avg HR,Moving Time,Elapsed Time\n"
    "Running,2024-03-02 08:15:00,false,Saturday Long Run,13.10,\"1,612\",01:45:30,145,01:44:59.6,"
    "01:50:00\n"
    "Track Running,2024-03-05 18:00:00,false,Track 8x400,5.00,500,00:40:00,160,--,00:45:00\n"
    "Cycling,2024-03-06 18:00:00,false,Spin,\"1,012.40\",900,03:00:00,120,--,03:10:00\n"
    "Running,2024-03-09 09:00:00,false,Parkrun,3.11,300,00:21:05,170,00:21:05,00:22:00\n";

// The columns look alike in both exports, so the unit has to come from the options. Each half uses
// its own year and so its own file.
TEST_F(ImportTest, GarminExportsInKilometresAndInMiles) {
  // No zone is set, since these dates are local already and must go in as they stand.
  ImportOptions options;
  options.directory = directory;
  options.racePattern = "race|parkrun";
  options.units = DistanceUnit::Kilometres;
  const ImportOutcome km = importFiles({{"Activities.csv", kGarminKilometres}}, options);
  EXPECT_EQ(km.status, 0) << km.messages;
  // A swim is skipped by its sport and the run showing "--" by its missing distance, each with its
  // own reason in the summary.
  EXPECT_EQ(km.report,
            "25.DAT: 3 added, 0 already there, 2 skipped (1 Pool Swim, 1 without a distance)\n");
  // 21.10 km / 1.609344 = 13.11 miles, and 02:05:00.4 rounds to 125 0. The treadmill run has no
  // moving time, so its Time of 25:00 is taken and not the elapsed 26:00. The race is the last run
  // in the export but the earliest by date, so it comes first.
  EXPECT_EQ(bytesOf("25.DAT"),
            "R, 5  25 25 13.11  125  0 \r\n"
            "T, 5  26 25 6.23  51  30 \r\n"
            "T, 5  27 25 3.11  25  0 \r\n");

  // Only the unit changes; directory and race pattern carry over from the first half.
  options.units = DistanceUnit::Miles;
  const ImportOutcome mi = importFiles({{"Activities.csv", kGarminMiles}}, options);
  EXPECT_EQ(mi.status, 0) << mi.messages;
  EXPECT_EQ(mi.report, "24.DAT: 3 added, 0 already there, 1 skipped (1 Cycling)\n");
  // Miles pass through unconverted and lose their trailing zeros: 13.10 becomes 13.1 and 5.00
  // becomes 5. A moving time of 01:44:59.6 rounds to 6300 s, which is 105 0.
  EXPECT_EQ(bytesOf("24.DAT"),
            "T, 3  2 24 13.1  105  0 \r\n"
            "T, 3  5 24 5  40  0 \r\n"
            "R, 3  9 24 3.11  21  5 \r\n");
}

TEST_F(ImportTest, UsageProblemsStopTheImportBeforeAnythingIsWritten) {
  const struct {
    const char* what;
    std::string racePattern, timeZone, named;
    std::string unitNeededBy;  // what the page tells the runner to choose a unit for
  } cases[] = {
      {"a Garmin export without its unit", "", "", "--units km or --units mi", "a Garmin export"},
      {"a pattern that is no regular expression", "(race", "", "--races", ""},
      {"a zone the system does not know", "", "Mars/Olympus_Mons", "--tz", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportOptions options;
    options.directory = directory;
    options.racePattern = c.racePattern;
    options.timeZone = c.timeZone;
    if (std::string(c.what).find("Garmin") == std::string::npos)
      options.units = DistanceUnit::Miles;
    const ImportOutcome outcome =
        importFiles({{"activities.csv", kStrava}, {"Activities.csv", kGarminMiles}}, options);
    EXPECT_EQ(outcome.status, 64);
    EXPECT_NE(outcome.messages.find(c.named), std::string::npos) << outcome.messages;
    EXPECT_EQ(outcome.unitNeededBy, c.unitNeededBy);
    EXPECT_TRUE(std::filesystem::is_empty(directory));
  }
}

TEST_F(ImportTest, AYearPastItsRunsIsRefusedWholeAndTheOtherYearsGoIn) {
  // 300 runs of 2018 there already; the export adds 66 more to it.
  std::string there;
  for (int i = 0; i < 300; ++i) {
    const int month = 1 + i / 28;
    there += runLineBytes({"T", static_cast<float>(month), static_cast<std::int16_t>(1 + i % 28), 3,
                           24, static_cast<float>(i % 60)},
                          "18.DAT");
  }
  write("18.DAT", there);
  std::string csv = "Activity Date,Activity Type,Distance,Moving Time\n";
  for (int day = 1; day <= 66; ++day) {
    csv += "\"Nov " + std::to_string(day % 30 + 1) + ", 2018, " + std::to_string(day % 12 + 1) +
           ":00:00 AM\",Run,5.0," + std::to_string(1500 + day) + "\n";
  }
  csv += "\"Mar 3, 2019, 7:00:00 AM\",Run,5.0,1500\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome = importFiles({{"activities.csv", csv}}, options);
  EXPECT_EQ(outcome.status, 65);
  // The 66 fall on 30 days: 330 lines with each day's runs on one.
  EXPECT_EQ(
      outcome.messages,
      "18.DAT: refused: 300 runs there and 66 to add make 366, past the 365 a year file can hold; "
      "with --combine-days (each day's training runs on one line) it would hold 330; nothing "
      "written\n");
  EXPECT_EQ(outcome.report,
            "18.DAT: refused, 366 runs would pass the 365 a year holds; with --combine-days (each "
            "day's training runs on one line) it would hold 330; nothing added\n"
            "19.DAT: 1 added, 0 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"), there);
  EXPECT_EQ(bytesOf("19.DAT"), "T, 3  3 19 3.11  25  0 \r\n");
}

TEST_F(ImportTest, ARunCloseToOneTypedInIsLeftOutAndNamedUnlessKept) {
  // Typed by hand from the watch: 6.2 miles in 40:00 for the 6.22 in 40:10.
  write("18.DAT", "T,9,12,18,6.2,40,0\r\n");
  ImportOptions options = berlin(directory);
  const ImportOutcome outcome = importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.report.substr(0, outcome.report.find("19.DAT")),
            "close to a run already in the file, not added to 18.DAT: T, 9  12 18 6.22  40  10 "
            "(activities.csv:6); the file has T, 9  12 18 6.2  40  0\n"
            "18.DAT: 1 added, 0 already there, 1 close to a run already in the file, 1 skipped (1 "
            "Ride)\n");
  EXPECT_EQ(bytesOf("18.DAT"), "T,9,12,18,6.2,40,0\r\nR, 10  7 18 6.21  40  5 \r\n");

  options.keepClose = true;
  const ImportOutcome kept = importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(kept.report.substr(0, kept.report.find('\n')),
            "18.DAT: 1 added, 1 already there, 1 skipped (1 Ride)");
  EXPECT_EQ(bytesOf("18.DAT"),
            "T,9,12,18,6.2,40,0\r\nR, 10  7 18 6.21  40  5 \r\n"
            "T, 9  12 18 6.22  40  10 \r\n");
}

// One run of 2018-09-14 as a GPX and as a CSV row, a few seconds and
// hundredths apart; the CSV's second row is a double the same day.
const std::string kDoublesCsv =
    "Activity Date,Activity Type,Distance,Moving Time\n"
    "\"Sep 14, 2018, 6:00:00 AM\",Run,5.60,1510\n"
    "\"Sep 14, 2018, 6:00:00 PM\",Run,5.61,1500\n";

TEST_F(ImportTest, OfOneRunInTwoFilesTheCsvRowIsKeptAndARunnersDoublesBothGoIn) {
  const std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<trk><type>running</type><trkseg>"
      "<trkpt lat=\"0\" lon=\"1\"><time>2018-09-14T06:00:00Z</time></trkpt>"
      "<trkpt lat=\"0\" lon=\"1.05\"><time>2018-09-14T06:25:00Z</time></trkpt>"
      "</trkseg></trk></gpx>\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  options.dryRun = true;
  // The GPX named first: the CSV row still wins.
  const ImportOutcome outcome =
      importFiles({{"morning.gpx", gpx}, {"activities.csv", kDoublesCsv}}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.report,
            "would add to 18.DAT: T, 9  14 18 3.48  25  10 \n"
            "would add to 18.DAT: T, 9  14 18 3.49  25  0 \n"
            "close to a run of another file, not added to 18.DAT: T, 9  14 18 3.45  25  0 "
            "(morning.gpx); kept T, 9  14 18 3.48  25  10 (activities.csv:2)\n"
            "18.DAT: 2 to add, 0 already there, 1 skipped (1 close to a run of another file)\n");
}

// 400 runs of 2019: training on 341 days, a second run on 54 of them, and
// 5 races, one on a day of two training runs; the miles of a day's runs sum
// to more decimals than a line holds.
std::string fourHundredRuns() {
  std::string csv = "Activity Date,Activity Name,Activity Type,Distance,Moving Time,Workout Type\n";
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int n = 0;
  for (int month = 0; month < 12; ++month) {
    for (int day = 1; day <= days[month]; ++day, ++n) {
      const std::string date =
          std::string("\"") + months[month] + " " + std::to_string(day) + ", 2019, ";
      if (n % 15 != 14)
        csv += date + "7:00:00 AM\",Morning,Run,8.053," + std::to_string(1500 + n % 60) + ".4,\n";
      if (n % 6 == 0 && n < 324)
        csv += date + "6:00:00 PM\",Evening,Run,4.835," + std::to_string(900 + n % 7) + ".4,\n";
      if (n % 73 == 0) csv += date + "9:00:00 AM\",Parkrun,Run,5.0,1200,1\n";
    }
  }
  return csv;
}

TEST_F(ImportTest, AYearOf400RunsIsRefusedThenTakenWithEachDaysTrainingOnOneLine) {
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const std::string csv = fourHundredRuns();
  const ImportOutcome refused = importFiles({{"activities.csv", csv}}, options);
  EXPECT_EQ(refused.status, 65);
  EXPECT_EQ(refused.messages,
            "19.DAT: refused: 0 runs there and 400 to add make 400, past the 365 a year file can "
            "hold; with --combine-days (each day's training runs on one line) it would hold 346; "
            "nothing written\n");
  EXPECT_FALSE(exists("19.DAT"));

  options.combineDays = true;
  const ImportOutcome combined = importFiles({{"activities.csv", csv}}, options);
  EXPECT_EQ(combined.status, 0) << combined.messages;
  const std::string summary = "19.DAT: 400 added, 0 already there, 0 skipped\n";
  ASSERT_EQ(combined.report.substr(0, summary.size()), summary);
  const std::string days =
      "19.DAT: days with their training runs on one line: 2019-01-01 (2 runs), 2019-01-07 "
      "(2 runs), 2019-01-13 (2 runs), 2019-01-19 (2 runs)";
  EXPECT_EQ(combined.report.substr(summary.size(), days.size()), days);
  EXPECT_EQ(std::count(combined.report.begin(), combined.report.end(), '('), 54);
  const std::string lines = bytesOf("19.DAT");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 346);
  // 5.0039 and 3.0043 miles make 8.0082, so 8.01 (each alone rounds to 5
  // and 3); 1,500.4 and 900.4 s make 40:01. The race stays a line of its own.
  const std::string first =
      "T, 1  1 19 8.01  40  1 \r\nR, 1  1 19 3.11  20  0 \r\nT, 1  2 19 5  25  1 \r\n"
      "T, 1  3 19 5  25  2 \r\n";
  EXPECT_EQ(lines.substr(0, first.size()), first);

  // Again: every run is there, combined or not; without the option the year
  // is refused, so its runs never go in twice.
  const ImportOutcome again = importFiles({{"activities.csv", csv}}, options);
  EXPECT_EQ(again.report, "19.DAT: 0 added, 400 already there, 0 skipped\n");
  options.combineDays = false;
  EXPECT_EQ(importFiles({{"activities.csv", csv}}, options).status, 65);
  EXPECT_EQ(bytesOf("19.DAT"), lines);
}

// Three kinds of trouble in one import: rows that cannot be read, a header in another language and
// a file of no known kind. None of them may hold back the good row.
TEST_F(ImportTest, BadRowsAndFilesAreNamedAndTheRestIsImported) {
  const std::string strava =
      "Activity Date,Activity Type,Activity Name,Distance,Moving Time\n"
      "\"Sep 12, 2018, 3:02:23 PM\",Run,Good,5.0,1500\n"
      "yesterday,Run,Bad date,5.0,1500\n"
      "\"Sep 14, 2018, 3:02:23 PM\",Run,Bad distance,five,1500\n"
      "\"Sep 15, 2018, 3:02:23 PM\",Run,Bad time,5.0,\"25 min\"\n"
      "\"Sep 16, 2018, 3:02:23 PM\",Run,Metres taken as km,16093.44,1500\n";
  // Laid out like an English export, repeated columns included, so that only the column names
  // stand in the way.
  const std::string german =
      "Aktivitäts-ID,Aktivitätsdatum,Name der Aktivität,Aktivitätsart,Verstrichene Zeit,Distanz,"
      "Verstrichene Zeit,Distanz\n1,\"12.09.2018, 15:02:23\",Lauf,Lauf,1500,5.0,1500.0,5000.0\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome = importFiles(
      {{"a.csv", strava}, {"aktivitaeten.csv", german}, {"notes.txt", "went running\n"}}, options);
  // Anything named in the messages makes the status 65, whatever else went in.
  EXPECT_EQ(outcome.status, 65);
  EXPECT_EQ(
      outcome.messages,
      "a.csv:3: the Activity Date \"yesterday\" is not a date like \"Sep 12, 2018, 3:02:23 PM\"; "
      "not imported\n"
      "a.csv:4: the Distance \"five\" is not a number; not imported\n"
      "a.csv:5: the Moving Time \"25 min\" is not a time; not imported\n"
      "aktivitaeten.csv: not read as a Strava activities.csv: columns not found: Activity Date, "
      "Activity Type, Distance, Moving Time (or Elapsed Time) (this import reads the export's "
      "English column names); nothing imported from it\n"
      "notes.txt: not an export or activity file this import reads (a Strava activities.csv, a "
      "Garmin Activities.csv, a GPX, TCX or FIT file); nothing imported from it\n");
  // The three rows named in the messages are not counted as skipped; only the row that was too far
  // is.
  EXPECT_EQ(outcome.report,
            "18.DAT: 1 added, 0 already there, 1 skipped (1 too far or too long for one run)\n");
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  12 18 3.11  25  0 \r\n");
}

TEST_F(ImportTest, StravasLaterAndEarlierShapesAreRead) {
  // Today's export: U+202F before AM and PM; a race with its stops in its
  // elapsed time; a date with a zero-width space, shown escaped.
  const std::string current =
      "Activity ID,Activity Date,Activity Name,Activity Type,Elapsed Time,Distance,Elapsed Time,"
      "Moving Time,Distance,Workout Type\n"
      "1,\"Mar 2, 2019, 8:15:00\u202FAM\",Easy,Run,1900,5.00,1900.0,1860.0,5000.0,\n"
      "2,\"Mar 9, 2019, 9:00:00\u202FAM\",City 10K,Run,3000,10.00,3000.0,2950.0,10000.0,1\n"
      "3,\"Mar 10, 2019, 9:00:00\u200BAM\",Hidden,Run,1900,5.00,1900.0,1860.0,5000.0,\n";
  // The older layout, names in lower case and the distance in kilometres.
  const std::string older =
      "id,date,name,type,description,elapsed_time,distance,moving_time,commute,gear,filename,"
      "workout_type\n"
      "11,2019-03-16 07:30:00,Long one,Run,,5500,16.09,5400,false,,activities/11.gpx,\n"
      "12,2019-03-17 10:00:00,Cross town,Ride,,3600,20.0,3500,true,,,\n"
      "13,2019-03-23 09:00:00,Parkrun,Run,,1230,5.0,1205,false,,,1\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome =
      importFiles({{"activities.csv", current}, {"old.csv", older}}, options);
  EXPECT_EQ(outcome.messages,
            "activities.csv:4: the Activity Date \"Mar 10, 2019, 9:00:00\\u200BAM\" is not a date "
            "like \"Sep 12, 2018, 3:02:23 PM\"; not imported\n");
  EXPECT_EQ(outcome.report, "19.DAT: 4 added, 0 already there, 1 skipped (1 Ride)\n");
  EXPECT_EQ(bytesOf("19.DAT"),
            "T, 3  2 19 3.11  31  0 \r\n"
            "R, 3  9 19 6.21  50  0 \r\n"
            "T, 3  16 19 10  90  0 \r\n"
            "R, 3  23 19 3.11  20  30 \r\n");
}

TEST_F(ImportTest, TheSummarySaysHowManyTrackPointsWereLeftOut) {
  const std::string gpx =
      "<gpx><trk><trkseg>"
      "<trkpt lat='0' lon='0'><time>2018-09-14T06:00:00Z</time></trkpt>"
      "<trkpt lat='0' lon='1'><time>2018-09-14T06:00:05Z</time></trkpt>"
      "<trkpt lat='north' lon='1.02'><time>2018-09-14T06:10:00Z</time></trkpt>"
      "<trkpt lat='0' lon='1.05'><time>2018-09-14T06:25:00Z</time></trkpt>"
      "</trkseg></trk></gpx>\n";
  ImportOptions options = berlin(directory);
  const ImportOutcome outcome = importFiles({{"morning.gpx", gpx}}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.report,
            "18.DAT: 1 added, 0 already there, 0 skipped\n"
            "morning.gpx: 2 track points left out (at 0,0, unreadable, or out of reach)\n");
  // 5,559.75 m in 24:55, not 3,714 miles.
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  14 18 3.45  24  55 \r\n");
}

// A two-digit year file holds 1969 to 2068: the last moment before and the
// first after each end of that window.
TEST_F(ImportTest, TheYearsOfTwoDigitFilesEndAt1969And2068) {
  const std::string strava =
      "Activity Date,Activity Type,Distance,Moving Time\n"
      "\"Dec 31, 1968, 11:59:59 PM\",Run,5.0,1500\n"
      "\"Jan 1, 1969, 12:00:00 AM\",Run,5.0,1500\n"
      "\"Dec 31, 2068, 11:59:59 PM\",Run,5.0,1500\n"
      "\"Jan 1, 2069, 12:00:00 AM\",Run,5.0,1500\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  const ImportOutcome outcome = importFiles({{"a.csv", strava}}, options);
  EXPECT_EQ(outcome.status, 65);
  EXPECT_EQ(outcome.messages,
            "a.csv:2: an activity of 1968-12-31 is outside the years 1969 to 2068 that two-digit "
            "year files hold; not imported\n"
            "a.csv:5: an activity of 2069-01-01 is outside the years 1969 to 2068 that two-digit "
            "year files hold; not imported\n");
  EXPECT_EQ(bytesOf("69.DAT"), "T, 1  1 69 3.11  25  0 \r\n");
  EXPECT_EQ(bytesOf("68.DAT"), "T, 12  31 68 3.11  25  0 \r\n");
}

TEST_F(ImportTest, AFullDiskLeavesWholeLinesAndTheNextImportAddsTheRest) {
  // A year's new lines go in one write: the disk full at the first year's
  // leaves that file without any of them, and the next year goes on.
  ImportOptions options = berlin(directory);
  write("18.DAT", "T, 9  1 18 3  24  0 \r\n");
  auto calls = std::make_shared<paceward::testing::FaultyCalls>();
  int writes = 0;
  calls->plan = [&writes](paceward::testing::Call call,
                          int) -> std::optional<paceward::testing::Fault> {
    if (call == paceward::testing::Call::Write && ++writes == 1)
      return paceward::testing::Fault{ENOSPC};
    return std::nullopt;
  };
  options.systemCalls = calls;
  const ImportOutcome full = importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(full.status, 74);
  EXPECT_EQ(full.messages,
            "18.DAT: writing failed (error 61: disk full); the 2 new lines are not in it\n");
  EXPECT_EQ(full.report,
            "18.DAT: not written, nothing added\n"
            "19.DAT: 1 added, 0 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  1 18 3  24  0 \r\n");
  EXPECT_EQ(bytesOf("19.DAT"), kStrava19);

  options.systemCalls = nullptr;
  const ImportOutcome again = importFiles({{"activities.csv", kStrava}}, options);
  EXPECT_EQ(again.status, 0) << again.messages;
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  1 18 3  24  0 \r\n" + kStrava18);
  EXPECT_EQ(bytesOf("19.DAT"), kStrava19);
}

// One system call of the import failing, for every call in turn: each year
// file holds what it held or all of its new lines, in whole lines, and the
// import run again without faults leaves every run there once.
TEST_F(ImportTest, EveryFailingCallLeavesAYearAsItWasOrWholeAndASecondImportCompletesIt) {
  using paceward::testing::Call;
  using paceward::testing::Fault;
  using paceward::testing::FaultyCalls;
  const struct {
    const char* name;
    int error;           // 0: a short write
    int nextWriteError;  // after a short write, the write of the rest fails so
    bool cutBackFails;   // the first cut-back after the fault fails too
  } sweeps[] = {
      {"EIO", EIO, 0, false},
      {"EIO, the cut-back failing too", EIO, 0, true},
      {"ENOSPC", ENOSPC, 0, false},
      {"EINTR", EINTR, 0, false},
      {"short write", 0, 0, false},
      {"short write, then ENOSPC, the cut-back failing too", 0, ENOSPC, true},
  };
  const std::string before18 = "T, 9  1 18 3  24  0 \r\n";
  ImportOptions options = berlin(directory);
  const auto start = [&] {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    write("18.DAT", before18);
  };
  start();
  auto counting = std::make_shared<FaultyCalls>();
  options.systemCalls = counting;
  ASSERT_EQ(importFiles({{"activities.csv", kStrava}}, options).status, 0);
  const int calls = counting->calls;
  const std::string whole18 = bytesOf("18.DAT");
  const std::string whole19 = bytesOf("19.DAT");
  ASSERT_EQ(whole18, before18 + kStrava18);
  std::printf("an import into a year file there and a new one: %d calls\n", calls);

  for (const auto& sweep : sweeps) {
    for (int k = 1; k <= calls; ++k) {
      SCOPED_TRACE(std::string(sweep.name) + " at call " + std::to_string(k));
      start();
      auto faulty = std::make_shared<FaultyCalls>();
      faulty->plan = [k, sweep, faulted = false, nextWriteFailed = false, cutFailed = false](
                         Call call, int number) mutable -> std::optional<Fault> {
        const bool shortWrite = sweep.error == 0;
        if (number == k) {
          if (shortWrite && call != Call::Write) return std::nullopt;
          if (sweep.error == EINTR &&
              (call == Call::Fstat || call == Call::Fstatat || call == Call::Unlinkat)) {
            return std::nullopt;
          }
          faulted = true;
          return Fault{sweep.error, shortWrite};
        }
        if (faulted && sweep.nextWriteError != 0 && call == Call::Write && !nextWriteFailed) {
          nextWriteFailed = true;
          return Fault{sweep.nextWriteError};
        }
        if (faulted && sweep.cutBackFails && call == Call::Ftruncate && !cutFailed) {
          cutFailed = true;
          return Fault{EIO};
        }
        return std::nullopt;
      };
      options.systemCalls = faulty;
      const ImportOutcome outcome = importFiles({{"activities.csv", kStrava}}, options);
      EXPECT_TRUE(outcome.status == 0 || outcome.status >= 64) << outcome.status;
      const std::string after18 = bytesOf("18.DAT");
      const std::string after19 = bytesOf("19.DAT");
      EXPECT_TRUE(after18 == before18 || after18 == whole18) << after18;
      // A new year's file is there whole, empty or not at all.
      EXPECT_TRUE(after19.empty() || after19 == whole19) << after19;
      if (outcome.status == 0) {
        EXPECT_EQ(after18, whole18);
        EXPECT_EQ(after19, whole19);
      }

      options.systemCalls = nullptr;
      const ImportOutcome again = importFiles({{"activities.csv", kStrava}}, options);
      EXPECT_EQ(again.status, 0) << again.messages;
      EXPECT_EQ(bytesOf("18.DAT"), whole18);
      EXPECT_EQ(bytesOf("19.DAT"), whole19);
    }
  }
}

// The runs in a damaged file cannot be compared with the export, so the year is left alone as a
// whole, while 19.DAT is written as usual.
TEST_F(ImportTest, AYearFileItCannotReadGetsNothing) {
  // The last line is cut short: the program could not load this file either.
  write("18.DAT", "T, 9  1 18 3  24  0 \r\nT, 9  2 18");
  const ImportOutcome outcome = importFiles({{"activities.csv", kStrava}}, berlin(directory));
  EXPECT_EQ(outcome.status, 65);
  EXPECT_EQ(outcome.messages,
            "18.DAT:2: cannot be read (error 62: the file ends inside a line); nothing imported "
            "into it\n");
  // No counts are given for a year that was not read, not even for its skipped ride.
  EXPECT_EQ(outcome.report,
            "18.DAT: not read, nothing added\n19.DAT: 1 added, 0 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"), "T, 9  1 18 3  24  0 \r\nT, 9  2 18");
}

TEST_F(ImportTest, SingleActivityFilesAreKnownByTheirContent) {
  const std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<trk><name>Morning Run</name><type>running</type><trkseg>"
      "<trkpt lat=\"0\" lon=\"1\"><time>2018-09-14T06:00:00Z</time></trkpt>"
      "<trkpt lat=\"0\" lon=\"1.05\"><time>2018-09-14T06:25:00Z</time></trkpt>"
      "</trkseg></trk></gpx>\n";
  const std::string tcx =
      "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">"
      "<Id>2018-09-15T07:00:00Z</Id>"
      "<Lap StartTime=\"2018-09-15T07:00:00Z\"><TotalTimeSeconds>1800.4</TotalTimeSeconds>"
      "<DistanceMeters>5000</DistanceMeters></Lap>"
      "<Lap StartTime=\"2018-09-15T07:30:00Z\"><TotalTimeSeconds>1799.8</TotalTimeSeconds>"
      "<DistanceMeters>5000</DistanceMeters></Lap>"
      "</Activity></Activities></TrainingCenterDatabase>\n";
  // 2018-09-16 15:02:23 UTC, 5 miles, a timer time of 40:30.4.
  constexpr std::uint64_t kStart = 1536764543 + 4 * 86400 - kFitEpochSince1970;
  const std::string fit = testing::FitFile()
                              .define(0, 18, testing::kSessionFields)
                              .data(0, {kStart + 2450, kStart, 1, 0, 2450000, 2430400, 804672})
                              .bytes();
  ImportOptions options = berlin(directory);
  // Named against their kinds: the content decides.
  const ImportOutcome outcome =
      importFiles({{"a.tcx", gpx}, {"b.fit", tcx}, {"c.gpx", fit}}, options);
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.report, "18.DAT: 3 added, 0 already there, 0 skipped\n");
  EXPECT_EQ(bytesOf("18.DAT"),
            "T, 9  14 18 3.45  25  0 \r\n"
            "T, 9  15 18 6.21  60  0 \r\n"
            "T, 9  16 18 5  40  30 \r\n");
}

// These rules are checked directly, without files, because the imports above touch only a few of
// the spellings.
TEST(ImportRules, RunSportsAndYearFileNames) {
  // Case must not matter, nor whether the words are joined, spaced or linked by an underscore.
  // "Treadmill" alone counts as a run too.
  for (const char* sport :
       {"Run", "Trail Run", "VirtualRun", "Virtual Run", "running", "treadmill_running",
        "Treadmill Running", "Track Running", "Running", "trail_running", "Treadmill"}) {
    EXPECT_TRUE(isRunSport(sport)) << sport;
  }
  // "Brunch" has the letters "run" inside it, so a plain substring search would not do.
  for (const char* sport :
       {"Ride", "Walk", "Hike", "Swim", "Pool Swim", "cycling", "Rowing", "Brunch", ""}) {
    EXPECT_FALSE(isRunSport(sport)) << sport;
  }
  // The name is the year's last two digits, with the zero kept: 2005 gives 05.
  EXPECT_EQ(yearFileName(1987), "87.DAT");
  EXPECT_EQ(yearFileName(2005), "05.DAT");
  // Two digits turn at 69: 69 to 99 belong to the 1900s and 00 to 68 to the 2000s. Four digits are
  // taken as they stand, and the extension may be in either case.
  EXPECT_EQ(yearOfFileName("69.DAT"), 1969);
  EXPECT_EQ(yearOfFileName("68.dat"), 2068);
  EXPECT_EQ(yearOfFileName("7.DAT"), 2007);
  EXPECT_EQ(yearOfFileName("1988.DAT"), 1988);
  // No year at all, rather than a guess, when the name is not a number or the extension is not
  // DAT.
  EXPECT_EQ(yearOfFileName("RUNS.DAT"), std::nullopt);
  EXPECT_EQ(yearOfFileName("87.TXT"), std::nullopt);
}

}  // namespace
}  // namespace paceward::exchange
