// The year file's line format: runs written and read back, and the records that fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "FaultyCalls.h"
#include "log/YearFileFormat.h"
#include "platform/BasicError.h"

namespace paceward {
namespace {

using testing::errorCodeOf;

std::string bytesOf(const char* text) { return text; }

// Each number is written with a place for its sign in front, blank unless negative, and a blank
// behind, which is why two blanks stand between neighbours. The year is not written as a number:
// it is the first two characters of the file name, so 1988.DAT gives 19 and 7.DAT gives "7." with
// the dot. A negative distance puts its minus directly after the year, as in 87-5.2.
TEST(RunLineBytes, MatchesTheWrittenLayoutByteForByte) {
  const struct {
    const char* kind;
    float month;
    std::int16_t day;
    const char* fileName;
    float miles, minutes, seconds;
    const char* line;
  } cases[] = {
      {"T", 3, 15, "87.DAT", 5.2f, 40, 30, "T, 3  15 87 5.2  40  30 \r\n"},
      {"R", 10, 4, "87.DAT", 6.2f, 38, 12, "R, 10  4 87 6.2  38  12 \r\n"},
      {"", 3, 15, "87.DAT", 5.2f, 40, 30, ", 3  15 87 5.2  40  30 \r\n"},
      {"T", 1, 2, "1988.DAT", 3, 25, 0, "T, 1  2 19 3  25  0 \r\n"},
      {"T", 1, 2, "7.DAT", 3, 25, 0, "T, 1  2 7. 3  25  0 \r\n"},
      {"T", 1, 2, "7", 3, 25, 0, "T, 1  2 7 3  25  0 \r\n"},
      {"T", 12, 31, "87.DAT", 0.5f, 4, 5.5f, "T, 12  31 87 .5  4  5.5 \r\n"},
      {"T", 3, 15, "87.DAT", -5.2f, 40, 30, "T, 3  15 87-5.2  40  30 \r\n"},
      // A comma typed inside quotes is written quoted, so it cannot end the kind.
      {"a,b", 3, 15, "87.DAT", 5.2f, 40, 30, "\"a,b\", 3  15 87 5.2  40  30 \r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runLineBytes({c.kind, c.month, c.day, c.miles, c.minutes, c.seconds}, c.fileName),
              bytesOf(c.line))
        << c.line;
  }
  // The pieces are 2 bytes for "T,", then 3, 4, 2, 5, 4 and 4 for the fields, and 2 for the line
  // end.
  EXPECT_EQ(runLineBytes({"T", 3, 15, 5.2f, 40, 30}, "87.DAT").size(), 26u);
}

// Gives each test its own empty directory on the real disk, with a FileSystem rooted in it. Tests
// lay down raw bytes with writeFile, or write through the code under test, and read them back
// through readAll.
class YearFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string, and
    // it holds the real path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "pw_log_XXXXXX").string();
    // A fatal failure in SetUp keeps googletest from running the test body, so no test runs
    // without its directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    files_ = std::make_unique<FileSystem>(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Replaces the whole file. Binary mode keeps line ends and control characters exactly as given,
  // and the stream is closed on return, so a reader opened next sees all the bytes.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(directory_ / name, std::ios::binary);
    out << bytes;
  }
  std::string fileBytes(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Reads records until the reader fails; returns them and the code it failed with.
  std::vector<RunRecord> readAll(const std::string& bytes, int& failure) {
    // The bytes always go into 87.DAT, replacing what a test put there before. The year in a
    // record still comes from its line, not from this name.
    writeFile("87.DAT", bytes);
    auto file = files_->open("87.DAT", OpenMode::Input);
    std::vector<RunRecord> records;
    // Stays 0 when the records end cleanly; otherwise it takes the code of the error that stopped
    // the reading.
    failure = 0;
    // The limit turns a reader that stands still into a test failure instead of an endless loop.
    // It also means that the bytes passed in must hold fewer than 1000 records.
    for (int guard = 0; guard < 1000; ++guard) {
      // This is the only clean way out: recordFollows says that no further record starts. Once it
      // has said yes, a file that ends too early is an error from readRunRecord.
      if (!recordFollows(*file)) return records;
      RunRecord record;
      try {
        readRunRecord(*file, record);
      } catch (const BasicError& error) {
        failure = error.code;
        // The records completed before the failure are still returned, so tests can check that
        // damage further on does not cost the earlier runs.
        return records;
      }
      records.push_back(record);
    }
    ADD_FAILURE() << "reader does not advance";
    return records;
  }

  std::filesystem::path directory_;
  std::unique_ptr<FileSystem> files_;
};

// Compares the floats exactly, so expected values must be written as the nearest single value. The
// pace fields are not looked at.
void expectFields(const RunRecord& record, const char* kind, float month, int day, float year,
                  float miles, float minutes, float seconds) {
  EXPECT_EQ(record.kind, kind);
  EXPECT_EQ(record.month, month);
  EXPECT_EQ(record.day, day);
  EXPECT_EQ(record.year, year);
  EXPECT_EQ(record.miles, miles);
  EXPECT_EQ(record.minutes, minutes);
  EXPECT_EQ(record.seconds, seconds);
}

TEST_F(YearFileTest, WrittenRunsReadBackWithTheSameFields) {
  {
    // The inner block ends the life of the file handle before the bytes on disk are compared.
    auto file = files_->open("87.DAT", OpenMode::Append);
    writeRunLine(*file, {"T", 3, 15, 5.2f, 40, 30}, "87.DAT");
    writeRunLine(*file, {"R", 10, 4, 6.2f, 38, 12}, "87.DAT");
    writeRunLine(*file, {"", 12, 31, 0.1f, 0, 59.5f}, "87.DAT");
    // Chosen to need more than seven digits or an exponent: one third becomes .3333333, 12345678
    // becomes 1.234568E+07 and so reads back as 12345680.
    writeRunLine(*file, {"T", 1, 1, 1.0f / 3.0f, 12345678, 0.00000012f}, "87.DAT");
    writeRunLine(*file, {"easy, long", 1, 2, 10, 80, 0}, "87.DAT");
  }
  EXPECT_EQ(fileBytes("87.DAT"),
            "T, 3  15 87 5.2  40  30 \r\nR, 10  4 87 6.2  38  12 \r\n"
            ", 12  31 87 .1  0  59.5 \r\nT, 1  1 87 .3333333  1.234568E+07  1.2E-07 \r\n"
            "\"easy, long\", 1  2 87 10  80  0 \r\n");
  int failure = 0;
  // The bytes are fetched into a string before readAll starts, so it can replace the same file
  // with them.
  const auto records = readAll(fileBytes("87.DAT"), failure);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(records.size(), 5u);
  expectFields(records[0], "T", 3, 15, 87, 5.2f, 40, 30);
  expectFields(records[1], "R", 10, 4, 87, 6.2f, 38, 12);
  expectFields(records[2], "", 12, 31, 87, 0.1f, 0, 59.5f);
  // Seven digits are what the line keeps.
  expectFields(records[3], "T", 1, 1, 87, 0.3333333f, 12345680, 0.00000012f);
  expectFields(records[4], "easy, long", 1, 2, 87, 10, 80, 0);
}

TEST_F(YearFileTest, YearFieldsFromOddFileNamesReadBack) {
  int failure = 0;
  // The year reads back as what the line holds, not as the year the name meant: 19 for 1988.DAT,
  // and 7 for 7.DAT, where the field is "7." with its dot.
  const auto records = readAll(runLineBytes({"T", 1, 2, 3, 25, 0}, "1988.DAT") +
                                   runLineBytes({"T", 1, 2, 3, 25, 0}, "7.DAT"),
                               failure);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(records.size(), 2u);
  expectFields(records[0], "T", 1, 2, 19, 3, 25, 0);
  expectFields(records[1], "T", 1, 2, 7, 3, 25, 0);
}

TEST_F(YearFileTest, ANegativeDistanceAfterTheYearIsGivenBack) {
  int failure = 0;
  // No blank parts the year from a negative distance, so the minus sign has to end the year.
  // "87-5.2" gives 87 and -5.2, and "7.-.5" gives 7 and -.5. A name like 8-.DAT brings a minus of
  // its own: "8- 2" gives 8 and 2, and "8--2" gives 8 and -2.
  const auto records = readAll(runLineBytes({"T", 3, 15, -5.2f, 40, 30}, "87.DAT") +
                                   runLineBytes({"T", 3, 16, -0.5f, 4, 0}, "7.DAT") +
                                   runLineBytes({"R", 3, 17, 2, 16, 0}, "8-.DAT") +
                                   runLineBytes({"R", 3, 18, -2, 16, 0}, "8-.DAT"),
                               failure);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(records.size(), 4u);
  expectFields(records[0], "T", 3, 15, 87, -5.2f, 40, 30);
  expectFields(records[1], "T", 3, 16, 7, -0.5f, 4, 0);
  expectFields(records[2], "R", 3, 17, 8, 2, 16, 0);
  expectFields(records[3], "R", 3, 18, 8, -2, 16, 0);
}

TEST_F(YearFileTest, SplitsFieldsAtBlanksCommasAndLineEnds) {
  int failure = 0;
  // Blanks before a kind are dropped, but those between it and its comma belong to it, so the
  // second record has the kind "T " with a blank. A comma inside quotes does not end the kind.
  const auto records = readAll(
      // Commas instead of blanks, extra blanks, and a quoted kind.
      "R,10,4,87,6.2,38,12\r\n"
      "  T ,   3    15   87   5.2   40   30   \r\n"
      "\"A, B\",1 2 87 3 20 0\r\n"
      "T,1 2 87 3 20 0,\r\n",
      failure);
  ASSERT_EQ(records.size(), 4u);
  expectFields(records[0], "R", 10, 4, 87, 6.2f, 38, 12);
  expectFields(records[1], "T ", 3, 15, 87, 5.2f, 40, 30);
  expectFields(records[2], "A, B", 1, 2, 87, 3, 20, 0);
  // After the comma that ended the seconds, the line end starts an empty kind,
  // and its month meets the end of the file.
  expectFields(records[3], "T", 1, 2, 87, 3, 20, 0);
  EXPECT_EQ(failure, 62);
}

TEST_F(YearFileTest, AFileEndingInsideARecordFailsAfterTheCompleteRuns) {
  const std::string two = runLineBytes({"T", 3, 15, 5.2f, 40, 30}, "87.DAT") +
                          runLineBytes({"R", 10, 4, 6.2f, 38, 12}, "87.DAT");
  // Each tail starts a record that the file does not finish: one cut off after the year, an empty
  // line, blanks alone and a kind without its comma. The code is 62 for each of them, and the two
  // whole runs survive.
  for (const std::string& tail :
       {std::string("T, 3  15 87"), std::string("\r\n"), std::string("  "), std::string("T")}) {
    int failure = 0;
    const auto records = readAll(two + tail, failure);
    EXPECT_EQ(records.size(), 2u) << tail;
    EXPECT_EQ(failure, 62) << tail;
  }
}

// A field holds what a PC string holds: 255 characters read, one more is a
// corrupt file, after the whole runs before it (a file of NUL bytes, left by
// a crash, is one endless kind).
TEST_F(YearFileTest, AFieldLongerThanAPcStringIsACorruptFile) {
  const std::string before = runLineBytes({"T", 3, 15, 5.2f, 40, 30}, "87.DAT");
  // Builds a field of exactly kFieldCapacity characters, the longest that must still be read.
  const auto longest = [](char c) { return std::string(kFieldCapacity, c); };
  // Each pair differs by a single character. The quotes around a kind do not count toward its
  // length, and the commas in it are there to show that quoted text is measured as a whole.
  // Leading zeros make the number fields long without changing their value.
  const struct {
    const char* what;
    std::string fits;     // a record whose long field has the capacity's length
    std::string tooLong;  // the same with one character more
  } cases[] = {
      {"kind", longest('K') + ",1 2 87 3 20 0\r\n", longest('K') + "K,1 2 87 3 20 0\r\n"},
      {"quoted kind", "\"" + longest(',') + "\",1 2 87 3 20 0\r\n",
       "\"" + longest(',') + ",\",1 2 87 3 20 0\r\n"},
      {"month", "T," + longest('0') + " 2 87 3 20 0\r\n",
       "T," + longest('0') + "0 2 87 3 20 0\r\n"},
      {"seconds at the end of the file", "T,1 2 87 3 20 " + longest('0'),
       "T,1 2 87 3 20 0" + longest('0')},
      {"NUL bytes", "", std::string(100000, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int failure = 0;
    // The NUL bytes have no fitting counterpart, so that row tests only the failing side.
    if (!c.fits.empty()) {
      EXPECT_EQ(readAll(before + c.fits, failure).size(), 2u);
      EXPECT_EQ(failure, 0);
    }
    EXPECT_EQ(readAll(before + c.tooLong, failure).size(), 1u);
    EXPECT_EQ(failure, 62);
  }
  // The longest kind line input takes, with a comma in it, is written
  // quoted and reads back whole.
  const std::string typed = std::string(kFieldCapacity - 1, 'k') + ",";
  int failure = 0;
  const auto records = readAll(runLineBytes({typed, 1, 2, 3, 20, 0}, "87.DAT"), failure);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, typed);
}

TEST_F(YearFileTest, AFailedRecordLeavesTheSlotAsItWas) {
  // The kind and the month are complete in this file and only the day is cut off by its end.
  // Still, neither of the two may reach the record when the call throws.
  writeFile("87.DAT", "T, 3  15");
  auto file = files_->open("87.DAT", OpenMode::Input);
  RunRecord record;
  record.kind = "old";
  record.month = 9;
  EXPECT_THROW(readRunRecord(*file, record), BasicError);
  EXPECT_EQ(record.kind, "old");
  EXPECT_EQ(record.month, 9);
}

TEST_F(YearFileTest, ALastLineWithoutLineEndReadsWhole) {
  // The end of the file ends the seconds just as a blank does, so both forms give a whole record.
  for (const char* last : {"T, 3  15 87 5.2  40  30 ", "T, 3  15 87 5.2  40  30"}) {
    int failure = 0;
    const auto records =
        readAll(runLineBytes({"R", 10, 4, 6.2f, 38, 12}, "87.DAT") + last, failure);
    EXPECT_EQ(failure, 0) << last;
    ASSERT_EQ(records.size(), 2u) << last;
    expectFields(records[1], "T", 3, 15, 87, 5.2f, 40, 30);
  }
}

// Appending after such a last line ends it first: both runs read back, and
// the file is otherwise only added to.
TEST_F(YearFileTest, ARunWrittenAfterALastLineWithoutLineEndStandsOnItsOwnLine) {
  const std::string line = runLineBytes({"R", 10, 4, 6.2f, 38, 12}, "87.DAT");
  // "before" is the file as found, "after" the same bytes with the new run added. A line end is
  // put in only where the last line lacks one; what was there already is kept byte for byte.
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"T, 3  15 87 5.2  40  30", "T, 3  15 87 5.2  40  30\r\n" + line},
      {"T, 3  15 87 5.2  40  30 ", "T, 3  15 87 5.2  40  30 \r\n" + line},
      {"T, 3  15 87 5.2  40  30 \n", "T, 3  15 87 5.2  40  30 \n" + line},
      {"T, 3  15 87 5.2  40  30 \r\n", "T, 3  15 87 5.2  40  30 \r\n" + line},
      // Stray blanks after the last line end are skipped before the next kind.
      {"T, 3  15 87 5.2  40  30 \r\n  ", "T, 3  15 87 5.2  40  30 \r\n  " + line},
      // A DOS end-of-file mark ends no line: the run follows it directly, or
      // after the line end the line before it lacked.
      {"T, 3  15 87 5.2  40  30 \r\n\x1a", "T, 3  15 87 5.2  40  30 \r\n\x1a" + line},
      {"T, 3  15 87 5.2  40  30\x1a", "T, 3  15 87 5.2  40  30\x1a\r\n" + line},
      {"T, 3  15 87 5.2  40  30 \x1a", "T, 3  15 87 5.2  40  30 \x1a\r\n" + line},
      {"T, 3  15 87 5.2  40  30 \x1a\x1a ", "T, 3  15 87 5.2  40  30 \x1a\x1a \r\n" + line},
  };
  for (const auto& c : cases) {
    writeFile("87.DAT", c.before);
    // The handle is a temporary that goes away at the end of this statement, before the bytes are
    // read back.
    writeRunLine(*files_->open("87.DAT", OpenMode::Append), {"R", 10, 4, 6.2f, 38, 12}, "87.DAT");
    EXPECT_EQ(fileBytes("87.DAT"), c.after);
    int failure = 0;
    const auto records = readAll(c.after, failure);
    EXPECT_EQ(failure, 0) << c.before;
    ASSERT_EQ(records.size(), 2u) << c.before;
    expectFields(records[0], "T", 3, 15, 87, 5.2f, 40, 30);
    expectFields(records[1], "R", 10, 4, 87, 6.2f, 38, 12);
  }
}

// Files saved on DOS end in Ctrl+Z; where a record would start it is the
// end-of-file mark and is passed over, also with runs written after it.
TEST_F(YearFileTest, ADosEndOfFileMarkWhereARecordStartsIsPassedOver) {
  const std::string first = "T, 3  15 87 5.2  40  30 \r\n";
  const std::string second = "R, 10  4 87 6.2  38  12 \r\n";
  // A file of nothing but the mark holds no runs and is no error. Several marks in a row, or
  // blanks before one, are passed over in the same way.
  const struct {
    std::string bytes;
    std::size_t runs;
  } cases[] = {
      {first + "\x1a", 1},
      {first + "\x1a\x1a\x1a", 1},
      {"\x1a", 0},
      {first + "\x1a" + second, 2},
      {first + "\x1a" + second + "\x1a", 2},
      {first + "  \x1a" + second, 2},
  };
  for (const auto& c : cases) {
    int failure = 0;
    const auto records = readAll(c.bytes, failure);
    EXPECT_EQ(failure, 0) << ::testing::PrintToString(c.bytes);
    ASSERT_EQ(records.size(), c.runs) << ::testing::PrintToString(c.bytes);
    // The count decides which records exist, so the checks never index past the end.
    if (c.runs > 0) expectFields(records[0], "T", 3, 15, 87, 5.2f, 40, 30);
    if (c.runs > 1) expectFields(records[1], "R", 10, 4, 87, 6.2f, 38, 12);
  }
  // Anywhere else it is a character like any other, as before.
  int failure = 0;
  const auto records = readAll("T\x1a, 3  15 87 5.2  40  30 \r\n", failure);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, "T\x1a");
}

// The drive fails in the middle of a record, again and again; each time the
// record is read again from where it began, so nothing shifts.
TEST_F(YearFileTest, ARecordReadAgainAfterAFailedReadStartsWhereItBegan) {
  std::string bytes;
  // 400 runs make the file long enough to need several reads from the disk. The distance grows by
  // one from run to run, so a lost, doubled or shifted record would show.
  for (int i = 0; i < 400; ++i) {
    bytes += runLineBytes(
        {i % 2 ? "R" : "T", static_cast<float>(i % 12 + 1), static_cast<std::int16_t>(i % 28 + 1),
         3.1f + static_cast<float>(i), static_cast<float>(20 + i % 40), static_cast<float>(i % 60)},
        "87.DAT");
  }
  int failure = 0;
  // Read without faults first, as the measure for the second pass.
  const auto expected = readAll(bytes, failure);
  ASSERT_EQ(expected.size(), 400u);

  auto faulty = std::make_shared<testing::FaultyCalls>();
  int reads = 0;
  // The counter moves only on Pread calls. Odd ones fail with EIO and even ones go through, so
  // trying again after a failure gets one step further.
  faulty->plan = [&reads](testing::Call call, int) -> std::optional<testing::Fault> {
    // Every first attempt at a read fails.
    if (call == testing::Call::Pread && ++reads % 2 == 1) return testing::Fault{EIO};
    return std::nullopt;
  };
  // Set only now, so that writing the file and the first pass run undisturbed, and before the file
  // is opened for the second pass.
  files_->setSystemCalls(faulty);
  auto file = files_->open("87.DAT", OpenMode::Input);
  std::vector<RunRecord> records;
  int retries = 0;
  for (;;) {
    try {
      // Inside the try as well, because looking for the next record may itself have to read from
      // the disk.
      if (!recordFollows(*file)) break;
      // A new record for each attempt, added to the list only after the whole read has succeeded.
      RunRecord record;
      readRunRecord(*file, record);
      records.push_back(record);
    } catch (const BasicError& error) {
      // Only the failed drive may be answered by going round again; another code would mean that
      // the reader had lost its place.
      ASSERT_EQ(error.code, kDiskNotReady);
      // Ends the test if the retries make no progress.
      ASSERT_LT(++retries, 100);
    }
  }
  // One or two failures could all fall at the start of the file; more show that the reading was
  // also interrupted later on.
  EXPECT_GT(retries, 2);
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Compares the records by their written lines, which covers the fields from kind to seconds in
    // one step. The year is left out, since both sides get it from the same file name.
    EXPECT_EQ(runLineBytes({records[i].kind, records[i].month, records[i].day, records[i].miles,
                            records[i].minutes, records[i].seconds},
                           "87.DAT"),
              runLineBytes({expected[i].kind, expected[i].month, expected[i].day, expected[i].miles,
                            expected[i].minutes, expected[i].seconds},
                           "87.DAT"))
        << i;
  }
}

TEST_F(YearFileTest, LinesEndedByLineFeedAloneReadTheSame) {
  // The third line has no blank after its seconds, so there the line end itself has to end the
  // number in both forms.
  const char* crlf = "T, 3  15 87 5.2  40  30 \r\nR, 10  4 87 6.2  38  12 \r\nT,1 2 87 3 20 0\r\n";
  const char* lf = "T, 3  15 87 5.2  40  30 \nR, 10  4 87 6.2  38  12 \nT,1 2 87 3 20 0\n";
  int crlfFailure = 0;
  int lfFailure = 0;
  const auto fromCrLf = readAll(crlf, crlfFailure);
  const auto fromLf = readAll(lf, lfFailure);
  EXPECT_EQ(crlfFailure, 0);
  EXPECT_EQ(lfFailure, 0);
  ASSERT_EQ(fromLf.size(), 3u);
  ASSERT_EQ(fromCrLf.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const RunRecord& a = fromCrLf[i];
    expectFields(fromLf[i], a.kind.c_str(), a.month, a.day, a.year, a.miles, a.minutes, a.seconds);
  }
  // An empty line at the end is a corrupt file either way.
  int failure = 0;
  // The extra line end is taken as the start of a record with an empty kind, and its month then
  // meets the end of the file. The three runs before it are still returned.
  EXPECT_EQ(readAll(std::string(lf) + "\n", failure).size(), 3u);
  EXPECT_EQ(failure, 62);
  EXPECT_EQ(readAll(std::string(crlf) + "\r\n", failure).size(), 3u);
  EXPECT_EQ(failure, 62);
}

TEST_F(YearFileTest, FieldsThatAreNotNumbersReadAsTheScannerReadsThem) {
  int failure = 0;
  // A number is read as far as it makes sense and the rest of the field is dropped: x gives 0,
  // 5.2km gives 5.2, and 4 followed by the letter O gives 4. None of this is an error.
  const auto records = readAll("T,x 15 87 5.2km 4O 30\r\n", failure);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(records.size(), 1u);
  expectFields(records[0], "T", 0, 15, 87, 5.2f, 4, 30);
}

TEST_F(YearFileTest, NumbersOutsideTheirRangeOverflow) {
  int failure = 0;
  // 40000 is above 32767, the most a 16-bit day can hold, and 1E+39 is beyond single precision.
  // Both fail with 6, not with the 62 of a damaged file, and no partial record comes back.
  EXPECT_TRUE(readAll("T, 3  40000 87 5.2  40  30 \r\n", failure).empty());
  EXPECT_EQ(failure, 6);
  EXPECT_TRUE(readAll("T, 3  15 87 1E+39  40  30 \r\n", failure).empty());
  EXPECT_EQ(failure, 6);
}

TEST_F(YearFileTest, AnEmptyFileHoldsNoRuns) {
  int failure = 0;
  EXPECT_TRUE(readAll("", failure).empty());
  EXPECT_EQ(failure, 0);
}

TEST(DerivePace, GivesMinutesAndSecondsPerMile) {
  // For 5.2 miles in 40:30 the pace is 40.5 / 5.2 = 7.788; the whole part gives 7 minutes, and
  // .788 * 60 = 47.3 gives 47 seconds. For 2 miles in 15:59 the fraction comes to 59.5 seconds,
  // which rounds to 60 and becomes 8:00. For -7.5 the floor is -8, and the .5 left over gives 30
  // seconds.
  const struct {
    float miles, minutes, seconds;
    float pace, paceMinutes, paceSeconds;
  } cases[] = {
      {5.2f, 40, 30, 7.7884617f, 7, 47},
      {8, 59, 0, 7.375f, 7, 22},      // the half goes to the even 22
      {4, 30, 30, 7.625f, 7, 38},     // the half goes to the even 38
      {2, 15, 59, 7.9916668f, 8, 0},  // 60 seconds carry into the minutes
      {3, 24, 0, 8, 8, 0},
      {-4, 30, 0, -7.5f, -8, 30},  // floor, not truncation
  };
  for (const auto& c : cases) {
    RunRecord record;
    record.miles = c.miles;
    record.minutes = c.minutes;
    record.seconds = c.seconds;
    derivePace(record);
    EXPECT_EQ(record.pace, c.pace) << c.miles;
    EXPECT_EQ(record.paceMinutes, c.paceMinutes) << c.miles;
    EXPECT_EQ(record.paceSeconds, c.paceSeconds) << c.miles;
  }
}

TEST(DerivePace, RoundsThePaceOnceFromDoublePrecision) {
  RunRecord record;
  record.miles = 3.1f;
  record.minutes = 17;
  record.seconds = 1;
  derivePace(record);
  // 3.1f is widened, not replaced by the double 3.1, because the record holds the single value.
  // Doing the steps in single precision would round several times and could miss the last digit.
  const double exact = (1.0 / 60 + 17) / static_cast<double>(3.1f);
  EXPECT_EQ(record.pace, static_cast<float>(exact));
}

TEST(DerivePace, ZeroMilesGivesThePaceNothing) {
  // Covers a time divided by zero, zero divided by zero and a negative zero. None may leave an
  // infinity or a NaN behind.
  const struct {
    float miles, minutes, seconds;
  } cases[] = {{0, 40, 30}, {0, 0, 30}, {0, 0, 0}, {-0.0f, 40, 30}};
  for (const auto& c : cases) {
    RunRecord record;
    // What an earlier load left in the slot must not show through.
    record.pace = 7.5f;
    record.paceMinutes = 7;
    record.paceSeconds = 30;
    record.miles = c.miles;
    record.minutes = c.minutes;
    record.seconds = c.seconds;
    derivePace(record);
    EXPECT_EQ(record.pace, 0) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(record.paceMinutes, 0) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(record.paceSeconds, 0) << c.minutes << ":" << c.seconds;
  }
  // The distance is tiny but not zero, so the division is carried out. Its result, about 3E+76,
  // does not fit a single and is reported as error 6.
  RunRecord tiny;
  tiny.miles = 1e-38f;
  tiny.minutes = 3e38f;
  EXPECT_EQ(errorCodeOf([&] { derivePace(tiny); }), 6);
}

TEST(FourDigitYear, TwoDigitNamesTakeTheirCenturyAndFourDigitNamesStand) {
  // The century turns at 69: 69 to 99 belong to the 1900s and 00 to 68 to the 2000s. A name gives
  // a year only if exactly two or four digits stand before .DAT; a sign, a blank, a letter or
  // another count of digits gives nullopt.
  const struct {
    const char* name;
    std::optional<std::string> year;
  } cases[] = {
      {"87.DAT", "1987"},           {"69.DAT", "1969"},          {"99.DAT", "1999"},
      {"00.DAT", "2000"},           {"26.DAT", "2026"},          {"68.DAT", "2068"},
      {"1987.DAT", "1987"},         {"2026.DAT", "2026"},        {"7.DAT", std::nullopt},
      {"187.DAT", std::nullopt},    {"19870.DAT", std::nullopt}, {"8a.DAT", std::nullopt},
      {"87.dat.DAT", std::nullopt}, {".DAT", std::nullopt},      {"-7.DAT", std::nullopt},
      {" 87.DAT", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fourDigitYear(c.name), c.year) << c.name;
}

}  // namespace
}  // namespace paceward
