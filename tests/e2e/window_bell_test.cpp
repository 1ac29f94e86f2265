// The bell in the real window, under an X server of the test's own (Xvfb),
// typed at with xdotool: Up on the year prompt sounds the speaker's tone on
// SDL's disk audio driver, which writes what the device plays to a file.
// Three quick Ups make one tone; --no-sound opens no device; a machine whose
// audio device cannot be opened stays silent and says nothing.
//
// The keys go on past the bells to a new year's first run (87, N, 87, a run,
// C): once that year's file exists, the window has taken every key before it,
// the bells included.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScriptRun.h"
#include "XServer.h"

extern char** environ;

namespace paceward::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tone as the window plays it: 800 Hz, a quarter second, 48000 samples a second.
constexpr std::size_t kToneSamples = 12000;
constexpr std::size_t kHalfPeriod = 30;
constexpr std::int16_t kAmplitude = 6000;
constexpr auto kPatience = 15s;

// The environment with these variables set (NAME=value each).
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& setting : settings) {
      replaced = replaced ||
                 text.compare(0, setting.find('=') + 1, setting, 0, setting.find('=') + 1) == 0;
    }
    if (!replaced) result.push_back(text);
  }
  result.insert(result.end(), settings.begin(), settings.end());
  return result;
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Whether the process holds the file open.
bool holdsOpen(pid_t process, const fs::path& file) {
  std::error_code problem;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", problem)) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable) == file) return true;
  }
  return false;
}

class WindowBell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!onPath("Xvfb") || !onPath("xdotool")) return;
    server_ = new XServer;
    if (!server_->start()) server_->display.clear();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (server_ == nullptr) GTEST_SKIP() << "needs Xvfb and xdotool";
    ASSERT_FALSE(server_->display.empty()) << "Xvfb did not start";
  }

  static std::string xdotool(std::vector<std::string> words) {
    words.insert(words.begin(), "xdotool");
    return capture(std::move(words));
  }

  struct Outcome {
    int exitStatus = -1;
    std::string standardError;
    bool yearFileMade = false;
    std::optional<std::string> audio;  // what the disk driver wrote, when it opened its file
  };

  // Starts the window in a fresh folder, types up to three bells on the year
  // prompt and on to a new year's first run, waits for the audio device to be done
  // with, then closes the window.
  Outcome typeBells(const std::vector<std::string>& options,
                    const std::vector<std::string>& audioSettings) {
    Outcome outcome;
    ScriptRun run = prepareRun();
    const fs::path audioFile = run.folder / "audio.raw";
    // A sanitized build checks the window's memory too, but not what the
    // desktop libraries under SDL keep to the end.
    std::vector<std::string> settings = {
        "DISPLAY=" + server_->display, "SDL_VIDEODRIVER=x11",
        "SDL_DISKAUDIOFILE=" + audioFile.string(),
        "LSAN_OPTIONS=print_suppressions=0:suppressions=" PACEWARD_SOURCE_DIR
        "/tests/e2e/window_leaks.supp"};
    settings.insert(settings.end(), audioSettings.begin(), audioSettings.end());
    const fs::path errorFile = run.folder / "stderr.txt";
    const std::vector<std::string> environment = environmentWith(settings);
    const pid_t window = startProgram(run.directory, options, errorFile, &environment);

    std::string windowId;
    const bool shown = eventually([&] {
      std::istringstream found(
          xdotool({"search", "--pid", std::to_string(window), "--name", "^PACEWARD$"}));
      return static_cast<bool>(found >> windowId);
    });
    if (shown) {
      // A new year's file is made by its first run: one is typed and confirmed.
      xdotool({"key",    "--window", windowId, "--delay", "30",     "space",  "y",      "Up",
               "Up",     "Up",       "8",      "7",       "Return", "n",      "8",      "7",
               "Return", "t",        "Return", "1",       "Return", "2",      "Return", "3",
               "Return", "3",        "0",      "Return",  "0",      "Return", "c"});
      outcome.yearFileMade = eventually([&] { return fs::exists(run.directory / "87.DAT"); });
      // The device is opened at the bell, before the keys after it are taken,
      // and closed once its tone has played out.
      if (outcome.yearFileMade && fs::exists(audioFile)) {
        EXPECT_TRUE(eventually([&] { return !holdsOpen(window, audioFile); }))
            << "the audio device stays open";
      }
    }
    ::kill(window, SIGTERM);
    outcome.exitStatus = waitForProgram(window);
    EXPECT_TRUE(shown) << "no window came up";
    outcome.standardError = readWhole(errorFile);
    if (fs::exists(audioFile)) outcome.audio = readWhole(audioFile);
    return outcome;
  }

  static inline XServer* server_ = nullptr;
};

// The disk driver's file holds one tone: silence, then 12000 samples high for
// 30 and low for 30 by turns (800 Hz, a quarter second at 48000 a second),
// then silence again.
void expectOneTone(const std::string& audio) {
  std::vector<std::int16_t> samples(audio.size() / 2);
  std::memcpy(samples.data(), audio.data(), samples.size() * 2);
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_GE(samples.size(), first + kToneSamples)
      << "no whole tone in " << samples.size() << " samples";
  for (std::size_t i = 0; i < kToneSamples; ++i) {
    const std::int16_t expected =
        (i / kHalfPeriod) % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    ASSERT_EQ(samples[first + i], expected) << "sample " << i << " of the tone";
  }
  for (std::size_t i = first + kToneSamples; i < samples.size(); ++i) {
    ASSERT_EQ(samples[i], 0) << "sound " << i - first - kToneSamples << " samples after the tone";
  }
}

TEST_F(WindowBell, QuickBellsOnTheYearPromptPlayOneSquareWaveOn800Hz) {
  const Outcome outcome = typeBells({}, {"SDL_AUDIODRIVER=disk"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
  ASSERT_TRUE(outcome.yearFileMade);
  ASSERT_TRUE(outcome.audio) << "no audio device was opened";
  // One tone, not three.
  expectOneTone(*outcome.audio);
}

// Up held for a second and a half on the year prompt: the X server repeats
// the key (a held 8 first shows it does, typing a row of them), and every
// repeat rings the line editor's bell, yet the speaker sounds one tone.
TEST_F(WindowBell, AHeldKeySoundsOneTone) {
  ScriptRun run = prepareRun({{"87.DAT", "T, 3  15 87 5.2  40  30 \r\n"}});
  const fs::path audioFile = run.folder / "audio.raw";
  const std::vector<std::string> environment =
      environmentWith({"DISPLAY=" + server_->display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                       "SDL_DISKAUDIOFILE=" + audioFile.string(),
                       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one path, joined
                       "LSAN_OPTIONS=print_suppressions=0:suppressions=" PACEWARD_SOURCE_DIR
                       "/tests/e2e/window_leaks.supp"});
  const fs::path errorFile = run.folder / "stderr.txt";
  const pid_t window = startProgram(run.directory, {}, errorFile, &environment);
  std::string windowId;
  ASSERT_TRUE(eventually([&] {
    std::istringstream found(
        xdotool({"search", "--pid", std::to_string(window), "--name", "^PACEWARD$"}));
    return static_cast<bool>(found >> windowId);
  })) << "no window came up";
  // Keys through the server's own keyboard, which repeats a held key; the
  // arrow off the window, so the menu's bar stands where a script puts it.
  xdotool({"mousemove", "0", "0"});
  xdotool({"windowfocus", "--sync", windowId});
  xdotool({"key", "--delay", "30", "space", "y"});
  xdotool({"keydown", "8", "sleep", "1", "keyup", "8"});

  // The screenshots the window writes, in its folder, newest last.
  int shots = 0;
  const auto screenshot = [&]() -> ShotPicture {
    xdotool({"key", "ctrl+F5"});
    ShotPicture picture;
    eventually([&] {
      const std::string errors = readWhole(errorFile);
      const std::string marker = " and ";
      int count = 0;
      std::size_t at = 0, last = std::string::npos;
      while ((at = errors.find("paceward: screenshot ", at)) != std::string::npos) {
        last = at++;
        ++count;
      }
      if (count <= shots) return false;
      shots = count;
      const std::size_t start = errors.find(marker, last) + marker.size();
      picture = readPicture(run.directory / errors.substr(start, errors.find('\n', start) - start));
      return true;
    });
    return picture;
  };
  const ShotPicture eights = screenshot();
  ASSERT_EQ(eights.width, 640);
  int litCells = 0;  // on the year prompt's row
  for (int column = 0; column < 80; ++column) {
    bool lit = false;
    for (int y = 56; y < 64; ++y) {
      for (int x = column * 8; x < column * 8 + 8; ++x) lit = lit || eights.at(x, y) != 0;
    }
    litCells += lit ? 1 : 0;
  }
  EXPECT_GT(litCells, 50) << "the server repeated no held key: the prompt and one 8 make 47";

  xdotool({"key", "Escape"});  // the 8s go
  xdotool({"keydown", "Up", "sleep", "1.5", "keyup", "Up"});
  xdotool({"type", "--delay", "30", "87"});
  xdotool({"key", "Return"});
  // The menu with the year loaded: every key before it is taken.
  const ScriptRun reference = runScript("key Space\ntype y\ntype 87\nkey Enter\nshot menu\n", {},
                                        {{"87.DAT", "T, 3  15 87 5.2  40  30 \r\n"}});
  ASSERT_TRUE(reference.hasShot("menu"));
  const ShotPicture menu = reference.shotPicture("menu");
  EXPECT_TRUE(eventually([&] { return screenshot().indices == menu.indices; }))
      << "the window did not come to the menu";
  EXPECT_TRUE(eventually([&] { return !holdsOpen(window, audioFile); }))
      << "the audio device stays open";
  ::kill(window, SIGTERM);
  EXPECT_EQ(waitForProgram(window), 0) << readWhole(errorFile);
  ASSERT_TRUE(fs::exists(audioFile)) << "no audio device was opened";
  expectOneTone(readWhole(audioFile));
}

TEST_F(WindowBell, NoSoundOpensNoAudioDevice) {
  const Outcome outcome = typeBells({"--no-sound"}, {"SDL_AUDIODRIVER=disk"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
  ASSERT_TRUE(outcome.yearFileMade);
  EXPECT_FALSE(outcome.audio) << "the disk driver wrote " << outcome.audio->size() << " bytes";
  EXPECT_EQ(outcome.standardError, "");
}

TEST_F(WindowBell, AnAudioDeviceThatCannotBeOpenedIsSilentAndSaysNothing) {
  // ALSA on a sound card that is not there, and an audio driver SDL does not have.
  for (const std::vector<std::string>& settings :
       {std::vector<std::string>{"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"},
        std::vector<std::string>{"SDL_AUDIODRIVER=none-such"}}) {
    const Outcome outcome = typeBells({}, settings);
    EXPECT_EQ(outcome.exitStatus, 0) << settings.front();
    EXPECT_TRUE(outcome.yearFileMade) << settings.front();
    EXPECT_EQ(outcome.standardError, "") << settings.front();
  }
}

}  // namespace
}  // namespace paceward::e2e
