// How long the import and the export take, in CPU and on the clock:
//  - a Strava activities.csv of 10,000 activities, 3,300 of them runs over
//    ten years (330 a year, within what a year file holds), imported into an
//    empty folder, each year file's lines in one append and one sync;
//  - the same 10,000 activities with 3,000 runs a year over three years,
//    every year past the 365 a year file holds, so each is refused whole
//    after the reading and the checks;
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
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
    exchange::ImportOptions options;
    options.directory = folder;
    options.timeZone = "UTC";
    exchange::ImportOutcome outcome;
    const Figures figures = measure(
        [&] {
          fs::remove_all(folder);
          fs::create_directories(folder);
        },
        [&] { outcome = exchange::importPaths({file.string()}, options); });
    std::printf(
        "import of 10,000 activities, %d runs a year over %d years: %.0f ms CPU, %.0f ms on the "
        "clock (status %d)\n",
        perYear, years, figures.cpu * 1000, figures.wall * 1000, outcome.status);
    std::fputs(outcome.report.c_str(), stdout);
  }

  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int year = 0; year < 40; ++year) {
    std::string bytes;
    const std::string name = (year < 10 ? "0" : "") + std::to_string(year) + ".DAT";
    for (int run = 0; run < 365; ++run) {
      const RunLine line{run % 20 == 0 ? "R" : "T",
                         static_cast<float>(run / 31 + 1),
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
}
