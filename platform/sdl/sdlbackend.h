// The game's window: one SDL2 window that shows the 80 x 25 text console
// and, for each round and each playback, the 640 x 480 arena, and that turns
// key presses into the PC's key codes.
//
// The picture is scaled into the window's own surface in software (see
// scale.h) and only what changed since the last picture is drawn and sent
// to the display; on X11 that goes through shared memory, so a frame in
// which a player moves a few pixels costs next to nothing, with or without
// a graphics card.  The picture reaches the window when the game waits: at
// every delay() (the start of each frame, the opening explosions' steps,
// the pauses), while it waits for a key, and when it polls the keyboard
// after the picture has changed.  Nothing waits for the display's refresh,
// so the game's pace stays its delay plus the frame's work.
//
// Hot keys that the game never sees: Alt+Enter and F11 switch between a
// window and the desktop's full screen, F12 and PrintScreen save the picture
// as quarv-NNNN.png in the current directory.  Closing the window ends the
// program at once with status 0 (std::exit, so an open record file is
// flushed and closed).
//
// With the environment variable QUARV_FRAMELOG set to a file name, the
// window appends a line to that file, with its time in microseconds, at the
// start ("d") and the end ("w") of every delay(), at the start of every wait
// for a key ("k"), and for every picture shown ("p", then the microseconds
// it took in all, finding the changes, drawing them, and handing them to
// the display), for measuring the frame period and the present.
#pragma once

#include <memory>
#include <string>

#include "backend.h"

namespace platform {

struct SdlOptions {
  bool fullscreen = false;  // start on the desktop's full screen
  int scale = 0;            // window size in multiples of 640 x 480; 0 = the largest that fits
};

// Opens the window; nullptr with the reason in `error` when there is no
// display, no window can be opened or no console font can be loaded.
std::unique_ptr<Backend> makesdlbackend(const SdlOptions& options, std::string& error);

// Sets the open window's title (UTF-8); nothing when no window is open.
void setwindowtitle(const std::string& title);

}  // namespace platform
