// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT, and SIGPIPE: the console's reader has gone, as when its output
// was piped into a pager that quit), taken on the game's own thread.  Their handler only notes the
// signal and wakes a waiting poll; the backend acts on the note where the
// game calls it anyway (its keyboard poll and its delay, every frame and at
// every prompt): it flushes every open stdio stream, the record file among
// them, puts the display back, and ends the program by the same signal, as
// if it had never been caught, so the parent sees what ended it.
#pragma once

namespace platform {

// Installs the handler for the five signals, except for a signal that is
// ignored (as nohup leaves SIGHUP when the program starts): that one stays
// ignored.  Calling it again changes nothing.
void catchendsignals();

// The signal noted and not yet acted on, 0 if none.
int caughtsignal();

// A descriptor that becomes readable once a signal is noted: poll it beside
// what a backend waits for, and the wait ends at once.  -1 before
// catchendsignals() (poll ignores it then).
int signalwakefd();

// Flushes every open stdio stream, runs `restore` (may be null) to put the
// terminal or the screen back, and ends the program by `sig` with the
// default action.
[[noreturn]] void endbysignal(int sig, void (*restore)());

// If a signal has been noted: endbysignal() with it.
void endifsignalled(void (*restore)());

}  // namespace platform
