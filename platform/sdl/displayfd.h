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

// Sets the window's title on X11 as SDL_SetWindowTitle does, but whatever
// the program's locale: the UTF-8 title as the desktop's name of the window
// (_NET_WM_NAME), and `plain` (ASCII) as its name for the oldest window
// managers (WM_NAME).  SDL leaves both unchanged when the locale cannot
// convert the title (the "C" locale and an en dash).  Nothing on other
// video drivers.
void settitle(SDL_Window* window, const char* utf8, const char* plain);

}  // namespace platform::sdl
