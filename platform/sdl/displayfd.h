// The connection to the display server that a window's events come in on.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// The file descriptor of the X11 connection behind `window`, to wait on
// for events; -1 on other video drivers.
int displayfd(SDL_Window* window);

// From here on, the display server losing `window` (destroyed from outside,
// or the server gone) ends the program with status 0, as closing it does,
// after every open file is flushed; other protocol errors are ignored
// instead of ending the program.  Nothing on other video drivers.
void guarddisplay(SDL_Window* window);

// Sets the window's title as the desktop shows it (_NET_WM_NAME) on X11
// straight from its UTF-8, whatever the program's locale.  Nothing on
// other video drivers.
void settitle(SDL_Window* window, const char* utf8);

}  // namespace platform::sdl
