// The window under a real X server (Xvfb), clicked through xdotool as a hand
// clicks: an ordinary click and a press held 100 ms, each with and without a
// move of 2 pixels while the button is down, on the title, on G in the menu,
// in the month picker, at the end of a view and on the 5K/10K screen. Each
// click makes exactly one choice, and the next screen stays.
//
// The screen the window shows is told from the window's own screenshot
// (Ctrl+F5 writes the raw 640x200 picture, as a script's shot does): it must
// equal, pixel for pixel, the headless host's shot of the same steps, and
// still equal it a while later. Skipped when Xvfb or xdotool is missing.
//
// Then as a hand leaves the mouse: the arrow rests over a row while a screen
// appears (the menu, the month picker, the 5K/10K screen, the confirmation
// screen), and that screen shows its bar (its box) under the arrow; a click
// without a move takes that row; a click on a blank row of a bar screen does
// nothing; a double click makes one choice.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../MenuOnScreen.h"
#include "ScriptRun.h"
#include "XServer.h"

namespace paceward::e2e {
namespace {

using namespace std::chrono_literals;
using testing::aboveMenuRows;
using testing::belowMenuRows;
using testing::menuPointOf;
using testing::PicturePoint;

void xdotool(std::vector<std::string> words) {
  words.insert(words.begin(), "xdotool");
  capture(std::move(words));
}

// How the hand clicks.
struct ClickStyle {
  const char* name;
  bool held100ms;
  bool movedWhileDown;
};

void PrintTo(const ClickStyle& style, std::ostream* out) { *out << style.name; }

const ClickStyle kStyles[] = {
    {"OrdinaryClick", false, false},
    {"OrdinaryClickMovedWhileDown", false, true},
    {"Press100ms", true, false},
    {"Press100msMovedWhileDown", true, true},
};

// A text that only one screen shows, at its row and column; for the menu, its
// header, and every choice's text at its row as well.
struct Marker {
  int row;
  int column;
  std::string text;
  bool menu = false;
};

const Marker kMenu{8, 23, "PACEWARD Version 4.3", true};
const Marker kLoadedMenu{8, 23, "Ready to access data from 1987.DAT", true};
const Marker kPicker{7, 23, "MONTH TO BE TABULATED OR GRAPHED"};
const Marker kFebruaryGraph{23, 1, " 2/87 "};
const Marker kDistance{16, 20, "IF TIME IS FOR A 10K,"};
const Marker kAdvice{4, 5, "3-4 TIMES PER WEEK"};

// One step of the runner: keys typed, or a click at a picture pixel.
struct Step {
  std::string typed;   // xdotool's text to type, "" for a click
  std::string keys;    // then these xdotool key names, if any
  std::string script;  // the same keys as script lines
  int x = 0, y = 0;    // the click's pixel
  Marker next;         // the screen the step leads to
};

Step keysStep(std::string typed, std::string keys, std::string script, Marker next) {
  return Step{std::move(typed), std::move(keys), std::move(script), 0, 0, std::move(next)};
}
Step clickStep(int x, int y, Marker next) { return Step{"", "", "", x, y, std::move(next)}; }
Step clickStep(PicturePoint at, Marker next) { return clickStep(at.x, at.y, std::move(next)); }

// The title by a click, then the year loaded, then twice round: G in the
// menu, February in the picker, the end of the graph, C and a time, the 10K
// row, the end of the advice. A click that ends a view lands above or below
// the menu's rows: the menu begins with its bar on A whenever the release
// comes, and a choice made there would show.
const std::vector<Step>& steps() {
  static const std::vector<Step> all = [] {
    std::vector<Step> s = {clickStep(belowMenuRows(320), kMenu),
                           keysStep("y87", "Return", "type y\ntype 87\nkey Enter\n", kLoadedMenu)};
    for (int round = 0; round < 2; ++round) {
      s.push_back(clickStep(menuPointOf('G'), kPicker));
      s.push_back(clickStep(170, 100, kFebruaryGraph));
      s.push_back(clickStep(aboveMenuRows(400), kLoadedMenu));
      s.push_back(keysStep("c20", "Return", "type c\ntype 20\nkey Enter\n", kDistance));
      s.push_back(clickStep(300, 124, kAdvice));
      s.push_back(clickStep(belowMenuRows(500), kLoadedMenu));
    }
    return s;
  }();
  return all;
}

// The picture of the window: where a picture pixel lies in the window and
// which pixel a window point is, as the window maps them (a 4:3 box in the
// middle of the window, each pixel an equal share of it).
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;

  static Letterbox of(int windowWidth, int windowHeight) {
    Letterbox box;
    if (windowWidth * 3 > windowHeight * 4) {
      box.height = windowHeight;
      box.width = (windowHeight * 4 + 1) / 3;
    } else {
      box.width = windowWidth;
      box.height = (windowWidth * 3 + 2) / 4;
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
  }
  static int toPixel(int offset, int extent, int pixels) {
    if (offset <= 0) return 0;
    return std::min(offset * pixels / extent, pixels - 1);
  }
  int pixelX(int windowX) const { return toPixel(windowX - x, width, 640); }
  int pixelY(int windowY) const { return toPixel(windowY - y, height, 200); }
  // The window point nearest the middle of a picture pixel.
  int windowX(int pixel) const { return x + ((2 * pixel + 1) * width) / 1280; }
  int windowY(int pixel) const { return y + ((2 * pixel + 1) * height) / 400; }
};

// The headless host's shots of the same steps, one after each.
std::string referenceScript(const ClickStyle& style, const Letterbox& box) {
  std::string script;
  auto mouse = [](int x, int y, int buttons) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) +
           "\n";
  };
  for (std::size_t i = 0; i < steps().size(); ++i) {
    const Step& step = steps()[i];
    if (step.typed.empty() && step.keys.empty()) {
      const int movedX = style.movedWhileDown ? box.pixelX(box.windowX(step.x) + 2) : step.x;
      script += mouse(step.x, step.y, 0) + mouse(step.x, step.y, 1);
      if (!style.held100ms) {
        // Let go at once: the move and the release reach the program
        // together, at its next read of the keyboard after the press.
        script += "mouse " + std::to_string(movedX) + " " + std::to_string(step.y) + " 1 0\n";
      } else {
        // The program is quicker than the hand: the move and the release
        // reach the screen that the press chose.
        script += "wait 0\n";
        if (style.movedWhileDown) script += mouse(movedX, step.y, 1);
        script += mouse(movedX, step.y, 0);
      }
    } else {
      script += step.script;
    }
    script += "wait 0\nshot s" + std::to_string(i) + "\n";
  }
  return script;
}

bool samePicture(const ShotPicture& a, const ShotPicture& b) {
  return a.width == b.width && a.height == b.height && a.indices == b.indices &&
         a.palette == b.palette;
}

int differingPixels(const ShotPicture& a, const ShotPicture& b) {
  if (a.indices.size() != b.indices.size()) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.indices.size(); ++i) count += a.indices[i] != b.indices[i] ? 1 : 0;
  return count;
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program in its window, in a folder of its own.
struct WindowRun {
  Child process;
  std::filesystem::path folder;
  std::string window;
  Letterbox box;
  int screenshots = 0;

  bool start(const std::string& yearFile) {
    char pattern[] = "/tmp/paceward-window-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return false;
    folder = pattern;
    std::ofstream(folder / "87.DAT", std::ios::binary) << yearFile;
    const std::string errors = (folder / "stderr.txt").string();
    const std::string directory = folder.string();
    std::vector<std::string> words = {PACEWARD_BINARY};
    std::vector<char*> argv = argvOf(words);
    process.pid = ::fork();
    if (process.pid == 0) {
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
      ::dup2(err, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 200 && window.empty(); ++i) {
      std::this_thread::sleep_for(50ms);
      std::stringstream found(capture({"xdotool", "search", "--name", "^PACEWARD$"}));
      std::getline(found, window);
    }
    if (window.empty()) return false;
    std::stringstream geometry(capture({"xdotool", "getwindowgeometry", "--shell", window}));
    int width = 0, height = 0;
    for (std::string line; std::getline(geometry, line);) {
      if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    if (width <= 0 || height <= 0) return false;
    box = Letterbox::of(width, height);
    xdotool({"windowfocus", "--sync", window});
    return true;
  }
  ~WindowRun() {
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }

  void moveTo(int x, int y) {
    xdotool({"mousemove", "--window", window, std::to_string(box.windowX(x)),
             std::to_string(box.windowY(y))});
  }
  void click(const ClickStyle& style) {
    std::vector<std::string> hand = {"mousedown", "1"};
    if (style.held100ms) hand.insert(hand.end(), {"sleep", style.movedWhileDown ? "0.05" : "0.1"});
    if (style.movedWhileDown) hand.insert(hand.end(), {"mousemove_relative", "--", "2", "0"});
    if (style.held100ms && style.movedWhileDown) hand.insert(hand.end(), {"sleep", "0.05"});
    hand.insert(hand.end(), {"mouseup", "1"});
    xdotool(hand);
  }
  void type(const Step& step) {
    if (!step.typed.empty()) xdotool({"type", "--delay", "20", step.typed});
    if (!step.keys.empty()) xdotool({"key", step.keys});
  }

  // The raw picture of the window's Ctrl+F5; width 0 when none came.
  ShotPicture screenshot() {
    xdotool({"key", "ctrl+F5"});
    const std::string marker = "paceward: screenshot ";
    for (int i = 0; i < 100; ++i) {
      const std::string errors = readWhole(folder / "stderr.txt");
      int count = 0;
      std::size_t at = 0, last = std::string::npos;
      while ((at = errors.find(marker, at)) != std::string::npos) {
        last = at;
        ++count;
        ++at;
      }
      if (count > screenshots) {
        screenshots = count;
        const std::size_t start = errors.find(" and ", last) + 5;
        const std::string name = errors.substr(start, errors.find('\n', start) - start);
        ShotPicture picture = readPicture(folder / name);
        std::error_code ignored;
        std::filesystem::remove(folder / name, ignored);
        return picture;
      }
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }
};

// Forty races, one in every month.
std::string yearFile() {
  std::string file;
  for (int k = 1; k <= 40; ++k) {
    file += "R, " + std::to_string((k - 1) % 12 + 1) + "  " + std::to_string((k - 1) / 12 + 1) +
            " 87 3.1  " + std::to_string(18 + k % 5) + "  0 \r\n";
  }
  return file;
}

class WindowClicks : public ::testing::TestWithParam<ClickStyle> {};

TEST_P(WindowClicks, EachClickMakesOneChoiceAndTheNextScreenStays) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  const ClickStyle& style = GetParam();
  XServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  WindowRun window;
  ASSERT_TRUE(window.start(yearFile())) << "no PACEWARD window";

  const ScriptRun reference =
      runScript(referenceScript(style, window.box), {}, {{"87.DAT", yearFile()}});
  ASSERT_EQ(reference.exitStatus, 2) << reference.standardError;

  // The headless host's shots show the screen each step leads to.
  std::vector<ShotPicture> expected;
  for (std::size_t i = 0; i < steps().size(); ++i) {
    const std::string shot = "s" + std::to_string(i);
    const Marker& next = steps()[i].next;
    ASSERT_TRUE(reference.hasShot(shot)) << shot;
    const std::string row = reference.shotLines(shot)[static_cast<std::size_t>(next.row - 1)];
    ASSERT_EQ(row.substr(static_cast<std::size_t>(next.column - 1), next.text.size()), next.text)
        << "the headless host's " << shot << " shows another screen";
    if (next.menu) {
      ASSERT_TRUE(testing::menuShownIn(reference.shotLines(shot)))
          << "the headless host's " << shot << " shows no menu";
    }
    expected.push_back(reference.shotPicture(shot));
  }

  for (std::size_t i = 0; i < steps().size(); ++i) {
    const Step& step = steps()[i];
    SCOPED_TRACE("step " + std::to_string(i) +
                 (step.typed.empty() && step.keys.empty()
                      ? ": a click at " + std::to_string(step.x) + "," + std::to_string(step.y)
                      : ": typing " + step.typed + " " + step.keys));
    if (step.typed.empty() && step.keys.empty()) {
      window.moveTo(step.x, step.y);
      std::this_thread::sleep_for(150ms);  // a hand comes to rest before it clicks
      window.click(style);
    } else {
      window.type(step);
    }
    // The screen the step chose, once the window has drawn it...
    ShotPicture shown;
    for (int tries = 0; tries < 50; ++tries) {
      shown = window.screenshot();
      if (samePicture(shown, expected[i])) break;
      std::this_thread::sleep_for(100ms);
    }
    // ... and still, when a second choice would long have been made.
    if (samePicture(shown, expected[i])) {
      std::this_thread::sleep_for(300ms);
      shown = window.screenshot();
    }
    if (!samePicture(shown, expected[i])) {
      std::string nearest;
      for (std::size_t j = 0; j < expected.size(); ++j) {
        if (samePicture(shown, expected[j])) nearest += " s" + std::to_string(j);
      }
      FAIL() << "the window does not show the screen of this step: "
             << differingPixels(shown, expected[i]) << " pixels differ"
             << (nearest.empty() ? "" : "; it shows the screen of step" + nearest);
    }
  }
}

// One step of the hand: the arrow moved to a pixel and left there, a click
// or a double click where it rests, or keys typed ("\n" is Enter, " " the
// space bar); then, when shot is named, the screen the window must show.
struct HandStep {
  enum Kind { Move, Click, DoubleClick, Keys } kind;
  int x = 0, y = 0;
  std::string typed;
  const char* shot = nullptr;
  int barRow = 0;    // the bar's row the shot must show, 0 for none looked at
  int boxMonth = 0;  // the picker's boxed month the shot must show
  Marker screen{};   // a text only that screen shows
};

HandStep moveTo(int x, int y) { return {HandStep::Move, x, y, "", nullptr, 0, 0, {}}; }
HandStep click(const char* shot, Marker screen, int barRow = 0, int boxMonth = 0) {
  return {HandStep::Click, 0, 0, "", shot, barRow, boxMonth, std::move(screen)};
}
HandStep doubleClick(const char* shot, Marker screen, int boxMonth) {
  return {HandStep::DoubleClick, 0, 0, "", shot, 0, boxMonth, std::move(screen)};
}
HandStep typing(std::string typed, const char* shot = nullptr, Marker screen = {}, int barRow = 0,
                int boxMonth = 0) {
  return {HandStep::Keys, 0, 0, std::move(typed), shot, barRow, boxMonth, std::move(screen)};
}

const Marker kYearPrompt{8, 1, "Enter the last"};
const Marker kConfirmation{4, 24, "RUN TYPE:"};
const Marker kKindPrompt{8, 1, "ENTER `T' FOR TRAINING RUN"};
const Marker kJulyGraph{23, 1, " 7/87 "};

// G's row in the menu, row 16 (a choice in the menu, 10K, incorrect), rows 3
// and 5 (blank).
constexpr int kRow16 = 124, kBlankRow3 = 20, kDateLine = 36;
constexpr int kArrowX = 300;  // July in the picker

const std::vector<HandStep>& handSteps() {
  const int gY = menuPointOf('G').y;
  const int gRow = testing::menuRowOf('G');
  static const std::vector<HandStep> all = {
      moveTo(kArrowX, gY),
      typing(" ", "menu_on_g", kMenu, gRow),
      click("g_year_prompt", kYearPrompt),
      typing("87\n", "picker_on_july", kPicker, 0, 7),
      click("july_graph", kJulyGraph),
      typing(" ", "loaded_menu_on_g", kLoadedMenu, gRow),
      moveTo(kArrowX, kBlankRow3),
      click("menu_blank_click", kLoadedMenu, gRow),
      moveTo(kArrowX, gY),
      doubleClick("picker_after_double_click", kPicker, 7),
      typing("5 "),
      moveTo(kArrowX, kBlankRow3),
      typing("c20\n", "distance_arrow_off_rows", kDistance, 15),
      click("distance_blank_click", kDistance, 15),
      moveTo(kArrowX, kRow16),
      click("advice_after_10k", kAdvice),
      typing(" ", "loaded_menu_on_y", kLoadedMenu, 16),
      typing("c20\n", "distance_on_10k", kDistance, 16),
      click("advice_10k", kAdvice),
      typing(" "),
      moveTo(kArrowX, kDateLine),
      typing("a87\nt\n3\n15\n5.2\n40\n30\n", "confirm_arrow_on_date", kConfirmation, 15),
      click("confirm_blank_click", kConfirmation, 15),
      typing("i"),
      moveTo(kArrowX, kRow16),
      typing("t\n3\n15\n5.2\n40\n30\n", "confirm_on_incorrect", kConfirmation, 16),
      click("form_again", kKindPrompt),
  };
  return all;
}

std::string handReferenceScript() {
  std::string script;
  int x = 0, y = 0;
  for (const HandStep& step : handSteps()) {
    switch (step.kind) {
      case HandStep::Move:
        x = step.x;
        y = step.y;
        script += "mouse " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
        break;
      case HandStep::Click:
      case HandStep::DoubleClick:
        // A script's presses are clicks of their own: the double click is one.
        script += "mouse " + std::to_string(x) + " " + std::to_string(y) + " 1 0\n";
        break;
      case HandStep::Keys:
        for (const char c : step.typed) {
          script += c == '\n'  ? "key Enter\n"
                    : c == ' ' ? "key Space\n"
                               : "type " + std::string(1, c) + "\n";
        }
        break;
    }
    if (step.shot != nullptr) script += "wait 0\nshot " + std::string(step.shot) + "\n";
  }
  return script;
}

// The row whose left margin is lit, the first of the bar screens' rows.
int litBarRow(const ShotPicture& picture) {
  int found = 0;
  for (int row = 1; row <= 25; ++row) {
    if (picture.at(61, 8 * (row - 1) + 4) != 0) found = found == 0 ? row : -1;
  }
  return found;
}

// The month whose box is lit: the blank column just inside each box's left edge.
int litMonth(const ShotPicture& picture) {
  constexpr int kBoxLeft[] = {153, 177, 201, 226, 249, 274, 296, 321, 345, 374, 405, 438};
  int found = 0;
  for (int month = 1; month <= 12; ++month) {
    if (picture.at(kBoxLeft[month - 1] + 1, 63) != 0) found = found == 0 ? month : -1;
  }
  return found;
}

TEST(WindowHand, TheBarStartsUnderTheRestingArrowAndOnlyAChoiceTakesAClick) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  WindowRun window;
  ASSERT_TRUE(window.start(yearFile())) << "no PACEWARD window";

  const ScriptRun reference = runScript(handReferenceScript(), {}, {{"87.DAT", yearFile()}});
  ASSERT_EQ(reference.exitStatus, 2) << reference.standardError;

  for (std::size_t i = 0; i < handSteps().size(); ++i) {
    const HandStep& step = handSteps()[i];
    SCOPED_TRACE("step " + std::to_string(i) + (step.shot ? std::string(": ") + step.shot : ""));
    switch (step.kind) {
      case HandStep::Move:
        window.moveTo(step.x, step.y);
        std::this_thread::sleep_for(150ms);  // the hand comes to rest
        break;
      case HandStep::Click: xdotool({"click", "1"}); break;
      case HandStep::DoubleClick: xdotool({"click", "--repeat", "2", "--delay", "80", "1"}); break;
      case HandStep::Keys: {
        // Enter as its key: xdotool types a line end as a key no program takes.
        std::stringstream lines(step.typed);
        std::string line;
        for (bool first = true; std::getline(lines, line); first = false) {
          if (!first) xdotool({"key", "Return"});
          if (!line.empty()) xdotool({"type", "--delay", "20", line});
        }
        if (!step.typed.empty() && step.typed.back() == '\n') xdotool({"key", "Return"});
        break;
      }
    }
    if (step.shot == nullptr) continue;

    // What the screen must show, told by the headless host's shot and by its marks.
    ASSERT_TRUE(reference.hasShot(step.shot));
    const ShotPicture expected = reference.shotPicture(step.shot);
    const std::string row =
        reference.shotLines(step.shot)[static_cast<std::size_t>(step.screen.row - 1)];
    ASSERT_EQ(row.substr(static_cast<std::size_t>(step.screen.column - 1), step.screen.text.size()),
              step.screen.text)
        << "the headless host shows another screen";
    if (step.screen.menu) {
      ASSERT_TRUE(testing::menuShownIn(reference.shotLines(step.shot)))
          << "the headless host's " << step.shot << " shows no menu";
    }
    if (step.barRow != 0) {
      EXPECT_EQ(litBarRow(expected), step.barRow);
    }
    if (step.boxMonth != 0) {
      EXPECT_EQ(litMonth(expected), step.boxMonth);
    }

    ShotPicture shown;
    for (int tries = 0; tries < 50; ++tries) {
      shown = window.screenshot();
      if (samePicture(shown, expected)) break;
      std::this_thread::sleep_for(100ms);
    }
    if (samePicture(shown, expected)) {
      std::this_thread::sleep_for(300ms);  // and it stays so: no second choice, no late bar
      shown = window.screenshot();
    }
    ASSERT_TRUE(samePicture(shown, expected))
        << "the window does not show the screen of this step: " << differingPixels(shown, expected)
        << " pixels differ";
  }
  EXPECT_EQ(readWhole(window.folder / "87.DAT"), yearFile()) << "nothing was written";
}

// The window's place and size on the X display.
struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(const std::string& window) {
  Geometry geometry;
  std::stringstream shell(capture({"xdotool", "getwindowgeometry", "--shell", window}));
  for (std::string line; std::getline(shell, line);) {
    const auto value = [&line](std::size_t from) { return std::stoi(line.substr(from)); };
    if (line.rfind("X=", 0) == 0) geometry.x = value(2);
    if (line.rfind("Y=", 0) == 0) geometry.y = value(2);
    if (line.rfind("WIDTH=", 0) == 0) geometry.width = value(6);
    if (line.rfind("HEIGHT=", 0) == 0) geometry.height = value(7);
  }
  return geometry;
}

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// The size of the 4:3 picture the last Ctrl+F5 wrote, as its PNG header says.
std::pair<int, int> shownPictureSize(const std::filesystem::path& folder) {
  const std::string errors = readWhole(folder / "stderr.txt");
  const std::string marker = "paceward: screenshot ";
  const std::size_t at = errors.rfind(marker);
  if (at == std::string::npos) return {0, 0};
  const std::size_t start = at + marker.size();
  const std::string bytes =
      readWhole(folder / errors.substr(start, errors.find(' ', start) - start));
  if (bytes.size() < 24) return {0, 0};
  const auto word = [&bytes](std::size_t from) {
    return (static_cast<unsigned char>(bytes[from]) << 24) |
           (static_cast<unsigned char>(bytes[from + 1]) << 16) |
           (static_cast<unsigned char>(bytes[from + 2]) << 8) |
           static_cast<unsigned char>(bytes[from + 3]);
  };
  return {word(16), word(20)};
}

template <typename Condition>
bool within(std::chrono::milliseconds patience, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Under a bare X server, with no window manager to ask: Alt+Enter lays the
// window over the whole display, the picture drawn at that size, and a
// second Alt+Enter puts it back where it was, as large as it was.
TEST(WindowFullScreen, AltEnterWorksAndComesBackWithoutAWindowManager) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  XServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  WindowRun window;
  ASSERT_TRUE(window.start(yearFile())) << "no PACEWARD window";
  const Geometry windowed = geometryOf(window.window);
  ASSERT_GT(windowed.width, 0);
  ASSERT_LT(windowed.width, 1920);

  const Geometry display{0, 0, 1920, 1080};
  xdotool({"key", "alt+Return"});
  Geometry full;
  EXPECT_TRUE(within(5000ms, [&] { return (full = geometryOf(window.window)) == display; }))
      << "full screen is " << full;
  ASSERT_GT(window.screenshot().width, 0);
  EXPECT_EQ(shownPictureSize(window.folder), std::make_pair(1440, 1080))
      << "the picture fills the display's height at 4:3";

  xdotool({"key", "alt+Return"});
  Geometry back;
  EXPECT_TRUE(within(5000ms, [&] { return (back = geometryOf(window.window)) == windowed; }))
      << "back to " << back << ", not " << windowed;
  ASSERT_GT(window.screenshot().width, 0);
  EXPECT_EQ(shownPictureSize(window.folder), std::make_pair(windowed.width, windowed.height));
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowClicks, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<ClickStyle>& style) {
                           return std::string(style.param.name);
                         });

}  // namespace
}  // namespace paceward::e2e
