// The headless host: a script parsed and played as keys, mouse and clock, snapshots written.

#include "hosts/script/ScriptHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "hosts/common/Complaint.h"
#include "hosts/common/HostedProgram.h"
#include "platform/ExitStatus.h"
#include "platform/Keys.h"
#include "hosts/common/Snapshot.h"
#include "base/ProgramState.h"

namespace paceward {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// Counts from 1 and relies on the function keys having consecutive scan codes: functionKey(3) is
// scan::F1 + 2.
constexpr KeyPress functionKey(int number) {
  return extendedKey(static_cast<std::uint8_t>(scan::F1 + number - 1));
}

// A name must hold no blank, because the arguments of the key command are split at blanks before
// they are looked up here.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", characterKey(13)},
    {"Esc", characterKey(27)},
    {"Backspace", characterKey(8)},
    {"Tab", characterKey(9)},
    {"Space", characterKey(32)},
    {"Up", extendedKey(scan::Up)},
    {"Down", extendedKey(scan::Down)},
    {"Left", extendedKey(scan::Left)},
    {"Right", extendedKey(scan::Right)},
    {"Home", extendedKey(scan::Home)},
    {"End", extendedKey(scan::End)},
    {"PgUp", extendedKey(scan::PageUp)},
    {"PgDn", extendedKey(scan::PageDown)},
    {"Ins", extendedKey(scan::Insert)},
    {"Del", extendedKey(scan::Delete)},
    {"Ctrl+Left", extendedKey(scan::CtrlLeft)},
    {"Ctrl+Right", extendedKey(scan::CtrlRight)},
    {"Ctrl+End", extendedKey(scan::CtrlEnd)},
    {"F1", functionKey(1)},
    {"F2", functionKey(2)},
    {"F3", functionKey(3)},
    {"F4", functionKey(4)},
    {"F5", functionKey(5)},
    {"F6", functionKey(6)},
    {"F7", functionKey(7)},
    {"F8", functionKey(8)},
    {"F9", functionKey(9)},
    {"F10", functionKey(10)},
};

// The match is exact, case included: "Enter" is found, "enter" is not.
std::optional<KeyPress> keyByName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into text and must not outlive it. A run of blanks counts as one separator,
// so " 10  20 " gives two words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    // Blanks at the end of the text leave start at the end too; without this test they would add
    // an empty word.
    if (i > start) result.push_back(text.substr(start, i - start));
  }
  return result;
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The value of a run of digits (none gives 0); callers keep it to 9 digits.
int digitsValue(std::string_view digits) {
  // Nine digits reach at most 999,999,999, which fits a 32-bit int; a tenth could overflow it.
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// A whole number of at most 9 digits, within [low, high].
std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  // The length is checked before the value is computed, so the sum cannot overflow. Leading zeros
  // count towards the nine digits, and a sign is refused because it is no digit.
  if (!allDigits(text) || text.size() > 9) return std::nullopt;
  const int value = digitsValue(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// SECONDS: a decimal number such as 2, 0.5 or .25. The clock counts
// hundredths, so further decimals round to the nearest hundredth.
std::optional<std::int64_t> durationCentiseconds(std::string_view text) {
  const std::size_t point = text.find('.');
  // Without a point, find() gives npos and substr() takes the entire text as the whole part.
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  const auto digitsOrEmpty = [](std::string_view part) { return part.empty() || allDigits(part); };
  // Either side of the point may be missing, so "5." and ".25" pass, but "." alone has no digits
  // and is refused. A second point fails as a non-digit in the fraction.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!digitsOrEmpty(whole) || !digitsOrEmpty(fraction) || whole.size() > 9) return std::nullopt;
  const std::int64_t value = digitsValue(whole);
  std::int64_t hundredths = 0;
  // Missing decimals count as zeros, so ".5" gives 50 hundredths and not 5.
  for (std::size_t i = 0; i < 2; ++i) {
    hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  // The third decimal alone decides the rounding: ".256" gives 26. A carry needs no special case,
  // as ".999" gives 100 hundredths, one full second.
  if (fraction.size() > 2 && fraction[2] >= '5') ++hundredths;
  return value * 100 + hundredths;
}

// HH:MM:SS.CC, every field two digits.
std::optional<std::int64_t> timeOfDay(std::string_view text) {
  // The length is tested first, so the fixed positions that follow all exist. A short form such as
  // 9:30:00.00 is refused here.
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  auto hours = wholeNumber(text.substr(0, 2), 0, 23);
  auto minutes = wholeNumber(text.substr(3, 2), 0, 59);
  auto seconds = wholeNumber(text.substr(6, 2), 0, 59);
  auto hundredths = wholeNumber(text.substr(9, 2), 0, 99);
  if (!hours || !minutes || !seconds || !hundredths) return std::nullopt;
  // 09:30:00.00 gives 34,200 seconds, or 3,420,000 hundredths. The latest time, 23:59:59.99, gives
  // 8,639,999, which still fits the player's 32-bit clock.
  return ((std::int64_t{*hours} * 60 + *minutes) * 60 + *seconds) * 100 + *hundredths;
}

// The name becomes part of a file name. With no dot or slash allowed, a shot cannot point out of
// the snapshot folder.
bool isShotName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// Parses one line from its command on (the line is neither empty nor a
// comment); an error text on failure.
std::string parseLine(std::string_view rest, ScriptLine& parsed) {
  std::size_t commandEnd = 0;
  while (commandEnd < rest.size() && !isBlank(rest[commandEnd])) ++commandEnd;
  const std::string_view command = rest.substr(0, commandEnd);

  // This command is handled before the line is split into words, since blanks are part of its
  // text: a second blank after the command, or one at the end of the line, is typed too.
  if (command == "type") {
    // The text is taken as it stands after the one blank that ends the command.
    if (commandEnd >= rest.size() || rest[commandEnd] != ' ' || commandEnd + 1 >= rest.size()) {
      return "type needs a text after one blank";
    }
    parsed.kind = ScriptLine::Kind::Type;
    for (char c : rest.substr(commandEnd + 1)) {
      // As a signed char, a byte above 127 would be negative and the message would show a negative
      // code. Unsigned, the first byte of a UTF-8 é is reported as 195.
      auto code = static_cast<unsigned char>(c);
      if (code < 32 || code > 126) {
        return "type takes only the characters 32 to 126 (found code " + std::to_string(code) + ")";
      }
      parsed.keys.push_back(characterKey(code));
    }
    return {};
  }

  const std::vector<std::string_view> arguments = words(rest.substr(commandEnd));
  // Returns an empty string when the number of arguments fits, and otherwise the message for the
  // line.
  auto count = [&](std::size_t expected, const char* form) -> std::string {
    if (arguments.size() == expected) return {};
    return std::string(command) + " takes " + form;
  };

  if (command == "key") {
    if (arguments.empty()) return "key needs at least one key name";
    parsed.kind = ScriptLine::Kind::Key;
    // One bad name refuses the line. The keys gathered before it are never played, because
    // parseScript drops the parsed line.
    for (std::string_view name : arguments) {
      auto key = keyByName(name);
      if (!key) return "unknown key name '" + std::string(name) + "'";
      parsed.keys.push_back(*key);
    }
    return {};
  }
  if (command == "mouse") {
    // More than one button state: each reaches the driver in turn, all of
    // them before the program's next read (1 0 is a click between two reads).
    if (arguments.size() < 3) return "mouse takes X Y BUTTONS, and more BUTTONS after it";
    // The limits come from the screen size, but the messages below spell them out as 639 and 199,
    // so the two must be changed together.
    auto x = wholeNumber(arguments[0], 0, kScreenWidth - 1);
    auto y = wholeNumber(arguments[1], 0, kScreenHeight - 1);
    if (!x) return "mouse X must be 0 to 639";
    if (!y) return "mouse Y must be 0 to 199";
    parsed.kind = ScriptLine::Kind::Mouse;
    parsed.x = *x;
    parsed.y = *y;
    // Every argument from the third on is one button state, kept in order: "mouse 10 20 1 0"
    // stores 1, then 0.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
      auto buttons = wholeNumber(arguments[i], 0, 7);
      if (!buttons) return "mouse BUTTONS must be 0 to 7";
      parsed.buttons.push_back(*buttons);
    }
    return {};
  }
  if (command == "wait") {
    if (auto problem = count(1, "SECONDS"); !problem.empty()) return problem;
    auto duration = durationCentiseconds(arguments[0]);
    if (!duration) return "wait SECONDS must be a decimal number such as 2 or 0.25";
    parsed.kind = ScriptLine::Kind::Wait;
    parsed.centiseconds = *duration;
    return {};
  }
  if (command == "clock") {
    if (auto problem = count(1, "HH:MM:SS.CC"); !problem.empty()) return problem;
    auto time = timeOfDay(arguments[0]);
    if (!time) return "clock takes a time of day HH:MM:SS.CC such as 09:30:00.00";
    parsed.kind = ScriptLine::Kind::Clock;
    parsed.centiseconds = *time;
    return {};
  }
  if (command == "shot") {
    if (auto problem = count(1, "NAME"); !problem.empty()) return problem;
    if (!isShotName(arguments[0])) return "shot NAME may hold only letters, digits, - and _";
    parsed.kind = ScriptLine::Kind::Shot;
    parsed.shotName = std::string(arguments[0]);
    return {};
  }
  return "unknown command '" + std::string(command) + "'";
}

enum class ScriptRead { Whole, Unreadable, TooLarge };

// Every byte of a descriptor to its end, up to the size cap. A read that fails
// (a folder, a disk error) is a script that cannot be read, never a shorter
// script; one that goes on past the cap (a device such as /dev/zero, a huge
// file) is refused before it takes the memory.
ScriptRead readAll(int fd, std::string& text) {
  char chunk[65536];
  for (;;) {
    // A read may return fewer bytes than asked for, as from a pipe, so only 0 counts as the end.
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return ScriptRead::Whole;
    if (got < 0) {
      // A signal interrupted the read before any byte arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      return ScriptRead::Unreadable;
    }
    // The test compares with the room left, and since text never grows past the cap the
    // subtraction cannot wrap. A script of exactly the cap's size is accepted.
    if (static_cast<std::size_t>(got) > kScriptSizeCap - text.size()) return ScriptRead::TooLarge;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

ScriptRead readScript(const std::string& path, std::string& text) {
  // Standard input was not opened here, so it is read but left open; a file opened below is closed
  // again.
  if (path == "-") return readAll(STDIN_FILENO, text);
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ScriptRead::Unreadable;
  const ScriptRead read = readAll(fd, text);
  ::close(fd);
  return read;
}

}  // namespace

// Stops at the first faulty line and returns false with lines empty and the line's number in
// error, so a script is never half accepted.
bool parseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
  lines.clear();
  // Some editors begin a UTF-8 file with a byte-order mark; it is no command.
  const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t position = start;
  int lineNumber = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    // The last line may lack its line end. Position then moves one past the size, which also ends
    // the loop.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + position, end - position);
    position = end + 1;
    // Blank and comment lines are counted as well, so the number in a message matches the one an
    // editor shows.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line ends
    // The length is taken after the carriage return is removed but includes leading blanks. As the
    // test comes before the skip below, comments must keep to the cap too.
    if (line.size() > kScriptLineCap) {
      error = "script line " + std::to_string(lineNumber) + ": longer than " +
              std::to_string(kScriptLineCap) + " characters";
      lines.clear();
      return false;
    }

    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    // Only a # that comes first on the line starts a comment; "type #1" types it.
    if (first == line.size() || line[first] == '#') continue;

    ScriptLine parsed;
    parsed.lineNumber = lineNumber;
    std::string problem = parseLine(line.substr(first), parsed);
    if (!problem.empty()) {
      error = "script line " + std::to_string(lineNumber) + ": " + problem;
      lines.clear();
      return false;
    }
    lines.push_back(std::move(parsed));
  }
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> lines, std::filesystem::path shotsDirectory)
    : lines_(std::move(lines)), shotsDirectory_(std::move(shotsDirectory)) {}

void ScriptPlayer::keyboardStarved(Machine& machine) {
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_++];
    switch (line.kind) {
      case ScriptLine::Kind::Clock:
        timeOfDay_ = static_cast<std::int32_t>(line.centiseconds);
        break;
      case ScriptLine::Kind::Shot: {
        std::string error;
        if (!writeSnapshotFiles(machine.video, shotsDirectory_, line.shotName, error, bells_)) {
          throw HostStop{kExitIoError, "script line " + std::to_string(line.lineNumber) +
                                           ": snapshot " + line.shotName +
                                           " not written: " + error};
        }
        break;
      }
      case ScriptLine::Kind::Type:
      case ScriptLine::Kind::Key:
        for (const KeyPress& key : line.keys) machine.pressKey(key);
        return;
      case ScriptLine::Kind::Mouse:
        // From the first mouse line on the script is the hand on the mouse:
        // the program's moves of the pointer leave it where the line put it.
        machine.mouse.followsHand = true;
        machine.movePointer(line.x, line.y);
        for (int buttons : line.buttons) machine.setButtons(buttons);
        return;
      case ScriptLine::Kind::Wait:
        timeOfDay_ =
            static_cast<std::int32_t>((timeOfDay_ + line.centiseconds % kDayLength) % kDayLength);
        return;
    }
  }
  throw HostStop{kInputEndedStatus, "script ended"};
}

int runScriptHost(const HostOptions& options) {
  std::string text;
  switch (readScript(*options.scriptPath, text)) {
    case ScriptRead::Whole: break;
    case ScriptRead::Unreadable:
      complain("cannot read the script " + *options.scriptPath);
      return kExitNoInput;
    case ScriptRead::TooLarge:
      complain("the script " + *options.scriptPath + " is larger than " +
               std::to_string(kScriptSizeCap) + " bytes");
      return kExitUsage;
  }
  std::vector<ScriptLine> lines;
  std::string error;
  if (!parseScript(text, lines, error)) {
    complain(error);
    return kExitUsage;
  }

  ScriptPlayer player(std::move(lines), options.shotsDirectory);
  return runHostedProgram(options, player);
}

}  // namespace paceward
