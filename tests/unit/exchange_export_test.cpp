// The export: one CSV row per run, the century by the two-digit-year rule,
// paces as the program computes them, a line it cannot read reported and
// passed over, and the round trip from an import.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <string>

#include "exchange/Export.h"
#include "exchange_OutcomeCheck.h"
#include "exchange/Import.h"
#include "exchange_ImportFolder.h"

namespace paceward::exchange {
namespace {

using ExportTest = testing::ImportFolder;

// Expected at the head of the CSV even when no run could be exported, as the missing folder below
// shows.
const std::string kHeader = "date,kind,miles,km,time,pace_per_mile,pace_per_km\r\n";

TEST_F(ExportTest, EveryYearFileOfTheFolderInYearOrder) {
  write("87.DAT", "T, 3  15 87 5.2  40  30 \r\nR, 10  4 87 6.2  38  12 \r\n");
  write("05.DAT", "T, 1  2 05 8  59  0 \r\n");
  write("69.DAT", "T, 7  20 69 2  15  59 \r\n");
  write("68.DAT", "X, 2  29 68 .5  4  0 \r\n");
  write("notes.txt", "not a year file\r\n");
  write("RUNS.DAT", "T, 1  1 RU 3  24  0 \r\n");
  EXPECT_EQ(yearFilesIn(directory),
            (std::vector<std::string>{"69.DAT", "87.DAT", "05.DAT", "68.DAT"}));
  const ExportOutcome outcome = exportYearFiles(directory, {});
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.messages, "");
  // 7:47 and 7:22 (the half to the even neighbour) per mile as the month
  // table shows them; 8:00 where 59.5 seconds carry into the minutes.
  EXPECT_EQ(outcome.csv, kHeader +
                             "1969-07-20,training,2,3.22,0:15:59,0:08:00,0:04:58\r\n"
                             "1987-03-15,training,5.2,8.37,0:40:30,0:07:47,0:04:50\r\n"
                             "1987-10-04,race,6.2,9.98,0:38:12,0:06:10,0:03:50\r\n"
                             "2005-01-02,training,8,12.87,0:59:00,0:07:22,0:04:35\r\n"
                             "2068-02-29,X,0.5,0.80,0:04:00,0:08:00,0:04:58\r\n");
}

TEST_F(ExportTest, ALineItCannotReadIsReportedAndTheRestExported) {
  write("87.DAT",
        "T, 3  15 87 5.2  40  30 \r\n"
        "T, 3  16 87\r\n"
        "T, 13  1 87 5  40  0 \r\n"
        "T, 2  30 87 5  40  0 \r\n"
        "T, 4  1 87 0  40  0 \r\n"
        "\r\n"
        "R, 10  4 87 6.2  38  12 \r\n"
        "T, 10  5 87 6.2  38  12 7\r\n"
        "T, 10  6 87 3  24  0 ");
  const ExportOutcome outcome = exportYearFiles(directory, {"87.DAT", "missing.DAT"});
  EXPECT_EQ(outcome.status, 66);
  const std::string file = (directory / "87.DAT").string();
  EXPECT_EQ(outcome.messages,
            file + ":2: cannot be read (fewer than seven fields); not exported\n" + file +
                ":3: cannot be read (month 13 is not a month); not exported\n" + file +
                ":4: cannot be read (day 30 is not a day of that month); not exported\n" + file +
                ":5: cannot be read (a distance or time the views cannot show); not exported\n" +
                file + ":6: cannot be read (fewer than seven fields); not exported\n" + file +
                ":8: cannot be read (more than seven fields); not exported\n" +
                (directory / "missing.DAT").string() +
                ": cannot be opened (No such file or directory); not exported\n");
  EXPECT_EQ(outcome.csv, kHeader +
                             "1987-03-15,training,5.2,8.37,0:40:30,0:07:47,0:04:50\r\n"
                             "1987-10-04,race,6.2,9.98,0:38:12,0:06:10,0:03:50\r\n"
                             "1987-10-06,training,3,4.83,0:24:00,0:08:00,0:04:58\r\n");

  const ExportOutcome unreadableOnly = exportYearFiles(directory, {"87.DAT"});
  EXPECT_EQ(unreadableOnly.status, 65);
  const ExportOutcome noFolder = exportYearFiles(directory / "nowhere", {});
  EXPECT_EQ(noFolder.status, 66);
  EXPECT_EQ(noFolder.csv, kHeader);

  // Lines ended by a bare line feed or a bare carriage return are lines too.
  write("88.DAT", "T, 3  15 88 5.2  40  30 \nT, 3  16 88\rR, 10  4 88 6.2  38  12 \r");
  const ExportOutcome bare = exportYearFiles(directory, {"88.DAT"});
  EXPECT_EQ(bare.messages, (directory / "88.DAT").string() +
                               ":2: cannot be read (fewer than seven fields); not exported\n");
  EXPECT_EQ(bare.csv, kHeader +
                          "1988-03-15,training,5.2,8.37,0:40:30,0:07:47,0:04:50\r\n"
                          "1988-10-04,race,6.2,9.98,0:38:12,0:06:10,0:03:50\r\n");
}

TEST_F(ExportTest, ImportedRunsComeBackAsTheyWentIn) {
  const std::string strava =
      "Activity Date,Activity Name,Activity Type,Distance,Moving Time,Workout Type\n"
      "\"Dec 30, 1999, 7:00:00 AM\",Millennium 10K,Run,10.00,2399.6,1\n"
      "\"Jan 1, 2000, 12:00:01 PM\",First Run,Run,8.05,2430.0,\n"
      "\"Mar 3, 2001, 6:59:59 PM\",Long Run,Trail Run,32.19,10800.4,\n";
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  ASSERT_EQ(importFiles({{"activities.csv", strava}}, options).status, 0);
  const ExportOutcome outcome = exportYearFiles(directory, {});
  EXPECT_EQ(outcome.status, 0) << outcome.messages;
  EXPECT_EQ(outcome.csv, kHeader +
                             "1999-12-30,race,6.21,9.99,0:40:00,0:06:26,0:04:00\r\n"
                             "2000-01-01,training,5,8.05,0:40:30,0:08:06,0:05:02\r\n"
                             "2001-03-03,training,20,32.19,3:00:00,0:09:00,0:05:36\r\n");
}

TEST_F(ExportTest, TheExportImportedIntoAnEmptyFolderGivesTheSameYearFiles) {
  // Races and training runs; a kind run entry let through; miles with more
  // decimals than a hundredth and a marathon of 26.2; runs of over an hour
  // and over ten; the first and last days of the years, the leap day.
  const std::map<std::string, std::string> years = {
      {"87.DAT",
       "T, 1  1 87 3  24  0 \r\nR, 3  15 87 26.2  178  59 \r\nT, 3  16 87 .5  4  1 \r\n"
       "X, 6  30 87 10.125  75  7 \r\nT, 12  31 87 1234.5  1600  0 \r\n"},
      {"00.DAT", "R, 2  29 00 6.21  38  12 \r\nT, 2  29 00 3.33333  30  0 \r\n"},
      {"68.DAT", "T, 12  31 68 100  900  59 \r\n"},
  };
  for (const auto& [name, bytes] : years) write(name, bytes);
  const ExportOutcome exported = exportYearFiles(directory, {});
  ASSERT_EQ(exported.status, 0) << exported.messages;
  for (const auto& [name, bytes] : years) std::filesystem::remove(directory / name);
  const std::filesystem::path csv = directory / "runs.csv";
  std::ofstream(csv, std::ios::binary) << exported.csv;

  ImportOptions options;
  options.directory = directory;
  const ImportOutcome imported = importPaths({csv.string()}, options);
  EXPECT_EQ(imported.status, 0) << imported.messages;
  EXPECT_EQ(imported.messages, "");
  for (const auto& [name, bytes] : years) EXPECT_EQ(bytesOf(name), bytes) << name;
  // The paces are h:mm:ss, so that spreadsheets read them as durations.
  EXPECT_NE(exported.csv.find("1987-03-15,race,26.2,42.16,2:58:59,0:06:50,0:04:15\r\n"),
            std::string::npos)
      << exported.csv;
}

TEST_F(ExportTest, AnOutputFileIsReplacedWholeOrLeftAsItWas) {
  EXPECT_TRUE(testing::endsWith(writeFileAtomically(directory / "runs.csv", "old\r\n"), 0));
  EXPECT_TRUE(testing::endsWith(writeFileAtomically(directory / "runs.csv", "new\r\n"), 0));
  EXPECT_EQ(bytesOf("runs.csv"), "new\r\n");
  const Outcome<void> refused = writeFileAtomically(directory / "no-such-folder" / "runs.csv", "x");
  ASSERT_TRUE(testing::endsWith(refused, 73));
  EXPECT_NE(refused.failure().message.find("no-such-folder"), std::string::npos);
  // Only the file itself is left: no temporary beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
    ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace paceward::exchange
