#pragma once
// A CSV reader after RFC 4180, lenient where exports are: quoted fields with
// doubled quotes and line ends inside, CR LF or LF line ends, a UTF-8
// byte-order mark before the header.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace paceward::exchange {

struct CsvRow {
  std::vector<std::string> fields;
  std::size_t line = 0;  // the line the row starts on, from 1
};

class CsvReader {
 public:
  explicit CsvReader(std::string_view content);

  // The next row; false at the end. A row that is a line with nothing on it
  // is passed over. A quoted field still open at the end of the text ends
  // there, and unclosedQuote() tells so.
  bool next(CsvRow& row);
  bool unclosedQuote() const { return unclosedQuote_; }
  // The line the reader has reached, from 1.
  std::size_t line() const { return line_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  bool unclosedQuote_ = false;
};

// The text without a UTF-8 byte-order mark before it.
std::string_view withoutByteOrderMark(std::string_view content);

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote or a
// line end (or starts with a byte-order mark), its quotes doubled.
std::string csvField(std::string_view text);

}  // namespace paceward::exchange
