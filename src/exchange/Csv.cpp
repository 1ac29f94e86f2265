// A lenient RFC 4180 reader for the CSV of exports.

#include "exchange/Csv.h"

namespace paceward::exchange {

std::string_view withoutByteOrderMark(std::string_view content) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (content.substr(0, kMark.size()) == kMark) content.remove_prefix(kMark.size());
  return content;
}

CsvReader::CsvReader(std::string_view content) : text_(withoutByteOrderMark(content)) {}

bool CsvReader::next(CsvRow& row) {
  row.fields.clear();
  // Blank lines between rows carry no row.
  while (position_ < text_.size() && (text_[position_] == '\r' || text_[position_] == '\n')) {
    if (text_[position_] == '\n') ++line_;
    ++position_;
  }
  if (position_ >= text_.size()) return false;
  row.line = line_;
  std::string field;
  bool quoted = false;  // inside a quoted part
  while (position_ < text_.size()) {
    const char c = text_[position_++];
    if (quoted) {
      if (c == '"') {
        if (position_ < text_.size() && text_[position_] == '"') {
          field += '"';
          ++position_;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' || c == '\n') {
      // A CR LF, a bare LF or a bare CR ends the row.
      if (c == '\r' && position_ < text_.size() && text_[position_] == '\n') ++position_;
      ++line_;
      row.fields.push_back(std::move(field));
      return true;
    } else {
      // A quote inside an unquoted field, or text after a closing quote, is
      // taken as it stands: exports are not always strict.
      field += c;
    }
  }
  if (quoted) unclosedQuote_ = true;
  row.fields.push_back(std::move(field));
  return true;
}

std::string csvField(std::string_view text) {
  // A field starting with a byte-order mark is quoted too: first in a file,
  // a reader would take the mark away.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos &&
      withoutByteOrderMark(text) == text) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace paceward::exchange
