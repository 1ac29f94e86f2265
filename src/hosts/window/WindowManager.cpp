// Whether the window's desktop has a window manager to ask for full screen.
// Only this file sees Xlib's names, which clash with the program's own.

#include "hosts/window/WindowManager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace paceward {

// Xlib is taken from the process, where SDL has loaded it, so the window
// needs no X11 link of its own.
bool desktopHasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return true;
  auto* internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  auto* getProperty = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
  auto* release = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
  bool found = true;
  if (internAtom != nullptr && getProperty != nullptr && release != nullptr) {
    Display* display = info.info.x11.display;
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const Window root = DefaultRootWindow(display);
    found = getProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                        &after, &value) == Success &&
            items == 1;
    if (value != nullptr) release(value);
  }
  dlclose(xlib);
  return found;
}

}  // namespace paceward
