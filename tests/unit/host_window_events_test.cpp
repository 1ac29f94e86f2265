// The window host's wait for input, on SDL's dummy video driver (no display):
// events reach the machine as the program expects them, and the picture is
// presented when it changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "hosts/window/WindowMachineHost.h"

namespace paceward {
namespace {

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // 1000x600: the picture is 800x600 with bars of 100 left and right.
    window_ = SDL_CreateWindow("PACEWARD", 0, 0, 1000, 600, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_StartTextInput();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    host_ = std::make_unique<WindowMachineHost>(window_);
    machine_ = std::make_unique<Machine>();
    machine_->host = host_.get();
  }
  void TearDown() override {
    host_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    push(event);
  }
  static void pushKey(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    push(event);
  }
  static void pushButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    push(event);
  }
  static void pushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
  }
  // The program's read of an empty keyboard, with the clock read first so
  // that the host does not wait for ever when nothing is queued; then the
  // program's further reads until the machine has handed out all the host
  // queued, the keys kept in taken_.
  void starve() {
    machine_->timeOfDayCentiseconds();
    host_->keyboardStarved(*machine_);
    while (!machine_->input.empty()) {
      if (const auto key = machine_->takeKey()) taken_.push_back(*key);
    }
  }
  std::vector<KeyPress>& keys() { return taken_; }
  // The colour the window shows at (x, y), as 0xRRGGBB.
  int windowColorAt(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    Uint32 pixel = 0;
    std::memcpy(&pixel,
                static_cast<const Uint8*>(surface->pixels) + std::ptrdiff_t{y} * surface->pitch +
                    std::ptrdiff_t{x} * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowMachineHost> host_;
  std::unique_ptr<Machine> machine_;
  std::vector<KeyPress> taken_;
};

TEST_F(WindowEvents, TypedTextAndKeysQueueInOrder) {
  pushKey(SDL_SCANCODE_A);  // its character comes from the text event
  pushText("a");
  pushText("\xC3\xA9");  // é
  pushKey(SDL_SCANCODE_PAGEDOWN);
  pushKey(SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 1);  // held: it repeats
  pushKey(SDL_SCANCODE_RETURN);
  starve();
  ASSERT_EQ(keys().size(), 5u);
  EXPECT_EQ(keys()[0].character, 'a');
  EXPECT_EQ(keys()[1].character, 130);
  EXPECT_EQ(keys()[2].character, 0);
  EXPECT_EQ(keys()[2].scanCode, 81);
  EXPECT_EQ(keys()[3].scanCode, 81);
  EXPECT_EQ(keys()[4].character, 13);
}

TEST_F(WindowEvents, PressAndReleaseAreBothSeen) {
  // Both queued before the program looks: the press must not be lost, and
  // each reaches the program at a read of its own, without the host asked
  // (and so sleeping) again in between.
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 300);
  host_->keyboardStarved(*machine_);
  EXPECT_FALSE(machine_->takeKey());
  EXPECT_EQ(machine_->mouse.buttons, 1);
  EXPECT_EQ(machine_->mouse.x, 320);
  EXPECT_EQ(machine_->mouse.y, 100);
  EXPECT_FALSE(machine_->takeKey());
  EXPECT_EQ(machine_->mouse.buttons, 0);
  EXPECT_EQ(machine_->mouse.leftPresses, 1) << "the driver counted the press";
  EXPECT_TRUE(machine_->input.empty());
}

// Keys and button changes taken in one batch reach the program in the order
// they happened: M typed, then a click, gives the M to a read that sees no
// press yet, and the press to the next read.
TEST_F(WindowEvents, AKeyAndAClickInOneBatchKeepTheirOrder) {
  pushKey(SDL_SCANCODE_M);
  pushText("m");
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 300);
  pushText("x");
  host_->keyboardStarved(*machine_);
  auto key = machine_->takeKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 'm');
  EXPECT_EQ(machine_->mouse.leftPresses, 0) << "the click came after the key";
  EXPECT_EQ(machine_->mouse.x, 0);
  EXPECT_FALSE(machine_->takeKey());
  EXPECT_EQ(machine_->mouse.leftPresses, 1);
  EXPECT_FALSE(machine_->takeKey());
  key = machine_->takeKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->character, 'x');
}

// SDL counts a double click by the desktop's time and distance; its second
// press, reaching a screen that began to wait since the first, is no click.
TEST_F(WindowEvents, TheSecondPressOfADoubleClickOnTheNextScreenIsNoClick) {
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300, 1);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 300, 1);
  starve();
  EXPECT_EQ(machine_->mouse.leftPresses, 1);
  machine_->mouse.leftPresses = 0;
  machine_->mouse.screenBegunSinceClick = true;  // the screen the click chose
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 501, 300, 2);
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 501, 300, 2);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 501, 300, 3);
  starve();
  EXPECT_EQ(machine_->mouse.leftPresses, 0) << "neither the second press nor a third";
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 501, 300, 3);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 700, 300, 1);
  starve();
  EXPECT_EQ(machine_->mouse.leftPresses, 1) << "a new click counts";
}

// A held key's repeats, and the text a repeat types, are told as repeats,
// so that they sound no second bell.
TEST_F(WindowEvents, AHeldKeysRepeatsAreToldAsRepeats) {
  pushKey(SDL_SCANCODE_UP);
  pushKey(SDL_SCANCODE_UP, KMOD_NONE, 1);
  pushKey(SDL_SCANCODE_A);
  pushText("a");
  pushKey(SDL_SCANCODE_A, KMOD_NONE, 1);
  pushText("a");
  machine_->timeOfDayCentiseconds();
  host_->keyboardStarved(*machine_);
  std::vector<bool> repeats;
  for (const InputEvent& event : machine_->input) repeats.push_back(event.repeat);
  EXPECT_EQ(repeats, (std::vector<bool>{false, true, false, true}));
}

TEST_F(WindowEvents, ButtonsCombineIntoTheDriverBits) {
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 150, 10);
  starve();
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 10);
  for (int i = 0; i < 3; ++i) starve();  // the program keeps polling
  EXPECT_EQ(machine_->mouse.buttons, 3);
  EXPECT_EQ(machine_->mouse.x, 40);
  EXPECT_EQ(machine_->mouse.y, 3);
}

// The program moves the pointer itself (the menu puts it on its first row).
// The next move of the real mouse, even one that lands on the pixel the
// window gave last, and a click with the mouse held still, bring it back.
TEST_F(WindowEvents, AMoveBackToWhereTheMouseWasReachesTheProgram) {
  pushMotion(500, 300);
  starve();
  ASSERT_EQ(machine_->mouse.x, 320);
  ASSERT_EQ(machine_->mouse.y, 100);
  machine_->mouse.x = 62;
  machine_->mouse.y = 80;
  pushMotion(501, 301);  // the same picture pixel as before
  starve();
  EXPECT_EQ(machine_->mouse.x, 320);
  EXPECT_EQ(machine_->mouse.y, 100);

  machine_->mouse.x = 62;
  machine_->mouse.y = 80;
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 501, 301);
  starve();
  EXPECT_EQ(machine_->mouse.x, 320);
  EXPECT_EQ(machine_->mouse.y, 100);
  EXPECT_EQ(machine_->mouse.leftPresses, 1);
}

TEST_F(WindowEvents, MotionOverTheBarsIsClamped) {
  pushMotion(20, 599);
  starve();
  EXPECT_EQ(machine_->mouse.x, 0);
  EXPECT_EQ(machine_->mouse.y, 199);
}

TEST_F(WindowEvents, WithoutADriverTheMouseIsLeftAlone) {
  machine_->mouse.installed = false;
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300);
  starve();
  EXPECT_EQ(machine_->mouse.buttons, 0);
  EXPECT_EQ(machine_->mouse.x, 0);
}

TEST_F(WindowEvents, ClosingTheWindowStopsTheRunWithStatusZero) {
  pushText("x");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  try {
    starve();
    FAIL() << "no HostStop";
  } catch (const HostStop& stop) {
    EXPECT_EQ(stop.exitStatus, 0);
  }
}

TEST_F(WindowEvents, WatchingTheClockWakesTheHostWithoutEvents) {
  const auto before = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) starve();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
  EXPECT_TRUE(keys().empty());
}

// A timed wait polls without pause: each empty read sleeps until the clock
// has moved on, no longer, so the wait sees every hundredth and costs nothing.
TEST_F(WindowEvents, WatchingTheClockSleepsUntilItsNextHundredth) {
  for (int pass = 0; pass < 10; ++pass) {
    const std::int32_t read = machine_->timeOfDayCentiseconds();
    const auto before = std::chrono::steady_clock::now();
    // A window event (the server catching up on a busy machine) may end one
    // wait early; the clock still moves within a few.
    for (int wait = 0; wait < 3 && machine_->timeOfDayCentiseconds() == read; ++wait) {
      host_->keyboardStarved(*machine_);
    }
    EXPECT_NE(machine_->timeOfDayCentiseconds(), read) << "pass " << pass;
    // A hundredth is 10 ms; the bound only says the host does not sleep on
    // for want of an event, with room for a machine busy with other work.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500))
        << "pass " << pass;
  }
}

TEST_F(WindowEvents, PresentsTheChangedPictureInsideTheLetterbox) {
  machine_->video.mode = DisplayMode::Color16;
  machine_->video.background = 1;  // pixel value 0 shows blue
  for (int x = 320; x < 640; ++x) {
    for (int y = 0; y < 200; ++y) machine_->video.pixel(x, y) = 14;  // right half yellow
  }
  ++machine_->video.changeCount;
  starve();
  ASSERT_NE(SDL_GetWindowSurface(window_), nullptr);
  EXPECT_EQ(windowColorAt(50, 300), 0x000000);   // left bar
  EXPECT_EQ(windowColorAt(950, 300), 0x000000);  // right bar
  EXPECT_EQ(windowColorAt(300, 300), 0x0000AA);  // blue background
  EXPECT_EQ(windowColorAt(700, 300), 0xFFFF55);  // yellow
  EXPECT_EQ(windowColorAt(100, 0), 0x0000AA);
  EXPECT_EQ(windowColorAt(899, 599), 0xFFFF55);
}

TEST_F(WindowEvents, TheDriversArrowShowsOnlyWhileItsCountIsZero) {
  // Just inside the arrow's white fill, below and right of its tip.
  const auto centreColor = [&] {
    return windowColorAt(100 + (320 + 1) * 800 / 640 + 1, (100 + 4) * 600 / 200 + 1);
  };
  pushMotion(500, 300);
  starve();
  ASSERT_EQ(machine_->mouse.x, 320);
  machine_->mouse.visibility = -1;  // hidden, as after the reset
  starve();
  EXPECT_EQ(centreColor(), 0x000000);
  machine_->mouse.visibility = 0;
  ++machine_->video.changeCount;
  starve();
  EXPECT_EQ(centreColor(), 0xFFFFFF);
  machine_->mouse.visibility = -1;
  ++machine_->video.changeCount;
  starve();
  EXPECT_EQ(centreColor(), 0x000000);
}

TEST_F(WindowEvents, AltEnterTogglesFullScreenAndTypesNothing) {
  pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  starve();
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP,
            static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  starve();
  EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_TRUE(keys().empty());
}

TEST_F(WindowEvents, CtrlF5WritesTwoPicturesAndNeverReachesTheProgram) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("paceward-shots-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  pushKey(SDL_SCANCODE_F5, KMOD_LCTRL);
  starve();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(keys().empty());
  int shown = 0, raw = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind("PACEWARD-", 0), 0u) << name;
    if (name.size() > 12 && name.substr(name.size() - 12) == "-640x200.png") {
      ++raw;
    } else if (entry.path().extension() == ".png") {
      ++shown;
    }
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(raw, 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace paceward
