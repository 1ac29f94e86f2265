// How long the import and the export take, in CPU and on the clock:
//  - a Strava activities.csv of 10,000 activities, 3,300 of them runs over
//    ten years (330 a year, within what a year file holds), imported into an
//    empty folder, each year file's lines in one append and one sync;
//  - the same 10,000 activities with 3,000 runs a year over three years,
//    every year past the 365 a year file holds, so each is refused whole
//    after the reading and the checks;
//  - a Strava export as downloaded: a zip of activities.csv and the 1,000
//    activity files its rows name (GPX, gzipped FIT and TCX of an hour's
//    track each), beside a profile and photos; then the same 1,000 files in
//    a zip without the CSV, so that each is inflated and read;
//  - 40 year files of 365 runs exported to one CSV.
// Each figure is the median of five rounds.
//
//   build/exchange_bench [FOLDER] [--export-only]   (default: a fresh folder under /tmp)
//   build/exchange_bench --write-inputs FOLDER
//
// The second form only writes the inputs of bench/import-bench.sh, which
// runs the program itself on them: FOLDER/activities.csv (the first export
// above) and FOLDER/gpx/, 1,000 GPX files of 1 MB, each a run of its own day.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../tests/ArchiveWriter.h"
#include "../tests/unit/exchange_FitFile.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "log/YearFileFormat.h"

namespace fs = std::filesystem;
using namespace paceward;

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Figures {
  double cpu = 0;
  double wall = 0;
};

Figures measure(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> cpu, wall;
  for (int round = 0; round < 5; ++round) {
    prepare();
    const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall0 = seconds(CLOCK_MONOTONIC);
    work();
    cpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0);
    wall.push_back(seconds(CLOCK_MONOTONIC) - wall0);
  }
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  return {cpu[2], wall[2]};
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kOthers[] = {"Ride", "Walk", "Swim", "Hike", "Weight Training", "Yoga"};

// A Strava export with the columns of a real one, `runsPerYear` runs a year
// over `years` years and other activities to make 10,000 in all.
std::string stravaExport(int years, int runsPerYear) {
  std::string csv =
      "Activity ID,Activity Date,Activity Name,Activity Type,Activity Description,Elapsed Time,"
      "Distance,Max Heart Rate,Relative Effort,Commute,Activity Private Note,Activity "
      "Gear,Filename,"
      "Athlete Weight,Bike Weight,Elapsed Time,Moving Time,Distance,Max Speed,Average Speed,"
      "Elevation Gain,Elevation Loss,Elevation Low,Elevation High,Max Grade,Average Grade,"
      "Workout Type\n";
  const int total = 10000;
  const int runs = years * runsPerYear;
  long id = 3000000000;
  for (int i = 0; i < total; ++i) {
    const int year = 2010 + i * years / total;
    const int dayOfYear = (i * years % total) * 360 / total;
    const bool run = static_cast<long>(i) * runs / total != static_cast<long>(i + 1) * runs / total;
    const int month = dayOfYear / 30 + 1;
    const int day = dayOfYear % 28 + 1;
    const int hour = 1 + i % 12;
    const int metres = run ? 4000 + (i * 7919) % 18000 : 10000 + (i * 104729) % 50000;
    const int moving = run ? metres * 3 / 10 + i % 13 : metres / 6;
    char row[600];
    std::snprintf(
        row, sizeof row,
        "%ld,\"%s %d, %d, %d:%02d:%02d %s\",%s %d,%s,\"Felt good, \"\"steady\"\"\",%d,%.2f,"
        "%d,%d,false,,Shoes,activities/%ld.fit.gz,70.0,,%d.0,%d.0,%d.4,5.1,3.2,%d.0,%d.0,"
        "12.0,80.0,9.5,0.1,%s\n",
        id, kMonths[month - 1], day, year, hour, i % 60, (i * 7) % 60, i % 2 ? "PM" : "AM",
        run ? "Run" : "Ride", i, run ? "Run" : kOthers[i % 6], moving + 45, metres / 1000.0,
        150 + i % 30, 30 + i % 90, id, moving + 45, moving, metres, i % 200, i % 190,
        run && i % 40 == 0 ? "1.0" : "");
    csv += row;
    ++id;
  }
  return csv;
}

// A GPX track of about a megabyte: a point a second for 10,000 seconds, at
// about 3 m/s, from the start given.
std::string gpxOfAMegabyte(std::time_t start) {
  std::string gpx =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Long Run</name><type>running</type>"
      "<trkseg>\n";
  for (int i = 0; gpx.size() < 1000000; ++i) {
    const std::time_t at = start + i;
    std::tm utc{};
    gmtime_r(&at, &utc);
    char point[200];
    std::snprintf(point, sizeof point,
                  "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>%04d-%02d-%02dT%02d:%02d:"
                  "%02dZ</time></trkpt>\n",
                  48.1 + i * 0.000027, 11.5, 500.0 + i % 40, utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    gpx += point;
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

int writeInputs(const fs::path& folder) {
  fs::create_directories(folder / "gpx");
  std::ofstream(folder / "activities.csv", std::ios::binary) << stravaExport(10, 330);
  // 300 a year from 2010 on: each year file stays within its 365.
  for (int i = 0; i < 1000; ++i) {
    std::tm day{};
    day.tm_year = 110 + i / 300;
    day.tm_mon = 0;
    day.tm_mday = 1 + i % 300;
    day.tm_hour = 6;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.gpx", i);
    std::ofstream(folder / "gpx" / name, std::ios::binary) << gpxOfAMegabyte(timegm(&day));
  }
  return 0;
}

// An hour's run of 1,000 points, as a GPX, TCX or FIT file would record it.
std::string activityFile(int kind, long start) {
  constexpr int kPoints = 1000;
  char time[32];
  const auto isoTime = [&](long at) {
    const std::time_t t = at;
    std::tm parts{};
    gmtime_r(&t, &parts);
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(time);
  };
  std::string file;
  char point[256];
  if (kind == 0) {
    file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx creator=\"StravaGPX\" version=\"1.1\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n <metadata><time>" +
        isoTime(start) +
        "</time></metadata>\n <trk><name>Morning Run</name><type>9</type><trkseg>\n";
    for (int i = 0; i < kPoints; ++i) {
      std::snprintf(
          point, sizeof point,
          "  <trkpt lat=\"51.%06d\" lon=\"-0.%06d\"><ele>%d.4</ele><time>%s</time></trkpt>\n",
          100000 + i * 90, 200000 + i * 37, 20 + i % 15,
          isoTime(static_cast<long>(static_cast<double>(start) + i * 3.6)).c_str());
      file += point;
    }
    return file + " </trkseg></trk>\n</gpx>\n";
  }
  if (kind == 1) {
    file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase "
        "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\"><Activities>"
        "<Activity Sport=\"Running\"><Id>" +
        isoTime(start) + "</Id><Lap StartTime=\"" + isoTime(start) +
        "\"><TotalTimeSeconds>3600</TotalTimeSeconds><DistanceMeters>10000</DistanceMeters>"
        "<Track>\n";
    for (int i = 0; i < kPoints; ++i) {
      std::snprintf(
          point, sizeof point,
          "<Trackpoint><Time>%s</Time><Position><LatitudeDegrees>51.%06d</LatitudeDegrees>"
          "<LongitudeDegrees>-0.%06d</LongitudeDegrees></Position><DistanceMeters>%d.0"
          "</DistanceMeters></Trackpoint>\n",
          isoTime(static_cast<long>(static_cast<double>(start) + i * 3.6)).c_str(), 100000 + i * 90,
          200000 + i * 37, i * 10);
      file += point;
    }
    return file + "</Track></Lap></Activity></Activities></TrainingCenterDatabase>\n";
  }
  const auto at = static_cast<std::uint32_t>(start - exchange::kFitEpochSince1970);
  exchange::testing::FitFile fit;
  fit.define(1, 20, {{253, 4}, {0, 4}, {1, 4}, {5, 4}});
  for (int i = 0; i < kPoints; ++i) {
    fit.data(
        1,
        {at + static_cast<std::uint32_t>(i * 3.6), static_cast<std::uint64_t>(613566756 + i * 1000),
         static_cast<std::uint64_t>(4294000000u - i * 400), static_cast<std::uint64_t>(i * 1000)});
  }
  fit.define(0, 18, exchange::testing::kSessionFields);
  fit.data(0, {at + 3600, at, 1, 0, 3600000, 3590000, 1000000});
  return fit.bytes();
}

// Strava's export of 1,000 activities, or the activity files alone.
std::string stravaZip(bool withCsv) {
  paceward::testing::ZipWriter zip;
  std::string csv =
      "Activity ID,Activity Date,Activity Name,Activity Type,Elapsed Time,Distance,"
      "Filename,Elapsed Time,Moving Time,Distance,Workout Type\n";
  const char* const suffixes[] = {".gpx", ".tcx.gz", ".fit.gz"};
  for (int i = 0; i < 1000; ++i) {
    const long start =
        1451649600 + static_cast<long>(i) * 94608;  // 2016 to 2018, about a day apart
    const std::string name = "activities/" + std::to_string(7000000 + i) + suffixes[i % 3];
    const std::string file = activityFile(i % 3, start);
    zip.add(
        name, i % 3 == 0 ? file : paceward::testing::gzipped(file),
        i % 3 == 0 ? paceward::testing::ZipWriter::Deflated : paceward::testing::ZipWriter::Stored);
    const std::time_t t = start;
    std::tm parts{};
    gmtime_r(&t, &parts);
    char date[64];
    std::strftime(date, sizeof date, "\"%b %d, %Y, %I:%M:%S %p\"", &parts);
    csv += std::to_string(7000000 + i) + "," + date + ",Morning Run,Run,3650,10.00," + name +
           ",3650.0,3590.0,10000.0,\n";
  }
  if (!withCsv) return zip.bytes();
  zip.add("activities.csv", csv);
  zip.add("profile.csv", "Athlete ID,Email Address\n1,a@example.org\n");
  for (int i = 0; i < 20; ++i) {
    std::string photo = "\xFF\xD8\xFF\xE0";
    for (int k = 0; k < 200000; ++k) photo.push_back(static_cast<char>((k * 2654435761u) >> 24));
    zip.add("media/" + std::to_string(i) + ".jpg", photo, paceward::testing::ZipWriter::Stored);
  }
  return zip.bytes();
}

// One file imported into an empty folder, the folder emptied before each round.
Figures measureImportIntoEmptyFolder(const fs::path& file, const fs::path& folder,
                                     exchange::ImportOutcome& outcome) {
  exchange::ImportOptions options;
  options.directory = folder;
  options.timeZone = "UTC";
  return measure(
      [&] {
        fs::remove_all(folder);
        fs::create_directories(folder);
      },
      [&] { outcome = exchange::importPaths({file.string()}, options); });
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 3 && std::string(argv[1]) == "--write-inputs") return writeInputs(argv[2]);
  const fs::path root =
      argc > 1 ? fs::path(argv[1])
               : fs::temp_directory_path() / ("paceward-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const fs::path folder = root / "years";

  // --export-only leaves the imports out (for a profiler).
  const bool exportOnly = argc > 1 && std::string(argv[argc - 1]) == "--export-only";
  if (exportOnly) --argc;
  for (const auto& [years, perYear] : {std::pair{10, 330}, std::pair{3, 3000}}) {
    if (exportOnly) break;
    const fs::path file = root / "activities.csv";
    std::ofstream(file, std::ios::binary) << stravaExport(years, perYear);
    exchange::ImportOutcome outcome;
    const Figures figures = measureImportIntoEmptyFolder(file, folder, outcome);
    std::printf(
        "import of 10,000 activities, %d runs a year over %d years: %.0f ms CPU, %.0f ms on the "
        "clock (status %d)\n",
        perYear, years, figures.cpu * 1000, figures.wall * 1000, outcome.status);
    std::fputs(outcome.report.c_str(), stdout);
  }

  for (const bool withCsv : {true, false}) {
    if (exportOnly) break;
    const fs::path file = root / "export.zip";
    const std::string zip = stravaZip(withCsv);
    std::ofstream(file, std::ios::binary) << zip;
    exchange::ImportOutcome outcome;
    const Figures figures = measureImportIntoEmptyFolder(file, folder, outcome);
    std::printf(
        "import of a zip of %s1,000 activity files (%zu MB): %.0f ms CPU, %.0f ms on the clock "
        "(status %d)\n",
        withCsv ? "activities.csv, 20 photos and " : "", zip.size() >> 20, figures.cpu * 1000,
        figures.wall * 1000, outcome.status);
    std::fputs(outcome.report.c_str(), stdout);
  }

  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int year = 0; year < 40; ++year) {
    std::string bytes;
    const std::string name = (year < 10 ? "0" : "") + std::to_string(year) + ".DAT";
    for (int run = 0; run < 365; ++run) {
      const int month = run / 31 + 1;
      const RunLine line{run % 20 == 0 ? "R" : "T",
                         static_cast<float>(month),
                         static_cast<std::int16_t>(run % 28 + 1),
                         3.1f + static_cast<float>(run % 50) / 10,
                         static_cast<float>(20 + run % 70),
                         static_cast<float>(run % 60)};
      bytes += runLineBytes(line, name);
    }
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  exchange::ExportOutcome exported;
  const Figures figures = measure([] {}, [&] { exported = exchange::exportYearFiles(folder, {}); });
  std::printf(
      "export of 40 year files of 365 runs (%zu bytes of CSV): %.1f ms CPU, %.1f ms on the clock "
      "(status %d)\n",
      exported.csv.size(), figures.cpu * 1000, figures.wall * 1000, exported.status);
  if (argc <= 1) fs::remove_all(root);
  return 0;
} catch (const std::exception& error) {
  // A full disk or an unwritable folder: said plainly, not by terminate.
  std::fprintf(stderr, "exchange_bench: %s\n", error.what());
  return 1;
}
