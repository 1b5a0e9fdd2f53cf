// The game's window: one SDL2 window that shows the 80 x 25 text console
// and, for each round and each playback, the 640 x 480 arena, and that turns
// key presses into the PC's key codes.
//
// The picture is scaled into the window's picture in software (see
// scale.h) and only what changed since the last picture is drawn and sent
// to the display; on X11 that goes through memory shared with the X server
// (xshm.h), so a frame in which a player moves a few pixels costs next to
// nothing, with or without a graphics card.  The picture reaches the window
// when the game waits: at the start of every delay() (the start of each
// frame, the opening explosions' steps, the pauses), while it waits for a
// key, and when it polls the keyboard during long work.  Nothing waits for
// the display's refresh or for the X server to have drawn the last picture
// (a picture that comes before the server is done is drawn once it is, in
// the same wait or the next one), so the game's pace stays its delay plus
// the frame's work.
//
// The window's title names the record being played back; its icon is the
// game's own (dist/icons).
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
// the display, then the number of rectangles sent and their area in window
// pixels, -1 for the whole window), for measuring the frame period and the
// present.
#pragma once

#include <memory>
#include <string>

#include "backend.h"

namespace platform {

struct SdlOptions {
  bool fullscreen = false;  // start on the desktop's full screen
  // Window size in multiples of 640 x 480; 0 = the largest that fits.  A
  // size larger than the desktop is cut to the largest that fits, and one
  // line on stderr says so.
  int scale = 0;
  // The picture only at whole multiples of its size, black around it,
  // also on the full screen and in a window resized by hand: every pixel
  // of a trail equally sharp.  (Smaller than the picture, it is shrunk.)
  bool integerscale = false;
};

// Opens the window; nullptr with the reason in `error` when there is no
// display, no window can be opened or no console font can be loaded.
std::unique_ptr<Backend> makesdlbackend(const SdlOptions& options, std::string& error);

// The window's title is "quarv", and "quarv – NAME" while the arena
// shows the playback of the record NAME: the record named before the arena
// opens (setreplayname), or the one typed at the options menu's question.
// setwindowtitle() shows another title instead, until it is called with an
// empty one.  Both do nothing when there is no window.
void setwindowtitle(const std::string& title);
// The record about to be played back (a name as given to the game, with or
// without a directory): named in the title once the arena opens for it.
// Any console output before that (the record could not be opened) forgets it.
void setreplayname(const std::string& name);
// The name of a record as the title shows it: without its directory, in
// capitals, as the game names its record files.
std::string recordtitle(const std::string& name);

}  // namespace platform
