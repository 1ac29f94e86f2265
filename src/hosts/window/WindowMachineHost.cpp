// The window's side of the machine: events as input, the picture shown, screenshots.

#include "hosts/window/WindowMachineHost.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/common/Snapshot.h"
#include "hosts/window/InputMapping.h"
#include "hosts/window/WindowManager.h"
#include "platform/Palette.h"

namespace paceward {

namespace {

// The clock the program reads counts hundredths of a second.
long long millisecondsNow() {
  // Read from the system clock, so the value is wall time since the epoch. bell() and
  // keyboardStarved() both take it, so the tone's end and the time it is compared with share one
  // scale.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

// Takes 0x00RRGGBB pixels; packs them into RGB bytes in place to spare memory.
bool writeRgbPng(const std::filesystem::path& file, int width, int height,
                 std::vector<std::uint32_t>& pixels) {
  auto* bytes = reinterpret_cast<unsigned char*>(pixels.data());
  // Packing in place works only front to back: pixel i is read from byte 4i and written from byte
  // 3i, so a write never reaches a pixel not yet read. Pixel 1, for example, is read from bytes
  // 4-7 and lands in 3-5. The caller's pixels are used up afterwards.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t pixel = pixels[i];  // read before its bytes can be overwritten
    bytes[i * 3] = static_cast<unsigned char>(pixel >> 16);
    bytes[i * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
    bytes[i * 3 + 2] = static_cast<unsigned char>(pixel);
  }
  png_image image;
  // libpng's simplified API expects the structure zeroed, its opaque pointer above all, before the
  // version and the picture's shape are filled in.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const int ok =
      png_image_write_to_file(&image, file.string().c_str(), 0, bytes, width * 3, nullptr);
  png_image_free(&image);
  return ok != 0;
}

// "PACEWARD-20261223-064500", with a number added when that name is taken.
std::string screenshotBaseName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "PACEWARD-%Y%m%d-%H%M%S", &local);
  std::string base = stamp;
  // Both file names must be free, since one base serves the pair. A second shot within the same
  // second finds the plain stamp taken and gets "PACEWARD-20261223-064500-2".
  for (int n = 2;
       std::filesystem::exists(base + ".png") || std::filesystem::exists(base + "-640x200.png");
       ++n) {
    base = std::string(stamp) + "-" + std::to_string(n);
  }
  return base;
}

}  // namespace

// The window is borrowed: runWindowHost's session owns it and is destroyed after this object, so
// the bell closes its device before SDL quits. PACEWARD_BENCH counts as set even when empty.
WindowMachineHost::WindowMachineHost(SDL_Window* window, bool soundOn)
    : window_(window), bell_(soundOn), benchmarking_(std::getenv("PACEWARD_BENCH") != nullptr) {}

void WindowMachineHost::keyboardStarved(Machine& machine) {
  if (machine.video.changeCount != presentedChangeCount_ || pictureStale_) present(machine);

  const long long now = millisecondsNow();
  bell_.settle(now);
  int timeout = inputWait_.nextTimeout(now);
  // Wake when the bell's tone has played out, to close the audio device.
  const int bellTimeout = bell_.millisecondsToSettle(now);
  if (bellTimeout >= 0 && (timeout < 0 || bellTimeout < timeout)) timeout = bellTimeout;

  SDL_Event event;
  const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
  if (got == 0) return;
  // Everything queued, in its order: the machine hands it to the program so.
  do {
    handle(event, machine);
  } while (SDL_PollEvent(&event) != 0);
}

std::int32_t WindowMachineHost::timeOfDayCentiseconds() {
  inputWait_.clockRead();
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Whole seconds and fraction come from the same reading, so they cannot straddle a second. The
  // clamp below keeps the hundredths within 0-99 even if the conversion to time_t rounded up.
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  const auto centiseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10;
  // Hundredths since local midnight: 06:45:00.37 gives 24300 * 100 + 37 = 2430037. The value
  // starts again from 0 at midnight.
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
         static_cast<std::int32_t>(std::max<long long>(0, std::min<long long>(99, centiseconds)));
}

void WindowMachineHost::bell() { bell_.ring(millisecondsNow); }

void WindowMachineHost::handle(const SDL_Event& event, Machine& machine) {
  switch (event.type) {
    case SDL_QUIT: throw HostStop{0, ""};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        pictureStale_ = true;
      }
      return;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      switch (windowCommandForKey(key.scancode, key.mod)) {
        case WindowCommand::ToggleFullscreen:
          if (event.key.repeat == 0) setFullscreen(!fullscreen());
          return;
        case WindowCommand::Screenshot:
          if (event.key.repeat == 0) takeScreenshot(machine);
          return;
        case WindowCommand::None: break;
      }
      // The text this key types, if any, comes next and repeats with it.
      keyRepeats_ = event.key.repeat != 0;
      if (auto press = keyPressForKey(key.scancode, key.sym, key.mod))
        machine.queueKey(*press, keyRepeats_);
      return;
    }
    case SDL_TEXTINPUT:
      for (const KeyPress& press : keyPressesForText(event.text.text))
        machine.queueKey(press, keyRepeats_);
      return;
    case SDL_MOUSEMOTION: movePointer(machine, event.motion.x, event.motion.y); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      movePointer(machine, event.button.x, event.button.y);
      const int bit = buttonBitFor(event.button.button);
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
      // SDL counts the clicks by the desktop's double-click time and distance.
      machine.queueButtons(buttons_, down && bit == 1 && event.button.clicks >= 2);
      return;
    }
    default: return;
  }
}

void WindowMachineHost::movePointer(Machine& machine, int windowX, int windowY) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const GridPoint point = gridPointFor(letterboxFor(width, height), windowX, windowY);
  machine.queueMove(point.x, point.y);
  // The arrow, when shown, follows.
  if (machine.mouse.visibility == 0) pictureStale_ = true;
}

// The picture with the driver's arrow over it while the driver shows it.
const std::uint8_t* WindowMachineHost::pictureIndices(const Machine& machine) {
  return pictureWithArrow(machine, withArrow_);
}

void WindowMachineHost::present(const Machine& machine) {
  presentedChangeCount_ = machine.video.changeCount;
  pictureStale_ = false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Letterbox box = letterboxFor(surface->w, surface->h);
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, surface->w, box.y},
      {0, box.y + box.height, surface->w, surface->h - box.y - box.height},
      {0, box.y, box.x, box.height},
      {box.x + box.width, box.y, surface->w - box.x - box.width, box.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }

  const std::uint8_t* indices = pictureIndices(machine);
  const auto colors = pictureColors(machine.video);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (surface->format->BytesPerPixel == 4) {
    PixelLayout layout;
    layout.redShift = surface->format->Rshift;
    layout.greenShift = surface->format->Gshift;
    layout.blueShift = surface->format->Bshift;
    layout.alwaysSet = surface->format->Amask;
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   std::ptrdiff_t{box.y} * surface->pitch + std::ptrdiff_t{box.x} * 4;
    scaler_.scale(indices, kScreenWidth, kScreenHeight, colors, box.width, box.height,
                  reinterpret_cast<std::uint32_t*>(origin), surface->pitch / 4, layout);
  } else {
    // An unusual window format: scale in the standard layout and let SDL convert.
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(box.width) *
                                      static_cast<std::size_t>(box.height));
    scaler_.scale(indices, kScreenWidth, kScreenHeight, colors, box.width, box.height,
                  scaled.data(), box.width, PixelLayout{});
    auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                   std::ptrdiff_t{box.y} * surface->pitch +
                   std::ptrdiff_t{box.x} * surface->format->BytesPerPixel;
    SDL_ConvertPixels(box.width, box.height, SDL_PIXELFORMAT_RGB888, scaled.data(), box.width * 4,
                      surface->format->format, origin, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);

  // The benchmark times start-up and key response from these lines.
  if (benchmarking_) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "paceward-bench: frame %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
  }
}

bool WindowMachineHost::fullscreen() const {
  return laidOver_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowMachineHost::setFullscreen(bool on) {
  pictureStale_ = true;
  if (!on && laidOver_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    laidOver_ = false;
    return;
  }
  if (on == fullscreen()) return;
  if (!on || desktopHasWindowManager(window_)) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // Nobody would act on the request for full screen: the window takes the
  // display's place and size itself, as an X client may where no manager is.
  SDL_Rect display{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  laidOver_ = true;
}

// The picture as the window shows it (4:3, at the window's scale) and the
// raw 640x200 picture, as a script's shot writes it.
void WindowMachineHost::takeScreenshot(const Machine& machine) {
  int width = 0, height = 0;
  // The surface's size is preferred because present() scales to it, so the file matches the window
  // pixel for pixel.
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    width = surface->w, height = surface->h;
  } else {
    SDL_GetWindowSize(window_, &width, &height);
  }
  const Letterbox box = letterboxFor(width, height);
  const std::string base = screenshotBaseName();
  bool written = false;
  if (box.width > 0 && box.height > 0) {
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(box.width) *
                                     static_cast<std::size_t>(box.height));
    // A scaler of its own leaves the one present() uses untouched.
    PictureScaler scaler;
    scaler.scale(pictureIndices(machine), kScreenWidth, kScreenHeight, pictureColors(machine.video),
                 box.width, box.height, shown.data(), box.width, PixelLayout{});
    written = writeRgbPng(base + ".png", box.width, box.height, shown);
  }
  // The snapshot stands left of the && so that it is written even when the first file failed. It
  // is made from the video state alone, without going through pictureIndices().
  written = writeSnapshotPng(machine.video, base + "-640x200.png") && written;
  if (written) {
    std::fprintf(stderr, "paceward: screenshot %s.png and %s-640x200.png\n", base.c_str(),
                 base.c_str());
  } else {
    std::fprintf(stderr, "paceward: cannot write the screenshot %s.png\n", base.c_str());
  }
}

}  // namespace paceward
