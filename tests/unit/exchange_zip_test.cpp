// The zip reader and the inflating under it: entries stored and deflated,
// zip64's fields, limits on what is inflated, and archives that are damaged
// or built to harm; and the places by which an export's rows find their files.

#include <gtest/gtest.h>

#include <string>

#include "../ArchiveWriter.h"
#include "exchange/ImportSources.h"
#include "exchange/Inflate.h"
#include "exchange/Zip.h"

namespace paceward::exchange {
namespace {

using paceward::testing::crcOf;
using paceward::testing::gzipped;
using paceward::testing::ZipWriter;

std::string putNumber(std::uint64_t value, int size) {
  std::string out;
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

const std::string kText = [] {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of a long file\n";
  return text;
}();

TEST(Zip, ListsEntriesAndReadsThemStoredOrDeflatedWithinTheirLimit) {
  const std::string archive = ZipWriter()
                                  .add("a/stored.txt", kText, ZipWriter::Stored)
                                  .add("a/deflated.txt", kText)
                                  .add("windows\\name.txt", "x")
                                  .bytes();
  MemorySource source(archive);
  const auto listing = listZip(source);
  ASSERT_TRUE(listing) << listing.failure().message;
  ASSERT_EQ(listing->size(), 3u);
  EXPECT_EQ((*listing)[2].name, "windows/name.txt");
  for (const ZipEntry& entry : {(*listing)[0], (*listing)[1]}) {
    SCOPED_TRACE(entry.name);
    std::string out;
    std::string why;
    EXPECT_EQ(readZipEntry(source, entry, kText.size(), out, why), EntryRead::Whole) << why;
    EXPECT_EQ(out, kText);
    // One byte short of its size: cut, the first bytes in hand.
    EXPECT_EQ(readZipEntry(source, entry, kText.size() - 1, out, why), EntryRead::Cut);
    EXPECT_EQ(out, kText.substr(0, kText.size() - 1));
    EXPECT_EQ(readZipEntry(source, entry, 100, out, why), EntryRead::Cut);
    EXPECT_EQ(out, kText.substr(0, 100));
  }
}

TEST(Zip, ReadsZip64Fields) {
  // One stored entry whose sizes and offset are in zip64's extra field, and
  // zip64's end records before the plain one with its fields at their largest.
  const std::string data = "zip64 entry";
  const std::string name = "big.txt";
  std::string archive = putNumber(0x04034B50, 4) + putNumber(45, 2) + putNumber(0, 2) +
                        putNumber(0, 2) + putNumber(0, 4) + putNumber(crcOf(data), 4) +
                        putNumber(data.size(), 4) + putNumber(data.size(), 4) +
                        putNumber(name.size(), 2) + putNumber(0, 2) + name + data;
  const std::string extra = putNumber(1, 2) + putNumber(24, 2) + putNumber(data.size(), 8) +
                            putNumber(data.size(), 8) + putNumber(0, 8);
  const std::string central =
      putNumber(0x02014B50, 4) + putNumber(45, 2) + putNumber(45, 2) + putNumber(0, 2) +
      putNumber(0, 2) + putNumber(0, 4) + putNumber(crcOf(data), 4) + putNumber(0xFFFFFFFF, 4) +
      putNumber(0xFFFFFFFF, 4) + putNumber(name.size(), 2) + putNumber(extra.size(), 2) +
      putNumber(0, 2) + putNumber(0, 2) + putNumber(0, 2) + putNumber(0, 4) +
      putNumber(0xFFFFFFFF, 4) + name + extra;
  const std::size_t directoryAt = archive.size();
  archive += central;
  const std::size_t zip64At = archive.size();
  archive += putNumber(0x06064B50, 4) + putNumber(44, 8) + putNumber(45, 2) + putNumber(45, 2) +
             putNumber(0, 4) + putNumber(0, 4) + putNumber(1, 8) + putNumber(1, 8) +
             putNumber(central.size(), 8) + putNumber(directoryAt, 8);
  archive += putNumber(0x07064B50, 4) + putNumber(0, 4) + putNumber(zip64At, 8) + putNumber(1, 4);
  archive += putNumber(0x06054B50, 4) + putNumber(0xFFFF, 2) + putNumber(0xFFFF, 2) +
             putNumber(0xFFFF, 2) + putNumber(0xFFFF, 2) + putNumber(0xFFFFFFFF, 4) +
             putNumber(0xFFFFFFFF, 4) + putNumber(0, 2);
  MemorySource source(archive);
  const auto listing = listZip(source);
  ASSERT_TRUE(listing) << listing.failure().message;
  ASSERT_EQ(listing->size(), 1u);
  std::string out;
  std::string why;
  EXPECT_EQ(readZipEntry(source, (*listing)[0], 1000, out, why), EntryRead::Whole) << why;
  EXPECT_EQ(out, data);
}

TEST(Zip, RefusesArchivesWhoseEntriesOverlapOrLieOutside) {
  const std::string one = ZipWriter().add("a.txt", kText).bytes();
  // The directory's record twice, both at the one local header: a zip
  // bomb's trick, each entry's bytes counted again.
  const std::size_t directoryAt = one.find("PK\x01\x02");
  const std::size_t endAt = one.find("PK\x05\x06");
  const std::string record = one.substr(directoryAt, endAt - directoryAt);
  std::string twice = one.substr(0, directoryAt) + record + record + one.substr(endAt);
  twice[twice.size() - 22 + 8] = 2;
  twice[twice.size() - 22 + 10] = 2;
  twice.replace(twice.size() - 22 + 12, 4, putNumber(2 * record.size(), 4));
  // An entry's data running into the directory.
  std::string longer = one;
  longer.replace(directoryAt + 20, 4, putNumber(kText.size() * 2, 4));
  std::string noEnd = one.substr(0, one.size() - 22);
  std::string farDirectory = one;
  farDirectory.replace(farDirectory.size() - 22 + 16, 4, putNumber(0x7FFFFFFF, 4));
  struct Case {
    const char* what;
    std::string archive;
    const char* refusal;
  } cases[] = {
      {"two entries at one place", twice, "its entries overlap or lie outside it (at 0)"},
      {"data past its end", longer, "its entries overlap or lie outside it (at 0)"},
      {"no end record", noEnd, "no end of a zip directory found"},
      {"a directory past the end", farDirectory, "its directory is not where its end record says"},
      {"a few bytes", "PK\x03\x04", "too short for a zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySource source(c.archive);
    const auto listing = listZip(source);
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.failure().status, 65);
    EXPECT_EQ(listing.failure().message.substr(0, std::string(c.refusal).size()), c.refusal);
  }
}

TEST(Zip, ReportsEntriesItCannotRead) {
  std::string archive = ZipWriter().add("a.txt", kText).add("b.txt", kText).bytes();
  const std::size_t second = archive.find("PK\x01\x02", archive.find("PK\x01\x02") + 4);
  archive[second + 10] = 14;  // LZMA
  const std::size_t first = archive.find("PK\x01\x02");
  archive[first + 8] |= 1;  // encrypted
  MemorySource source(archive);
  const auto listing = listZip(source);
  ASSERT_TRUE(listing) << listing.failure().message;
  ASSERT_EQ(listing->size(), 2u);
  std::string out;
  std::string why;
  EXPECT_EQ(readZipEntry(source, (*listing)[0], 1 << 20, out, why), EntryRead::Broken);
  EXPECT_EQ(why, "encrypted");
  EXPECT_EQ(readZipEntry(source, (*listing)[1], 1 << 20, out, why), EntryRead::Broken);
  EXPECT_EQ(why,
            "compressed by method 14, which this import does not read (only stored and deflated "
            "entries)");
}

TEST(Zip, TellsUnsafeEntryNames) {
  struct Case {
    const char* name;
    const char* why;  // empty: taken
  } cases[] = {
      {"activities/1.gpx", ""},
      {"a..b/c...gpx", ""},
      {"../1.gpx", "an entry whose name climbs out with \"..\""},
      {"a/../../1.gpx", "an entry whose name climbs out with \"..\""},
      {"a/..", "an entry whose name climbs out with \"..\""},
      {"/etc/passwd", "an entry named by an absolute path"},
      {"C:/x.gpx", "an entry named by an absolute path"},
      {"", "an entry without a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unsafeEntryName(c.name), c.why);
  }
}

TEST(ImportSources, AFileAnExportNamesIsFoundWhereverItIsAndHoweverItIsWritten) {
  struct Case {
    const char* exportAt;
    const char* named;
    const char* fileAt;
  } cases[] = {
      {"/home/ann/export_1.zip/activities.csv", "activities/1.fit.gz",
       "/home/ann/export_1.zip/activities/1.fit.gz"},
      {"/home/ann/export_1/activities.csv", "activities/1.fit.gz",
       "/home/ann/export_1/activities/1.fit"},
      {"x.zip/export_1/activities.csv", "./activities\\2.gpx", "x.zip/export_1/./activities/2.gpx"},
      {"activities.csv", "activities/3.tcx.gz", "activities/3.tcx.gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileAt);
    EXPECT_EQ(placeBeside(c.exportAt, c.named), placeOf(c.fileAt));
  }
  EXPECT_NE(placeBeside("/a/activities.csv", "activities/1.gpx"), placeOf("/b/activities/1.gpx"));
  EXPECT_EQ(shownName("a\x1b[2J\x7f.gpx"), "a\\x1b[2J\\x7f.gpx");
}

TEST(Inflate, GzipFilesOfOneOrMoreMembersWithinTheirLimit) {
  std::string out;
  EXPECT_EQ(inflateGzip(gzipped(kText), kText.size(), out), Inflated::Whole);
  EXPECT_EQ(out, kText);
  EXPECT_EQ(inflateGzip(gzipped("one ") + gzipped("two"), 100, out), Inflated::Whole);
  EXPECT_EQ(out, "one two");
  EXPECT_EQ(inflateGzip(gzipped(kText), 10, out), Inflated::Cut);
  EXPECT_EQ(out, kText.substr(0, 10));
  const std::string gz = gzipped(kText);
  EXPECT_EQ(inflateGzip(gz.substr(0, gz.size() / 2), kText.size(), out), Inflated::Broken);
  EXPECT_EQ(inflateGzip(gz.substr(0, gz.size() - 1), kText.size(), out), Inflated::Broken);
  EXPECT_EQ(inflateGzip("not gzip", 100, out), Inflated::Broken);
  EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);
}

}  // namespace
}  // namespace paceward::exchange
