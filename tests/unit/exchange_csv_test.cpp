// The CSV reader and the field readers the exports go through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/Calendar.h"
#include "exchange/Csv.h"

namespace paceward::exchange {
namespace {

// Holds a copy of one row the reader delivered; the defaulted equality lets EXPECT_EQ compare
// whole vectors of rows.
struct Row {
  std::vector<std::string> fields;
  std::size_t line;
  bool operator==(const Row&) const = default;
};

// Drains the reader first and asks for the unclosed quote afterwards, because an open quote is
// known only once the text has run out.
std::vector<Row> rowsOf(std::string_view text, bool* unclosed = nullptr) {
  CsvReader reader(text);
  std::vector<Row> rows;
  CsvRow row;
  while (reader.next(row)) rows.push_back({row.fields, row.line});
  if (unclosed) *unclosed = reader.unclosedQuote();
  return rows;
}

TEST(CsvReader, QuotesLineEndsAndTheByteOrderMark) {
  const struct {
    const char* what;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"plain rows, CR LF", "a,b\r\nc,d\r\n", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      {"bare LF and no end at the end", "a,b\nc,d", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      {"a byte-order mark before the header",
       "\xEF\xBB\xBF"
       "Date,Time\n",
       {{{"Date", "Time"}, 1}}},
      {"quoted commas and doubled quotes",
       "\"x, y\",\"say \"\"hi\"\"\"\n",
       {{{"x, y", "say \"hi\""}, 1}}},
      {"a line end inside quotes is part of the field, and the lines are counted",
       "\"one\r\ntwo\",3\nnext,4\n",
       {{{"one\r\ntwo", "3"}, 1}, {{"next", "4"}, 3}}},
      {"empty fields, and blank lines carry no row",
       ",,\n\n\r\nx\n",
       {{{"", "", ""}, 1}, {{"x"}, 4}}},
      {"a quote inside an unquoted field is kept", "5\" nails,b\n", {{{"5\" nails", "b"}, 1}}},
      {"a bare CR ends a row", "a\rb\r", {{{"a"}, 1}, {{"b"}, 2}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rowsOf(c.text), c.rows) << c.what;
  }
  bool unclosed = false;
  // With its quote never closed, the last field takes the rest of the text, line end included, and
  // the row is still delivered. The flag is what reveals the missing quote.
  EXPECT_EQ(rowsOf("a,\"open\nstill", &unclosed), (std::vector<Row>{{{"a", "open\nstill"}, 1}}));
  EXPECT_TRUE(unclosed);
}

TEST(CsvReader, WrittenFieldsReadBack) {
  const std::vector<std::string> fields = {"plain", "with, comma", "with \"quotes\"",
                                           "two\r\nlines", ""};
  std::string line;
  // The empty last field leaves the line ending in a comma, which must read back as a fifth field.
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + csvField(fields[i]);
  EXPECT_EQ(line, "plain,\"with, comma\",\"with \"\"quotes\"\"\",\"two\r\nlines\",");
  EXPECT_EQ(rowsOf(line + "\r\n"), (std::vector<Row>{{fields, 1}}));
}

TEST(ExportFields, NumbersTimesAndDates) {
  EXPECT_EQ(parseNumber("10.01"), 10.01);
  EXPECT_EQ(parseNumber(" 1,234.5 "), 1234.5);
  EXPECT_EQ(parseNumber("1,234,567"), 1234567);
  for (const char* bad : {"", "--", "five", "10,5", "1,23", "1.5,000", "1e999", "12abc"}) {
    EXPECT_EQ(parseNumber(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parseDuration("01:02:03"), 3723);
  EXPECT_EQ(parseDuration("45:10"), 2710);
  EXPECT_EQ(parseDuration("00:44:59.6"), 2699.6);
  EXPECT_EQ(parseDuration("2410.0"), 2410);
  for (const char* bad : {"", "--", "1:2:3:4", "1::2", "1.5:00", "-5", "25 min"}) {
    EXPECT_EQ(parseDuration(bad), std::nullopt) << bad;
  }
  const struct {
    const char* text;
    CivilTime time;
  } dates[] = {
      {"Sep 12, 2018, 3:02:23 PM", {2018, 9, 12, 15, 2, 23}},
      {"Jan 1, 2019, 12:00:00 AM", {2019, 1, 1, 0, 0, 0}},
      {"Jul 4, 2020, 12:30:00 PM", {2020, 7, 4, 12, 30, 0}},
      {"12 Sep 2018, 15:02:23", {2018, 9, 12, 15, 2, 23}},
      {"1 Jan 2019, 12:00:00 AM", {2019, 1, 1, 0, 0, 0}},
      {"2025-05-26 17:40:55", {2025, 5, 26, 17, 40, 55}},
      {"2018-09-12T15:02:23.5Z", {2018, 9, 12, 15, 2, 23}},
      // Strava's current exports: a narrow no-break space before PM; other
      // Unicode spaces and tabs as apps and spreadsheets leave them.
      {"Sep 12, 2018, 3:02:23\u202FPM", {2018, 9, 12, 15, 2, 23}},
      {"Sep\u00A012,\u00A02018,\u20093:02:23\u00A0PM", {2018, 9, 12, 15, 2, 23}},
      {"12\u2007Sep 2018,\t15:02:23", {2018, 9, 12, 15, 2, 23}},
      {"\u3000Sep 12, 2018, 3:02:23 PM\u2002", {2018, 9, 12, 15, 2, 23}},
  };
  for (const auto& d : dates) {
    const auto read = parseDateTime(d.text);
    ASSERT_TRUE(read) << d.text;
    EXPECT_EQ(secondsFromCivil(*read), secondsFromCivil(d.time)) << d.text;
  }
  for (const char* bad :
       {"yesterday", "Feb 30, 2018, 1:00:00 PM", "Sep 12, 2018, 13:02:23 PM", "2018-13-01 00:00:00",
        "12.09.2018, 15:02:23", "Sep 12, 2018", "31 Sep 2018, 10:00:00", "12 Sep 2018 15:02:23",
        "Sep 12, 2018, 3:02:23\u200BPM", "Sep 12, 2018, 3:02:23\xE2\x80PM"}) {
    EXPECT_EQ(parseDateTime(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(secondsFromCivil({2018, 9, 12, 15, 2, 23}), 1536764543);
  const CivilTime back = civilFromSeconds(1536764543);
  EXPECT_EQ(secondsFromCivil(back), 1536764543);
  EXPECT_EQ(daysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(daysFromCivil(2000, 3, 1), 11017);
}

TEST(ExportFields, TextsInMessagesShowWhatIsInvisible) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Sep 12, 2018, 3:02:23 PM", "\"Sep 12, 2018, 3:02:23 PM\""},
      {"3:02:23\u200BPM", "\"3:02:23\\u200BPM\""},  // a zero-width space
      {"3:02:23\u00A0PM", "\"3:02:23\\u00A0PM\""},
      {"\xEF\xBB\xBFSep", "\"\\uFEFFSep\""},  // a byte-order mark inside
      {"a\tb\r\n\x1B[2J", "\"a\\u0009b\\u000D\\u000A\\u001B[2J\""},
      {"\u202EMP", "\"\\u202EMP\""},           // right-to-left override
      {"bad \xFF\xC3", "\"bad \\xff\\xc3\""},  // not UTF-8
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"Caf\u00E9 \u6771\u4EAC", "\"Caf\u00E9 \u6771\u4EAC\""},  // shown as they are
  };
  for (const auto& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace paceward::exchange
