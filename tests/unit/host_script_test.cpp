// The script host: parsing script lines, and playing them against the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/common/Complaint.h"
#include "hosts/common/HostOptions.h"
#include "hosts/script/ScriptHost.h"

namespace paceward {
namespace {

using Keys = std::vector<std::pair<int, int>>;  // character, scan code

// The scan code is kept only for keys without a character, such as the arrows. For the others it
// is set to 0, so the tables below need not state it and a wrong one would not be noticed.
Keys keysOf(const ScriptLine& line) {
  Keys keys;
  for (const KeyPress& key : line.keys)
    keys.emplace_back(key.character, key.character == 0 ? key.scanCode : 0);
  return keys;
}

// For scripts that hold exactly one command. The checks do not end the test, so an empty line is
// returned when parsing fails, rather than calling front() on an empty vector.
ScriptLine parseOne(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::string error;
  EXPECT_TRUE(parseScript(text, lines, error)) << text << ": " << error;
  EXPECT_EQ(lines.size(), 1u) << text;
  return lines.empty() ? ScriptLine{} : lines.front();
}

// Editors that save UTF-8 with a byte-order mark put it before the first
// command; anywhere else it is no command.
TEST(ScriptParser, PassesOverAByteOrderMarkAtTheStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  const ScriptLine first = parseOne(mark + "key Enter\r\n");
  EXPECT_EQ(first.lineNumber, 1);
  EXPECT_EQ(keysOf(first), (Keys{{13, 0}}));
  EXPECT_EQ(parseOne(mark + "# saved on Windows\nshot a\n").lineNumber, 2);

  std::vector<ScriptLine> lines;
  std::string error;
  EXPECT_FALSE(parseScript("key Enter\n" + mark + "key Enter\n", lines, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// A line of the cap's length is read whole, CR of a CR LF not counted; one
// character more is refused, naming the line, whatever the line holds.
TEST(ScriptParser, RefusesALineLongerThanTheCap) {
  // "type " takes 5 characters, so the longest line has room for kScriptLineCap - 5 letters.
  const std::string longest = "type " + std::string(kScriptLineCap - 5, 'a');
  EXPECT_EQ(parseOne(longest + "\r\n").keys.size(), kScriptLineCap - 5);
  // A command, a comment and a line of NULs. The comment would otherwise be skipped, so the length
  // has to be checked before the content is looked at.
  for (const std::string& tooLong : {longest + "a", "#" + std::string(kScriptLineCap, ' '),
                                     std::string(kScriptLineCap + 1, '\0')}) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript("key Enter\n" + tooLong, lines, error));
    // The number is written out, so changing kScriptLineCap means changing this text as well.
    EXPECT_EQ(error, "script line 2: longer than 4096 characters");
    // A good first line is not handed over when a later one is refused.
    EXPECT_TRUE(lines.empty());
  }
}

// A script line and the keys it should give, in the form keysOf returns.
struct KeyCase {
  std::string line;
  Keys keys;
};

// Keys without a character give 0 and their scan code, as Up gives 0 and 72. After "type" one
// space separates and everything further is typed, so "type  12 " gives a space, 1, 2 and a space.
// Between key names extra spaces mean nothing, and a # inside typed text starts no comment.
TEST(ScriptParser, KeyLinesDeliverWhatThePcKeyboardDelivers) {
  const std::vector<KeyCase> cases = {
      {"key Enter", {{13, 0}}},
      {"key Esc Backspace Tab Space", {{27, 0}, {8, 0}, {9, 0}, {32, 0}}},
      {"key Up Down Left Right", {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
      {"key Home End PgUp PgDn Ins Del", {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"key Ctrl+Left Ctrl+Right Ctrl+End", {{0, 115}, {0, 116}, {0, 117}}},
      {"key F1 F2 F9 F10", {{0, 59}, {0, 60}, {0, 67}, {0, 68}}},
      {"key   Enter    Esc  ", {{13, 0}, {27, 0}}},
      {"type T", {{'T', 0}}},
      {"type  12 ", {{' ', 0}, {'1', 0}, {'2', 0}, {' ', 0}}},
      {"type ~#x", {{'~', 0}, {'#', 0}, {'x', 0}}},
      {"type type", {{'t', 0}, {'y', 0}, {'p', 0}, {'e', 0}}},
  };
  for (const KeyCase& c : cases) {
    ScriptLine line = parseOne(c.line);
    EXPECT_EQ(keysOf(line), c.keys) << c.line;
  }
}

TEST(ScriptParser, MouseWaitClockAndShotLines) {
  // The largest values a mouse line accepts; 640, 200 and 8 are among the refused lines further
  // down.
  ScriptLine mouse = parseOne("mouse 639 199 7");
  EXPECT_EQ(mouse.kind, ScriptLine::Kind::Mouse);
  EXPECT_EQ(mouse.x, 639);
  EXPECT_EQ(mouse.y, 199);
  EXPECT_EQ(mouse.buttons, std::vector<int>{7});
  // Numbers after the first button value are further button states at the same spot, kept in
  // order.
  EXPECT_EQ(parseOne("mouse 0 0 1 0").buttons, (std::vector<int>{1, 0}));
  EXPECT_EQ(parseOne("mouse 5 6  2 3 1 0 ").buttons, (std::vector<int>{2, 3, 1, 0}));

  // Seconds become whole hundredths, rounded to the nearest: 1.234 gives 123, 1.235 gives 124 and
  // 0.999 gives 100. Digits may be missing on one side of the point, though not on both.
  const std::vector<std::pair<std::string, std::int64_t>> waits = {
      {"wait 0", 0},       {"wait 2", 200},    {"wait 2.5", 250}, {"wait 0.05", 5},
      {"wait 1.25", 125},  {"wait .5", 50},    {"wait 2.", 200},  {"wait 1.234", 123},
      {"wait 1.235", 124}, {"wait 0.999", 100}};
  for (const auto& [text, centiseconds] : waits) {
    ScriptLine wait = parseOne(text);
    EXPECT_EQ(wait.kind, ScriptLine::Kind::Wait) << text;
    EXPECT_EQ(wait.centiseconds, centiseconds) << text;
  }

  ScriptLine clock = parseOne("clock 23:59:59.99");
  EXPECT_EQ(clock.kind, ScriptLine::Kind::Clock);
  // An hour is 360000 hundredths, so this is the last one before midnight.
  EXPECT_EQ(clock.centiseconds, 24 * 360000 - 1);
  EXPECT_EQ(parseOne("clock 00:00:00.00").centiseconds, 0);

  ScriptLine shot = parseOne("shot Month-graph_2");
  EXPECT_EQ(shot.kind, ScriptLine::Kind::Shot);
  EXPECT_EQ(shot.shotName, "Month-graph_2");
}

TEST(ScriptParser, SkipsEmptyAndCommentLinesAndKeepsLineNumbers) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(
      parseScript("# start\n\n   \n  # indented comment\nkey Enter\r\nshot a\n", lines, error))
      << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].lineNumber, 5);
  EXPECT_EQ(keysOf(lines[0]), (Keys{{13, 0}}));
  EXPECT_EQ(lines[1].lineNumber, 6);
  EXPECT_EQ(lines[1].shotName, "a");
}

// Among the rules tested: commands and key names are case-sensitive, typed text is printable
// ASCII, clock fields have two digits and stay in range, and a shot name has no dot, slash or
// space.
TEST(ScriptParser, BadLinesAreRefusedNamingTheLine) {
  const std::vector<std::string> badLines = {
      "press Enter",
      "Type X",
      "type",
      "type ",
      "type a\tb",
      "type caf\xc3\xa9",
      "key",
      "key enter",
      "key F11",
      "key Enter Bogus",
      "mouse 640 0 0",
      "mouse 0 200 0",
      "mouse 0 0 8",
      "mouse -1 0 0",
      "mouse 1 2",
      "mouse 1 2 3 8",
      "mouse 1.5 2 0",
      "wait -1",
      "wait .",
      "wait",
      "wait x",
      "wait 1 2",
      "wait 1.2.3",
      "clock 24:00:00.00",
      "clock 12:60:00.00",
      "clock 12:00:60.00",
      "clock 12:00:00",
      "clock 9:00:00.00",
      "shot",
      "shot a/b",
      "shot a.b",
      "shot ../x",
      "shot a b",
      "mouse 1 2 1 x",
      "mouse 1 2 1 -1",
  };
  for (const std::string& bad : badLines) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript("key Enter\n# note\n" + bad + "\nkey Enter\n", lines, error)) << bad;
    EXPECT_NE(error.find("line 3"), std::string::npos) << bad << " -> " << error;
    // It is all or nothing: the good line before the bad one must not come back either.
    EXPECT_TRUE(lines.empty()) << bad;
  }
}

// The player, fed straight to a machine: the person at the keyboard.
class ScriptPlayerTest : public ::testing::Test {
 protected:
  // A failed assertion leaves only this function, with no player set. The shots folder is handed
  // to the player here, so a test that wants another one must change it before calling load.
  void load(const std::string& script) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript(script, lines, error)) << error;
    player = std::make_unique<ScriptPlayer>(std::move(lines), shots);
    // The machine gets a plain pointer; the fixture keeps ownership, so the player has to stay
    // alive while keys are read.
    machine.host = player.get();
  }
  // Reads one key and gives the exit status if the script stops the host during that read, or -1
  // if it does not.
  int stopStatus() {
    try {
      machine.takeKey();
    } catch (const HostStop& stop) {
      return stop.exitStatus;
    }
    return -1;
  }
  // Does no harm in tests that take no shot, since removing a folder that does not exist is no
  // error.
  void TearDown() override { std::filesystem::remove_all(root); }

  // Process number and test name keep tests that run side by side out of each other's folders.
  // This member has to stay above shots, whose initial value is built from it.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("paceward-player-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path shots = root / "shots";
  Machine machine;
  std::unique_ptr<ScriptPlayer> player;
};

// One line can give several keys. B is still waiting after the first read, so the second read must
// not move the script on.
TEST_F(ScriptPlayerTest, TypedKeysWaitInTheBufferUntilTakenAndNoLineRunsMeanwhile) {
  load("type AB\nkey Enter\n");
  auto first = machine.takeKey();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->character, 'A');
  EXPECT_EQ(player->linesCarriedOut(), 1u);
  EXPECT_EQ(machine.takeKey()->character, 'B');
  EXPECT_EQ(player->linesCarriedOut(), 1u);
  EXPECT_EQ(machine.takeKey()->character, 13);
  // Asking for input after the last line ends the run with status 2.
  EXPECT_EQ(stopStatus(), 2);
}

// The machine starts at noon. A wait ends the read without a key, while a clock line does not, so
// the second read carries out both remaining lines.
TEST_F(ScriptPlayerTest, WaitMovesTheClockAndTheReadFindsNothing) {
  load("wait 1.5\nclock 23:59:59.00\nwait 2\n");
  EXPECT_EQ(machine.timeOfDayCentiseconds(), 12 * 360000);
  EXPECT_FALSE(machine.takeKey());
  EXPECT_EQ(machine.timeOfDayCentiseconds(), 12 * 360000 + 150);
  EXPECT_FALSE(machine.takeKey());  // clock on the way, then the wait wraps past midnight
  // 23:59:59.00 plus 2 s is one second past midnight, which is 100 hundredths and not a count
  // beyond 24 hours.
  EXPECT_EQ(machine.timeOfDayCentiseconds(), 100);
  EXPECT_EQ(stopStatus(), 2);
}

// A mouse line ends the read it is carried out in without giving a key. Reading Esc in between
// leaves the button held.
TEST_F(ScriptPlayerTest, MouseLineSetsThePointerUntilTheNextOne) {
  load("mouse 100 50 1\nkey Esc\nmouse 0 0 0\n");
  EXPECT_FALSE(machine.takeKey());
  EXPECT_EQ(machine.mouse.x, 100);
  EXPECT_EQ(machine.mouse.y, 50);
  EXPECT_EQ(machine.mouse.buttons, 1);
  EXPECT_EQ(machine.takeKey()->character, 27);
  EXPECT_EQ(machine.mouse.buttons, 1);
  EXPECT_FALSE(machine.takeKey());
  EXPECT_EQ(machine.mouse.buttons, 0);
}

// Every state of one line reaches the driver before the next read, so a
// press and its release there still count as a press.
TEST_F(ScriptPlayerTest, MouseLineWithSeveralStatesGivesEachInTurn) {
  load("mouse 200 60 1 0\nmouse 200 60 2 3 1 0 1\n");
  EXPECT_FALSE(machine.takeKey());
  EXPECT_EQ(machine.mouse.x, 200);
  EXPECT_EQ(machine.mouse.buttons, 0);
  // The button is up again by the end of the line, so only the counter still shows the press.
  EXPECT_EQ(machine.mouse.leftPresses, 1);
  // Cleared by hand so that the next count covers the second line alone.
  machine.mouse.leftPresses = 0;
  EXPECT_FALSE(machine.takeKey());
  EXPECT_EQ(machine.mouse.buttons, 1);
  // In 2 3 1 0 1 the left button first goes down while the other is held and then simply stays
  // down into the 1. Only the step from 0 to 1 is a fresh press.
  EXPECT_EQ(machine.mouse.leftPresses, 1) << "only the last 1 is a press of the left button alone";
}

// A shot does not end a read, so both shots are taken before Enter is delivered, and the third
// waits for the next read.
TEST_F(ScriptPlayerTest, ShotsAreTakenOnTheWayToTheNextInput) {
  load("shot first\nshot second\nkey Enter\nshot last\n");
  machine.video.cell(1, 1) = 'Q';
  EXPECT_EQ(machine.takeKey()->character, 13);
  EXPECT_TRUE(std::filesystem::exists(shots / "first.txt"));
  EXPECT_TRUE(std::filesystem::exists(shots / "second.png"));
  EXPECT_FALSE(std::filesystem::exists(shots / "last.txt"));
  // Changed between the reads, so the last shot shows whether it took the screen at its own moment
  // or an earlier one.
  machine.video.cell(1, 1) = 'Z';
  EXPECT_EQ(stopStatus(), 2);  // the shot is still taken before the script runs out
  std::ifstream last(shots / "last.txt");
  std::string firstLine;
  std::getline(last, firstLine);
  // Cell (1, 1) is the top left corner, so its character opens the first line of the text file.
  EXPECT_EQ(firstLine.substr(0, 2), "Z ");
}

TEST_F(ScriptPlayerTest, ShotThatCannotBeWrittenStopsWith74) {
  std::filesystem::create_directories(root);
  std::ofstream(root / "plain-file") << "x";
  // No folder can be made beneath a plain file. The path is set before load because the player is
  // given it there.
  shots = root / "plain-file" / "inside";
  load("shot x\nkey Enter\n");
  EXPECT_EQ(stopStatus(), 74);
}

TEST(HostOptions, ParsesEveryOption) {
  auto options = parseHostOptions({"--script", "-", "--shots", "out", "--adapter", "cga",
                                   "--no-mouse", "--no-sound", "--fullscreen"});
  ASSERT_TRUE(options) << options.failure().message;
  EXPECT_EQ(options->scriptPath, "-");
  EXPECT_EQ(options->shotsDirectory, "out");
  EXPECT_EQ(options->adapter, Adapter::Cga);
  EXPECT_FALSE(options->mousePresent);
  EXPECT_FALSE(options->soundOn);
  EXPECT_TRUE(options->fullscreen);

  auto defaults = parseHostOptions({});
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->scriptPath);
  EXPECT_EQ(defaults->shotsDirectory, ".");
  EXPECT_EQ(defaults->adapter, Adapter::Ega);
  EXPECT_TRUE(defaults->mousePresent);
  EXPECT_TRUE(defaults->soundOn);
  EXPECT_EQ(parseHostOptions({"--adapter", "mda"})->adapter, Adapter::Mda);
  EXPECT_TRUE(parseHostOptions({"--help"})->showHelp);
  EXPECT_TRUE(parseHostOptions({"--version"})->showVersion);
  EXPECT_FALSE(defaults->yearFile);
  // One year file to start with, before or after the options.
  EXPECT_EQ(parseHostOptions({"87.DAT"})->yearFile, "87.DAT");
  EXPECT_EQ(parseHostOptions({"--no-mouse", "runs/87.DAT", "--adapter", "cga"})->yearFile,
            "runs/87.DAT");
}

TEST(HostOptions, RefusesUnknownOptionsAndMissingValues) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},   {"--script"},         {"--shots"}, {"--adapter", "vga"},
      {"--adapter"}, {"87.DAT", "88.DAT"}, {""}};
  for (const auto& arguments : bad) {
    const auto parsed = parseHostOptions(arguments);
    ASSERT_FALSE(parsed) << arguments.front();
    EXPECT_EQ(parsed.failure().status, 64);
    EXPECT_FALSE(parsed.failure().message.empty());
  }
}

// What a message echoes from outside reaches the terminal as text: control
// bytes and broken UTF-8 escaped, letters of other scripts as they stand.
TEST(Complaint, ControlBytesAndBrokenUtf8AreEscaped) {
  // The NUL case gives its length of 8, since the text would otherwise end at the NUL. The
  // literals with 31m are split because a hex escape takes in every hex digit after it, so 3 and 1
  // would join the \x9b.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"87.DAT", "87.DAT"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {std::string("a\0b\tc\nd\x7f", 8), "a\\x00b\\x09c\\x0ad\\x7f"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8f\x83", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8f\x83"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b"
       "31m"},  // CSI as a C1 control
      {"\x9b"
       "31m",
       "\\x9b"
       "31m"},                                                  // and as a bare byte
      {"\xc3", "\\xc3"},                                        // a sequence cut short
      {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
  };
  // The expected text is printed on a failure, not the input, whose control bytes would act on the
  // terminal.
  for (const auto& [text, shown] : cases) EXPECT_EQ(printableText(text), shown) << shown;
}

}  // namespace
}  // namespace paceward
