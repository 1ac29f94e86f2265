// Bulk exports as downloaded, through the import: a Strava zip, the same
// unzipped, and its files named one by one; a Garmin zip of zips; the files
// that are no activities; and archives that are broken or hostile.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/Import.h"
#include "exchange_ExportArchives.h"
#include "exchange_ImportFolder.h"

namespace paceward::exchange {
namespace {

using testing::ImportFolder;
using namespace testing;

ImportOptions inUtc(const std::filesystem::path& directory) {
  ImportOptions options;
  options.directory = directory;
  options.timeZone = "UTC";
  return options;
}

class ArchivesImport : public ImportFolder {
 protected:
  void SetUp() override {
    ImportFolder::SetUp();
    log = directory / "log";
    std::filesystem::create_directories(log);
  }
  void put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((directory / name).parent_path());
    write(name, bytes);
  }
  // The export unzipped under `folder`.
  void unpack(const std::string& folder) const {
    put(folder + "/activities.csv", kStravaCsv);
    for (const auto& [name, bytes] : stravaFiles()) put(folder + "/" + name, bytes);
    for (const auto& [name, bytes] : stravaOthers()) put(folder + "/" + name, bytes);
  }
  std::string logBytes(const std::string& name) const { return bytesOf("log/" + name); }
  // The unzipped export's rows in their year files, each once, as rows.
  void expectTheExportsRowsOnce(const ImportOutcome& outcome) const;
  std::filesystem::path log;
};

const std::string kStravaSummary =
    "18.DAT: 3 added, 0 already there, 1 skipped (1 Ride)\n"
    "19.DAT: 1 added, 0 already there, 0 skipped\n";
const std::string kLeftAside =
    "not activity files: 4 (export_1.zip/bikes.csv, export_1.zip/comments.csv, "
    "export_1.zip/profile.csv, export_1.zip/media/1a2b.jpg)\n";
const std::string kRowFiles =
    "activity files that are rows of an activities.csv: 4 (each imported once, as its row)\n";

void ArchivesImport::expectTheExportsRowsOnce(const ImportOutcome& outcome) const {
  EXPECT_EQ(outcome.status, kExitOk) << outcome.messages;
  EXPECT_EQ(outcome.report.substr(0, kStravaSummary.size()), kStravaSummary);
  EXPECT_NE(outcome.report.find(kRowFiles), std::string::npos) << outcome.report;
  EXPECT_EQ(logBytes("18.DAT"), kStrava18);
  EXPECT_EQ(logBytes("19.DAT"), kStrava19);
}

TEST_F(ArchivesImport, AStravaZipGivesTheLinesOfItsCsvAloneAndItsOtherFilesAreLeftAside) {
  const ImportOutcome alone = importFiles({{"activities.csv", kStravaCsv}}, inUtc(directory));
  ASSERT_EQ(alone.status, kExitOk) << alone.messages;

  const ImportOutcome zipped = importFiles({{"export_1.zip", stravaZip()}}, inUtc(log));
  EXPECT_EQ(zipped.status, kExitOk) << zipped.messages;
  EXPECT_EQ(zipped.messages, "");
  EXPECT_EQ(zipped.report, kStravaSummary + kLeftAside + kRowFiles);
  EXPECT_EQ(logBytes("18.DAT"), kStrava18);
  EXPECT_EQ(logBytes("19.DAT"), kStrava19);
  EXPECT_EQ(logBytes("18.DAT"), bytesOf("18.DAT"));
  EXPECT_EQ(logBytes("19.DAT"), bytesOf("19.DAT"));

  // Again: nothing more, and the files are still not runs of their own.
  const ImportOutcome again = importFiles({{"export_1.zip", stravaZip()}}, inUtc(log));
  EXPECT_EQ(again.status, kExitOk) << again.messages;
  EXPECT_EQ(logBytes("18.DAT"), kStrava18);
  EXPECT_EQ(logBytes("19.DAT"), kStrava19);
}

TEST_F(ArchivesImport, TheStravaExportUnzippedOrItsFilesNamedOneByOneGivesTheSameLines) {
  unpack("export_1");
  struct Case {
    const char* what;
    std::vector<std::string> paths;
  } cases[] = {
      {"the folder", {"export_1"}},
      {"the folder's files, the CSV last",
       {"export_1/activities/1001.gpx", "export_1/activities/1002.tcx.gz",
        "export_1/activities/1003.fit.gz", "export_1/activities/1004.tcx.gz",
        "export_1/activities.csv"}},
      {"the CSV and the folder of its files", {"export_1/activities.csv", "export_1/activities"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(log);
    std::filesystem::create_directories(log);
    std::vector<std::string> paths;
    for (const std::string& path : c.paths) paths.push_back((directory / path).string());
    expectTheExportsRowsOnce(importPaths(paths, inUtc(log)));
  }
}

TEST_F(ArchivesImport,
       TheUnzippedExportNamedFromTheCurrentDirectoryInAnySpellingGivesTheSameLines) {
  unpack("export_1");
  // Each file's place is taken from the current directory: the CSV's rows
  // find their activity files only where the places agree.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  const std::vector<std::vector<std::string>> spellings = {
      {"export_1"},   {"export_1/"},       {"./export_1/."},
      {"export_1//"}, {"log/../export_1"}, {"export_1/activities.csv", "./export_1//activities/"},
  };
  for (const std::vector<std::string>& paths : spellings) {
    SCOPED_TRACE(paths.back());
    std::filesystem::remove_all(log);
    std::filesystem::create_directories(log);
    expectTheExportsRowsOnce(importPaths(paths, inUtc(log)));
  }
  std::filesystem::current_path(saved);
}

TEST_F(ArchivesImport, AFolderWalkReadsLinksToFilesButNeverFollowsALinkToAFolder) {
  const auto run = [](const std::string& day) {
    return gpxRun(day, "12:00:00", "12:40:00", "0.0724");
  };
  put("walk/a.gpx", run("2019-06-01"));
  put("walk/deeper/c.gpx", run("2019-06-03"));
  put("elsewhere/b.gpx", run("2019-06-02"));
  put("elsewhere/d.gpx", run("2019-06-04"));
  namespace fs = std::filesystem;
  fs::create_symlink("../elsewhere/b.gpx", directory / "walk/b.gpx");
  fs::create_directory_symlink("../elsewhere", directory / "walk/elsewhere");
  // Followed, a link to its own folder would take the walk round and round.
  fs::create_directory_symlink(".", directory / "walk/again");
  fs::create_symlink("nowhere.gpx", directory / "walk/gone.gpx");
  const ImportOutcome outcome = importPaths({(directory / "walk").string()}, inUtc(log));
  EXPECT_EQ(outcome.status, kExitOk) << outcome.messages;
  EXPECT_EQ(outcome.messages, "");
  EXPECT_EQ(logBytes("19.DAT"),
            "T, 6  1 19 5  40  0 \r\nT, 6  2 19 5  40  0 \r\nT, 6  3 19 5  40  0 \r\n");
  EXPECT_EQ(outcome.report, "19.DAT: 3 added, 0 already there, 0 skipped\n");
}

TEST_F(ArchivesImport, AnActivityFileNoRowNamesIsARunOfItsOwn) {
  ZipWriter zip;
  zip.add("activities.csv", kStravaCsv);
  for (const auto& [name, bytes] : stravaFiles()) zip.add(name, bytes);
  // Recorded on a watch and never uploaded: in the export's folder, but no row's.
  zip.add("activities/own.gpx.gz", gzipped(gpxRun("2019-06-01", "12:00:00", "12:40:00", "0.0724")));
  const ImportOutcome outcome = importFiles({{"export_2.zip", zip.bytes()}}, inUtc(log));
  EXPECT_EQ(outcome.status, kExitOk) << outcome.messages;
  EXPECT_EQ(logBytes("18.DAT"), kStrava18);
  EXPECT_EQ(logBytes("19.DAT"), kStrava19 + "T, 6  1 19 5  40  0 \r\n");
}

TEST_F(ArchivesImport, AGarminExportIsAZipOfZipsOfFitFiles) {
  const ImportOutcome outcome = importFiles({{"garmin.zip", garminZip()}}, inUtc(log));
  EXPECT_EQ(outcome.status, kExitOk) << outcome.messages;
  EXPECT_EQ(logBytes("20.DAT"), "T, 1  1 20 5  40  0 \r\nT, 1  3 20 3.11  25  0 \r\n");
  EXPECT_EQ(logBytes("21.DAT"), "T, 1  1 21 13.11  105  0 \r\n");
  EXPECT_NE(outcome.report.find("not activity files: 1 (garmin.zip/DI_CONNECT/DI-Connect-User/"
                                "user_profile.json)\n"),
            std::string::npos)
      << outcome.report;
}

TEST_F(ArchivesImport, FilesThatAreNoActivitiesAreCountedNotRefusedUnlessNamedAlone) {
  // Found in a folder or an archive, they are counted, and the import succeeds.
  for (const auto& [name, bytes] : stravaOthers()) put("others/" + name, bytes);
  const ImportOutcome folder = importPaths({(directory / "others").string()}, inUtc(log));
  EXPECT_EQ(folder.status, kExitOk) << folder.messages;
  EXPECT_EQ(folder.messages, "");
  EXPECT_EQ(folder.report, "no activities to import\nnot activity files: 4 (" +
                               (directory / "others/bikes.csv").string() + ", " +
                               (directory / "others/comments.csv").string() + ", " +
                               (directory / "others/profile.csv").string() + ", " +
                               (directory / "others/media/1a2b.jpg").string() + ")\n");

  // Named on its own, such a file is refused as before.
  const ImportOutcome named =
      importPaths({(directory / "others/profile.csv").string()}, inUtc(log));
  EXPECT_EQ(named.status, kExitDataError);
  EXPECT_NE(named.messages.find("profile.csv: not read as a Strava activities.csv"),
            std::string::npos)
      << named.messages;
}

TEST_F(ArchivesImport, BrokenAndHostileArchivesAreReportedAndTheRestGoesIn) {
  const std::string run = gpxRun("2019-06-01", "12:00:00", "12:40:00", "0.0724");
  const std::string runLine = "T, 6  1 19 5  40  0 \r\n";
  auto nested = [&](int levels) {
    std::string bytes = ZipWriter().add("deep.gpx", run).bytes();
    for (int i = 1; i < levels; ++i) bytes = ZipWriter().add("inner.zip", bytes).bytes();
    return bytes;
  };
  std::string badChecksum = ZipWriter().add("bad.gpx", run, ZipWriter::Stored).bytes();
  badChecksum[30 + 7 + 100] ^= 0x01;  // a byte of its data
  struct Case {
    const char* what;
    std::string archive;
    std::string message;  // part of standard error
    bool runIn;           // the good entry beside it still imported
  } cases[] = {
      {"a name climbing out", ZipWriter().add("../up.gpx", run).add("ok.gpx", run).bytes(),
       "x.zip: an entry whose name climbs out with \"..\" (../up.gpx); not imported", true},
      {"an absolute name", ZipWriter().add("/etc/run.gpx", run).add("ok.gpx", run).bytes(),
       "x.zip: an entry named by an absolute path (/etc/run.gpx); not imported", true},
      {"control bytes in a name, shown escaped",
       ZipWriter().add("a\x1b[2J.gpx", "<gpx>").add("ok.gpx", run).bytes(),
       "x.zip/a\\x1b[2J.gpx: ", true},
      {"a damaged checksum", badChecksum,
       "x.zip/bad.gpx: its checksum does not match (the archive is damaged); not imported", false},
      {"archives four deep", nested(4), "", true},
      {"archives five deep", nested(5),
       "x.zip/inner.zip/inner.zip/inner.zip/inner.zip: archives nested more than 4 deep; not "
       "opened",
       false},
      {"a zip cut short", ZipWriter().add("ok.gpx", run).bytes().substr(0, 60),
       "x.zip: no end of a zip directory found (not a zip archive, or one cut short); nothing "
       "imported from it",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(log);
    std::filesystem::create_directories(log);
    const ImportOutcome outcome = importFiles({{"x.zip", c.archive}}, inUtc(log));
    EXPECT_EQ(outcome.status, c.message.empty() ? kExitOk : kExitDataError) << outcome.messages;
    EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
    EXPECT_EQ(logBytes("19.DAT"), c.runIn ? runLine : "");
  }
}

}  // namespace
}  // namespace paceward::exchange
