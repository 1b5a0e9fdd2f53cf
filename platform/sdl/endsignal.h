// The signals that ask the program to end: SIGTERM, SIGINT, SIGHUP and
// SIGQUIT.  Their handlers only note the signal and wake the window's wait;
// the window's event loop then ends the game in its own time (never in the
// middle of writing a record), flushing every open file first so that a
// record being written keeps every key and explosion so far.
//
// The game then ends by the same signal, with its default action, as if it
// had not been caught: whoever sent it (a shell, a session manager, a test
// harness) learns what ended the game, as with any other program.  Closing
// the window is the player's own way out, and ends with status 0 instead.
#pragma once

namespace platform::sdl {

// Installs the handlers; SDL's own (SIGINT and SIGTERM only) must be kept
// off with SDL_HINT_NO_SIGNAL_HANDLERS.
void catchendsignals();
// The signal caught, or 0.
int caughtsignal();
// A descriptor that becomes readable once a signal is caught, to wait on
// beside the display's; -1 when none could be made.
int endsignalfd();
// Flushes every open file, closes SDL and raises `signal` again with its
// default action.
[[noreturn]] void endbysignal(int signal);

}  // namespace platform::sdl
