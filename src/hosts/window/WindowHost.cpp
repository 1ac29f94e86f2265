// The SDL2 window host: the window opened, the program run in it, everything closed again.

#include "hosts/window/WindowHost.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/window/InputMapping.h"
#include "hosts/window/WindowMachineHost.h"
#include "hosts/common/HostedProgram.h"
#include "platform/ExitStatus.h"

namespace paceward {

namespace {

struct SdlSession {
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
};

// SDL's drivers that show a real window. Its off-screen and dummy drivers
// would run the program where nobody sees it, so they are used only when
// asked for by name (SDL_VIDEODRIVER).
std::string displayDrivers() {
  std::string list;
  const bool waylandReachable = std::getenv("XDG_RUNTIME_DIR") != nullptr;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    // Without a runtime directory the Wayland library only complains on stderr.
    if (name == "wayland" && !waylandReachable) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace

int runWindowHost(const HostOptions& options) {
  if (std::getenv("SDL_VIDEODRIVER") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displayDrivers().c_str());
  // A program that mostly waits for a runner's key lets the desktop's
  // screen saver run, and leaves the mouse free outside its window.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // A double click is two presses within 400 ms and 4 pixels, unless the
  // desktop's session says otherwise through SDL's own variables.
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "400");
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
  // Only the video subsystem: anything more (joysticks, sensors) would make
  // the event wait poll instead of sleep.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(
        stderr,
        "paceward: no display to open a window on (%s); use --script FILE to run without one\n",
        SDL_GetError());
    SDL_Quit();
    return kExitNoWindow;
  }
  SdlSession session;

  // On X11 the window's own pixels go straight to the server; SDL would
  // otherwise put an OpenGL texture behind them, which costs far more memory
  // and start-up time than a 640x200 picture needs.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  SDL_Rect desktop{0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &desktop);
  const WindowSize size = defaultWindowSize(desktop.w, desktop.h);
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  session.window = SDL_CreateWindow("PACEWARD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, flags);
  if (session.window == nullptr) {
    std::fprintf(stderr,
                 "paceward: cannot open a window (%s); use --script FILE to run without one\n",
                 SDL_GetError());
    return kExitNoWindow;
  }
  SDL_SetWindowMinimumSize(session.window, 320, 240);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_StartTextInput();

  WindowMachineHost host(session.window, options.soundOn);
  // Full screen once the window is there, by the desktop or by itself.
  if (options.fullscreen) host.setFullscreen(true);
  return runHostedProgram(options, host);
}

}  // namespace paceward
