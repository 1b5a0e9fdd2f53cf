// Kept apart: SDL_syswm.h brings in Xlib.h and its macros (None, Bool, ...).
#include "displayfd.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

unsigned long guarded = 0;  // the window's X id

// Xlib may not be called again from here, and neither may the exit
// handlers, which would close the window through it.
[[noreturn]] void windowgone() {
  std::fflush(nullptr);  // a record being written keeps everything so far
  _exit(0);
}

int onerror(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->resourceid == guarded) windowgone();
  return 0;
}

int onioerror(Display*) { windowgone(); }

}  // namespace
#endif

int displayfd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

void guarddisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    guarded = info.info.x11.window;
    XSetErrorHandler(onerror);
    XSetIOErrorHandler(onioerror);
  }
#else
  (void)window;
#endif
}

void settitle(SDL_Window* window, const char* utf8) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window w = info.info.x11.window;
  XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(utf8), static_cast<int>(std::strlen(utf8)));
  XFlush(display);
#else
  (void)window;
  (void)utf8;
#endif
}

}  // namespace platform::sdl
