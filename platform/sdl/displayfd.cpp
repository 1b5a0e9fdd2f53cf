// Kept apart: SDL_syswm.h brings in Xlib.h and its macros (None, Bool, ...).
#include "displayfd.h"

#include <SDL_syswm.h>

namespace platform::sdl {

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

}  // namespace platform::sdl
