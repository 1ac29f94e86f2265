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

TEST_F(WindowBell, QuickBellsOnTheYearPromptPlayOneSquareWaveOn800Hz) {
  const Outcome outcome = typeBells({}, {"SDL_AUDIODRIVER=disk"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
  ASSERT_TRUE(outcome.yearFileMade);
  ASSERT_TRUE(outcome.audio) << "no audio device was opened";

  std::vector<std::int16_t> samples(outcome.audio->size() / 2);
  std::memcpy(samples.data(), outcome.audio->data(), samples.size() * 2);
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_GE(samples.size(), first + kToneSamples)
      << "no whole tone in " << samples.size() << " samples";
  // High for 30 samples, low for 30: 800 periods a second, a quarter second long.
  for (std::size_t i = 0; i < kToneSamples; ++i) {
    const std::int16_t expected =
        (i / kHalfPeriod) % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    ASSERT_EQ(samples[first + i], expected) << "sample " << i << " of the tone";
  }
  // One tone, not three: silence after it.
  for (std::size_t i = first + kToneSamples; i < samples.size(); ++i) {
    ASSERT_EQ(samples[i], 0) << "sound " << i - first - kToneSamples << " samples after the tone";
  }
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
