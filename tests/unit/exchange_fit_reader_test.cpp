// The FIT reader on files written as watches write them, and on broken ones.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "exchange/FitReader.h"
#include "exchange_FitFile.h"

namespace paceward::exchange {
namespace {

using testing::FitFile;
using testing::kSessionFields;

// 2018-09-12 15:02:23 UTC in FIT time.
constexpr std::uint32_t kStart = 1536764543 - kFitEpochSince1970;
// All bits set marks a four-byte field as having no value. It lets a test leave a field out of one
// record while keeping the definition as it is.
constexpr std::uint64_t kNone32 = 0xFFFFFFFF;

// A run as a watch writes it: the file id, track records with a developer
// field, some under compressed timestamps, then the lap and the session.
FitFile oneRun() {
  // The first argument of define() and data() is the local type that ties a data record to its
  // definition; the second of define() is the message number: 0 file id, 20 track record, 19 lap,
  // 18 session.
  FitFile fit;
  fit.define(0, 0, {{0, 1}, {4, 4}}).data(0, {4, kStart});
  // The last list gives the sizes of developer fields. A reader must step over those bytes too, or
  // the records that follow are read from the wrong place.
  fit.define(1, 20, {{253, 4}, {5, 4}}, false, {2, 3}).data(1, {kStart, 0});
  // A compressed header carries just the low five bits of the time, hence the mask with 0x1F.
  fit.define(2, 20, {{5, 4}}, false, {1}).compressed(2, (kStart + 5) & 0x1F, {1500});
  fit.compressed(2, (kStart + 40) & 0x1F, {12000});
  // The lap repeats the session's distance; it must not become an activity of its own.
  fit.define(3, 19, {{253, 4}, {9, 4}}).data(3, {kStart + 2440, 804672});
  // Local type 0 belonged to the file id and is defined again here, so a reader has to use the
  // latest definition. The values are scaled integers: times in milliseconds, the distance in
  // centimetres.
  fit.define(0, 18, kSessionFields)
      .data(0, {kStart + 2450, kStart, 1, 3, 2450000, 2430500, 804672});
  return fit;
}

TEST(FitReader, ReadsTheSessionOfARun) {
  const std::string bytes = oneRun().bytes();
  ASSERT_TRUE(looksLikeFit(bytes));
  const ReadResult result = readFit(bytes, "run.fit");
  ASSERT_FALSE(result.refused) << result.refusal;
  EXPECT_TRUE(result.problems.empty());
  ASSERT_EQ(result.activities.size(), 1u);
  const Activity& run = result.activities[0];
  EXPECT_EQ(run.sport, "running trail");
  EXPECT_EQ(run.start.secondsSince1970, 1536764543);
  EXPECT_TRUE(run.start.isUtc);
  // 804672 / 100; the time below is 2430500 / 1000.
  EXPECT_DOUBLE_EQ(run.distanceMetres, 8046.72);
  EXPECT_DOUBLE_EQ(run.movingSeconds, 2430.5);  // the timer's time, not the elapsed
  EXPECT_EQ(run.where, "run.fit");
}

TEST(FitReader, TheActivitysLocalTimestampGivesTheRunnersWallClock) {
  // The activity message (34): its timestamp (253) and local_timestamp (5).
  constexpr std::int64_t kHour = 3600;
  const struct {
    const char* what;
    std::int64_t localLessUtc;  // what the watch wrote, 0x7FFFFFFF for none
    std::int64_t start;
    bool utc;
  } cases[] = {
      {"nine hours east", 9 * kHour, 1536764543 + 9 * kHour, false},
      {"five and a half hours west", -5 * kHour - 1800, 1536764543 - 5 * kHour - 1800, false},
      {"no local time", 0x7FFFFFFF, 1536764543, true},
      {"no zone's local time", 30 * kHour, 1536764543, true},
  };
  for (const auto& c : cases) {
    FitFile fit = oneRun();
    const std::uint64_t end = kStart + 2450;
    fit.define(4, 34, {{253, 4}, {5, 4}})
        .data(4, {end, c.localLessUtc == 0x7FFFFFFF
                           ? kNone32
                           : static_cast<std::uint64_t>(static_cast<std::int64_t>(end) +
                                                        c.localLessUtc)});
    const ReadResult result = readFit(fit.bytes(), "run.fit");
    ASSERT_EQ(result.activities.size(), 1u) << c.what << result.refusal;
    EXPECT_EQ(result.activities[0].start.secondsSince1970, c.start) << c.what;
    EXPECT_EQ(result.activities[0].start.isUtc, c.utc) << c.what;
  }
}

TEST(FitReader, TakesEveryWayOfWritingTheSameSession) {
  // All three must give the same start, distance and time. The last one changes the order of the
  // fields, shortens field 7 to two bytes and adds a 16-byte field 60, so fields have to be found
  // by number and skipped by size.
  const struct {
    const char* what;
    FitFile fit;
    bool headerChecksum;
  } cases[] = {
      {"a 12-byte header without its checksum", oneRun(), false},
      {"big-endian fields",
       FitFile()
           .define(5, 18, kSessionFields, true)
           .data(5, {kNone32, kStart, 1, 0, 2450000, 2430500, 804672}),
       true},
      {"fields of other sizes and numbers in between",
       FitFile()
           .define(7, 18, {{2, 4}, {0, 1}, {5, 1}, {8, 4}, {7, 2}, {9, 4}, {60, 16}})
           .data(7, {kStart, 8, 1, 2430500, 7, 804672, 0}),
       true},
  };
  for (const auto& c : cases) {
    const ReadResult result = readFit(c.fit.bytes(c.headerChecksum), "run.fit");
    ASSERT_FALSE(result.refused) << c.what << ": " << result.refusal;
    ASSERT_EQ(result.activities.size(), 1u) << c.what;
    EXPECT_EQ(result.activities[0].start.secondsSince1970, 1536764543) << c.what;
    EXPECT_DOUBLE_EQ(result.activities[0].distanceMetres, 8046.72) << c.what;
    EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 2430.5) << c.what;
  }
}

TEST(FitReader, AHeaderChecksumOfZeroMeansNoneWasComputed) {
  std::string bytes = oneRun().bytes();
  // Bytes 12 and 13 of the 14-byte header hold its own checksum.
  bytes[12] = bytes[13] = 0;
  // The file's checksum covers the header too.
  bytes.resize(bytes.size() - 2);
  const std::uint16_t crc = fitCrc(bytes);
  // The checksum is stored low byte first.
  bytes.push_back(static_cast<char>(crc & 0xFF));
  bytes.push_back(static_cast<char>(crc >> 8));
  EXPECT_EQ(readFit(bytes, "run.fit").activities.size(), 1u);
}

TEST(FitReader, WithoutAStartTimeASessionStartsItsElapsedTimeBeforeItsTimestamp) {
  // The session's timestamp comes from a compressed header: the low five bits
  // of the last full timestamp replaced, rolling over past 31.
  const std::uint32_t last = kStart + 2450 - 20;  // low bits 29; the end's are 17
  ASSERT_EQ(last & 0x1F, 29u);
  FitFile fit;
  fit.define(1, 20, {{253, 4}}).data(1, {last});
  // The low bits go from 29 to 17, which is less, so the time has rolled over: 17 + 32 - 29 = 20
  // seconds after the last full timestamp, that is kStart + 2450. Taking off the 2450 seconds
  // elapsed gives kStart.
  fit.define(2, 18, {{5, 1}, {7, 4}, {8, 4}, {9, 4}})
      .compressed(2, (last + 20) & 0x1F, {1, 2450000, 2430500, 804672});
  fit.define(3, 18, {{253, 4}, {2, 4}, {5, 1}, {7, 4}, {8, 4}, {9, 4}});
  fit.data(3, {kNone32, kNone32, 1, 2450000, 2430500, 804672});  // neither: no date
  const ReadResult result = readFit(fit.bytes(), "run.fit");
  ASSERT_EQ(result.activities.size(), 1u);
  EXPECT_EQ(result.activities[0].start.secondsSince1970, 1536764543);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].message, "a session with no start time");
}

TEST(FitReader, ChainedFilesAndSeveralSessionsGiveOneActivityEach) {
  FitFile ride;
  ride.define(0, 18, kSessionFields)
      .data(0, {kNone32, kStart + 86400, 2, 0, 3600000, 3500000, 3000000});
  ride.data(0, {kNone32, kStart + 2 * 86400, 4, 1, 1800000, 1800000, 500000});
  // Joined end to end, each file keeps its own header, checksum and definitions. The run gives one
  // activity and the second file two, in the order they were written.
  const ReadResult result = readFit(oneRun().bytes() + ride.bytes(), "two.fit");
  ASSERT_FALSE(result.refused) << result.refusal;
  ASSERT_EQ(result.activities.size(), 3u);
  EXPECT_EQ(result.activities[0].sport, "running trail");
  // A second sport number of 0 adds no word, so 2, 0 is plain "cycling" where 4, 1 gives two
  // words.
  EXPECT_EQ(result.activities[1].sport, "cycling");
  EXPECT_EQ(result.activities[1].start.secondsSince1970, 1536764543 + 86400);
  EXPECT_EQ(result.activities[2].sport, "fitness_equipment treadmill");
}

TEST(FitReader, ASessionWithoutItsTimerTimeTakesTheElapsedTimeAndOneWithoutADistanceIsSkipped) {
  FitFile fit;
  fit.define(0, 18, kSessionFields);
  fit.data(0, {kNone32, kStart, 1, 0, 2450000, kNone32, 804672});
  fit.data(0, {kNone32, kStart, 1, 0, 2450000, 2430500, kNone32});
  // A start of 1000 is too small to be a date and is treated as missing.
  fit.data(0, {kNone32, 1000, 1, 0, 2450000, 2430500, 804672});  // a time since the device started
  const ReadResult result = readFit(fit.bytes(), "run.fit");
  ASSERT_EQ(result.activities.size(), 1u);
  EXPECT_DOUBLE_EQ(result.activities[0].movingSeconds, 2450);
  // Skipped sessions are listed in file order and do not cause the file to be refused.
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0].message, "a session with no distance");
  EXPECT_EQ(result.problems[1].message, "a session with no start time");
}

TEST(FitReader, ADamagedFileIsRefusedWhole) {
  const std::string good = oneRun().bytes();
  // Changes a single bit of a copy, leaving the good bytes for the other cases.
  auto flipped = [&](std::size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  // The stray byte announces a data record of local type 1, which nothing defined. Its position,
  // 27, counts from the end of the header: the definition before it takes 6 bytes and 3 for each
  // of seven fields.
  const std::string unknownType = FitFile().define(0, 18, kSessionFields).raw("\x01").bytes();
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;
  } cases[] = {
      {"a byte of the data changed", flipped(40),
       "the file's checksum does not match (a damaged file)"},
      {"a byte of the header changed", flipped(2), "the header's checksum does not match"},
      {"cut off", good.substr(0, good.size() - 10),
       "the file ends before its data does (a cut-off file)"},
      {"only a header's start", good.substr(0, 8), "the file ends inside the FIT header"},
      {"a data message before its definition", unknownType,
       "a data message of a type not defined before it at byte 27"},
      {"no session", FitFile().define(0, 0, {{0, 1}}).data(0, {4}).bytes(),
       "a FIT file with no session (not an activity file)"},
      {"a second file that is not one", good + "garbage here", "not a FIT file header"},
  };
  // A changed header byte would upset the file's checksum as well, so the expected message shows
  // the header's is checked first. In the last case even the good first file yields no activity.
  for (const auto& c : cases) {
    const ReadResult result = readFit(c.bytes, "run.fit");
    EXPECT_TRUE(result.refused) << c.what;
    EXPECT_TRUE(result.activities.empty()) << c.what;
    EXPECT_EQ(result.refusal, c.refusal) << c.what;
  }
}

TEST(FitReader, ARecordRunningPastTheDataIsRefusedEvenWithAGoodChecksum) {
  // The data ends three bytes into a session's first field.
  const std::string file =
      FitFile().define(0, 18, kSessionFields).raw(std::string("\0abc", 4)).bytes();
  // The zero byte is the header of a data record of local type 0, again at byte 27. Since bytes()
  // adds a matching checksum, the check on the record's length has to catch this.
  const ReadResult result = readFit(file, "run.fit");
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(result.refusal, "a record at byte 27 runs past the end of the data");
}

TEST(FitReader, KnowsItsFilesByTheirHeader) {
  EXPECT_TRUE(looksLikeFit(oneRun().bytes(false)));
  EXPECT_FALSE(looksLikeFit("<?xml version=\"1.0\"?><gpx/>"));
  // The wrong signature, then a right beginning cut to 11 bytes. The lengths are given because the
  // zero bytes would otherwise end the strings.
  EXPECT_FALSE(looksLikeFit(std::string("\x0E\x20\x4E\x08\0\0\0\0.FTT", 12)));
  EXPECT_FALSE(looksLikeFit(std::string("\x0E\x20\x4E\x08\0\0\0\0.FI", 11)));
}

// Checksums that fitCrc did not make, so a wrong entry in its table cannot
// hide behind the test files of FitFile, which use it too.
TEST(FitReader, AgreesWithChecksumsMadeElsewhere) {
  // A course file GPSBabel 1.8.0 wrote from park-laps.gpx beside it
  // (gpsbabel -i gpx -f park-laps.gpx -o garmin_fit -F park-laps.fit): both
  // checksums pass, and it holds laps but no session.
  std::ifstream in(PACEWARD_SOURCE_DIR "/tests/unit/files/park-laps.fit", std::ios::binary);
  const std::string course{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(course.size(), 320u);
  const ReadResult refused = readFit(course, "park-laps.fit");
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.refusal, "a FIT file with no session (not an activity file)");

  // An activity laid out byte by byte from the protocol: the header (protocol
  // 2.0, profile 21.32), a file id, a session of 2021-04-11 07:30:00 UTC
  // (running, 10,500 m, 3725.5 s elapsed, 3650.25 s on the timer), its
  // checksums computed bit by bit apart from this program.
  const std::string activity(
      "\x0E\x20\x54\x08\x44\x00\x00\x00.FIT\xBC\x12"
      "\x40\x00\x00\x00\x00\x02\x00\x01\x00\x04\x04\x86"
      "\x00\x04\x78\x59\xD5\x3A"
      "\x41\x00\x00\x12\x00\x07\xFD\x04\x86\x02\x04\x86\x05\x01\x00\x06\x01\x00\x07\x04\x86\x08"
      "\x04\x86\x09\x04\x86"
      "\x01\x06\x68\xD5\x3A\x78\x59\xD5\x3A\x01\x00\xBC\xD8\x38\x00\xCA\xB2\x37\x00\x90\x05\x10"
      "\x00"
      "\x4A\x38",
      84);
  const ReadResult read = readFit(activity, "session.fit");
  ASSERT_FALSE(read.refused) << read.refusal;
  ASSERT_EQ(read.activities.size(), 1u);
  EXPECT_EQ(read.activities[0].sport, "running");
  EXPECT_EQ(read.activities[0].start.secondsSince1970, 1618126200);
  EXPECT_DOUBLE_EQ(read.activities[0].distanceMetres, 10500);
  EXPECT_DOUBLE_EQ(read.activities[0].movingSeconds, 3650.25);
}

TEST(FitCrc, IsCrc16WithThePolynomialA001) {
  EXPECT_EQ(fitCrc("123456789"), 0xBB3D);
  EXPECT_EQ(fitCrc(""), 0);
  // The second argument continues an earlier checksum, so a text taken in two pieces gives the
  // same result as in one.
  EXPECT_EQ(fitCrc("56789", fitCrc("1234")), 0xBB3D);
}

// A session without its start time starts at its end less its elapsed
// time, rounded to the second: for an elapsed time near 2^32 ms that sum
// must not wrap (which would put the start at the end).
TEST(FitReader, AnElapsedTimeNearItsLargestGivesTheStartBeforeTheEnd) {
  for (const std::uint64_t elapsed : {std::uint64_t{0xFFFFFE0C}, std::uint64_t{0xFFFFFFFE}}) {
    SCOPED_TRACE(elapsed);
    const std::uint64_t seconds = (elapsed + 500) / 1000;
    FitFile fit;
    fit.define(0, 18, kSessionFields)
        .data(0, {kStart + seconds, kNone32, 1, 0, elapsed, 2430500, 804672});
    const ReadResult result = readFit(fit.bytes(), "run.fit");
    ASSERT_EQ(result.activities.size(), 1u) << result.refusal;
    EXPECT_EQ(result.activities[0].start.secondsSince1970, 1536764543);
  }
}

// A file of sessions that say nothing reports the first few and counts the rest.
TEST(FitReader, ReportsAtMostTwentyProblemsThenHowManyMore) {
  FitFile fit;
  fit.define(0, 18, kSessionFields);
  for (int i = 0; i < 5000; ++i) {
    fit.data(0, {kNone32, kNone32, 1, 0, kNone32, kNone32, kNone32});
  }
  const ReadResult result = readFit(fit.bytes(), "empty.fit");
  EXPECT_EQ(result.problems.size(), kMostProblemsShown);
  EXPECT_EQ(result.problemsLeftOut, 5000 - kMostProblemsShown);
}

}  // namespace
}  // namespace paceward::exchange
