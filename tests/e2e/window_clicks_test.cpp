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

INSTANTIATE_TEST_SUITE_P(Styles, WindowClicks, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<ClickStyle>& style) {
                           return std::string(style.param.name);
                         });

}  // namespace
}  // namespace paceward::e2e
