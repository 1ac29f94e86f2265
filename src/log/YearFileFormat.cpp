// The year file's line: the bytes written for a run, and reading a record back.

#include "log/YearFileFormat.h"

#include <cfloat>
#include <cmath>

#include "log/TwoDigitYear.h"
#include "numbers/Arithmetic.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberScanner.h"
#include "platform/BasicError.h"

namespace paceward {
namespace {

constexpr int kEndOfFile = -1;
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
// Ctrl+Z: DOS editors end a text file with it.
constexpr int kDosEndOfFile = 26;

std::string plainItem(float value) { return formatNumber(value) + " "; }

void skipBlanks(DosFile& file) {
  while (file.peekByte() == ' ') file.readByte();
}

// Takes a line end at the reading position: a carriage return with the line
// feed after it, or a line feed alone. Files saved by a Unix editor end their
// lines with a bare line feed; reading it as a whole line end keeps those
// lines from running into the next record's kind.
bool takeLineEnd(DosFile& file) {
  const int next = file.peekByte();
  if (next == kCarriageReturn) {
    file.readByte();
    if (file.peekByte() == kLineFeed) file.readByte();
    return true;
  }
  if (next == kLineFeed) {
    file.readByte();
    return true;
  }
  return false;
}

bool isLineEnd(int byte) { return byte == kCarriageReturn || byte == kLineFeed; }

// One more character of a field. A field longer than a PC string can hold is
// no field the program wrote (a file of NUL bytes left by a crash, say): the
// file is corrupt, and reading on would take memory without end.
void addToField(std::string& text, int byte) {
  if (text.size() >= kFieldCapacity) raiseError(kInputPastEnd);
  text += static_cast<char>(byte);
}

// The kind: up to a comma or a line end, or a quoted text to its closing
// quote. The comma or line end that ends it is taken.
std::string readKindField(DosFile& file) {
  std::string text;
  if (file.peekByte() == '"') {
    file.readByte();
    for (int byte; (byte = file.readByte()) != kEndOfFile && byte != '"';) addToField(text, byte);
    skipBlanks(file);
    if (file.peekByte() == ',')
      file.readByte();
    else
      takeLineEnd(file);
    return text;
  }
  for (int byte; (byte = file.peekByte()) != kEndOfFile;) {
    if (byte == ',') {
      file.readByte();
      break;
    }
    // A bare line feed ends the kind like a carriage return, so the line end
    // of a Unix-edited file never becomes the start of the next kind.
    if (isLineEnd(byte)) {
      takeLineEnd(file);
      break;
    }
    addToField(text, file.readByte());
  }
  return text;
}

struct NumericField {
  std::string text;
  bool signForNext = false;  // a "-" was taken that starts the next field
};

// A numeric field: up to a blank, comma or line end, with the separators
// after it taken. For the year field, `splitAtMinus` ends the text at a "-"
// that follows the year's characters and is followed by a digit or point:
// the writer puts a negative distance's sign right after the year
// ("87-5.2"), and this gives the distance back instead of running it into the
// year. Lines with a distance of zero or more never have such a "-" there.
NumericField readNumericField(DosFile& file, bool splitAtMinus) {
  NumericField field;
  for (int byte; (byte = file.peekByte()) != kEndOfFile;) {
    if (byte == ',') {
      file.readByte();
      return field;
    }
    if (isLineEnd(byte)) {
      takeLineEnd(file);
      return field;
    }
    if (byte == ' ') {
      // A DOS end-of-file mark after the last field's blank is no field of
      // the next record: a line end written after it ends this one.
      while (file.peekByte() == ' ' || file.peekByte() == kDosEndOfFile) file.readByte();
      if (file.peekByte() == ',')
        file.readByte();
      else
        takeLineEnd(file);
      return field;
    }
    file.readByte();
    if (splitAtMinus && byte == '-' && !field.text.empty()) {
      const int after = file.peekByte();
      if ((after >= '0' && after <= '9') || after == '.') {
        field.signForNext = true;
        return field;
      }
    }
    addToField(field.text, byte);
  }
  return field;
}

// A numeric field's value as the scanner reads it. Text that is not a number
// reads as what the scanner makes of it (0 when it holds no digit), as the PC
// read it.
double fieldValue(std::string_view text) { return numberFromText(text); }

float realFieldValue(std::string_view text) {
  const double value = fieldValue(text);
  if (!(std::fabs(value) <= FLT_MAX)) raiseError(kOverflow);
  return static_cast<float>(value);
}

void readWholeRecord(DosFile& file, RunRecord& record) {
  RunRecord read;
  std::string numbers[6];
  bool signCarried = false;
  for (int field = 0; field < 7; ++field) {
    if (!signCarried) {
      // A DOS end-of-file mark where the record starts is no part of it:
      // runs appended after such a mark follow it.
      const bool markAllowed = field == 0;
      while (file.peekByte() == ' ' || (markAllowed && file.peekByte() == kDosEndOfFile)) {
        file.readByte();
      }
      if (file.atEnd()) raiseError(kInputPastEnd);
    }
    if (field == 0) {
      read.kind = readKindField(file);
      continue;
    }
    NumericField numeric = readNumericField(file, field == 3);
    numbers[field - 1] = (signCarried ? "-" : "") + numeric.text;
    signCarried = numeric.signForNext;
  }
  read.month = realFieldValue(numbers[0]);
  read.day = toInteger(fieldValue(numbers[1]));
  read.year = realFieldValue(numbers[2]);
  read.miles = realFieldValue(numbers[3]);
  read.minutes = realFieldValue(numbers[4]);
  read.seconds = realFieldValue(numbers[5]);
  // Only a whole record reaches the slot.
  record.kind = std::move(read.kind);
  record.month = read.month;
  record.day = read.day;
  record.year = read.year;
  record.miles = read.miles;
  record.minutes = read.minutes;
  record.seconds = read.seconds;
}

}  // namespace

std::string runLineBytes(const RunLine& run, std::string_view yearFileName) {
  const std::string_view kind = run.kind;
  // A kind typed in quotes may hold a comma; written bare, the comma would end
  // the kind and shift every later field of the run. Quoted, it reads back
  // whole. Every other kind is written exactly as typed.
  const bool needsQuotes =
      kind.find(',') != std::string_view::npos && kind.find('"') == std::string_view::npos;
  std::string line = needsQuotes ? "\"" + std::string(kind) + "\"" : std::string(kind);
  line += ',';
  line += plainItem(run.month);
  line += formatNumber(run.day) + " ";
  line += yearFileName.substr(0, 2);
  line += plainItem(run.miles);
  line += plainItem(run.minutes);
  line += plainItem(run.seconds);
  line += "\r\n";
  return line;
}

void writeRunLine(DosFile& file, const RunLine& run, std::string_view yearFileName) {
  // A last line saved without its line end (by an editor, say) would run
  // into the new one and make both unreadable: appendLine ends it first.
  // One write for the whole line, so a failure never leaves half a line.
  file.appendLine(runLineBytes(run, yearFileName));
}

bool recordFollows(DosFile& file) {
  while (file.peekByte() == kDosEndOfFile) file.readByte();
  return !file.atEnd();
}

void readRunRecord(DosFile& file, RunRecord& record) {
  // A read that fails on the way (the drive not ready) leaves the file where
  // the record began, so that reading it again takes it whole.
  const std::uint64_t recordStart = file.offset();
  try {
    readWholeRecord(file, record);
  } catch (const BasicError&) {
    file.seek(recordStart);
    throw;
  }
}

void derivePace(RunRecord& record) {
  // A run of 0 miles (Enter alone on the miles prompt) has no pace to divide
  // out; it is kept as 0:00 so that the rest of its year still loads.
  if (record.miles == 0) {
    record.pace = 0;
    record.paceMinutes = 0;
    record.paceSeconds = 0;
    return;
  }
  const double time = static_cast<double>(record.seconds) / 60 + record.minutes;
  const double pace = time / record.miles;
  // A pace past the single range (a tiny distance) is an overflow.
  if (!(std::fabs(pace) <= FLT_MAX)) raiseError(kOverflow);
  record.pace = static_cast<float>(pace);
  const double whole = std::floor(static_cast<double>(record.pace));
  record.paceSeconds = static_cast<float>(roundHalfEven((record.pace - whole) * 60));
  record.paceMinutes = static_cast<float>(whole);
  if (record.paceSeconds == 60) {
    record.paceMinutes += 1;
    record.paceSeconds = 0;
  }
}

std::optional<std::string> fourDigitYear(std::string_view yearFileName) {
  constexpr std::string_view kExtension = ".DAT";
  if (!yearFileName.ends_with(kExtension)) return std::nullopt;
  const std::string_view digits = yearFileName.substr(0, yearFileName.size() - kExtension.size());
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  if (digits.size() == 4) return std::string(digits);
  if (digits.size() != 2) return std::nullopt;
  return std::to_string(fullYear((digits[0] - '0') * 10 + (digits[1] - '0')));
}

}  // namespace paceward
