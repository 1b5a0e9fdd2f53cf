// The connection to the display server that a window's events come in on.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// The file descriptor of the X11 connection behind `window`, to wait on
// for events; -1 on other video drivers.
int displayfd(SDL_Window* window);

}  // namespace platform::sdl
