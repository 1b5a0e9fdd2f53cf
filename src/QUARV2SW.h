// Program-wide state of the game: the settings, the recording state and the
// round's frame operations.  Every setting has its default set by
// checkparams() at program start and is changed afterwards only by the
// options menu and the automatic handicap.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------- settings
extern int16_t players;         // players in the game, 2..4 (slots 0..players-1)
extern int16_t delaytime;       // wait at the start of every frame, ms
extern int16_t explochance;     // a small random explosion about once in this many frames
extern int16_t bigexplochance;  // a large random explosion about once in this many frames
extern int16_t recording;       // non-zero: every round is written to recordname
extern char recordname[80];     // record file name, upper case with .QRV
extern int16_t explosiontype;   // shape of every explosion, 0..5, or 6 for a random one each
extern int16_t penalize[4];     // handicap of players 1..4, as the menu shows it

// ---------------------------------------------------------------- recording
extern FILE* recordfile;  // open from the start of a recorded round to its end
extern uint32_t track;    // frame number of recorded events; 256 before the first frame
// Set when the round just played was meant to be recorded but its record
// file could not be created or written; the match loop tells the player.
extern int16_t recordfailed;

// Colours of players 1..4: light red, light blue, light cyan, light green.
extern const int16_t playcolor[4];

// ---------------------------------------------------------------- operations
// random x n / 32768 in 32-bit arithmetic: 0..n-1.
int16_t randomdraw(int16_t n);

// Opens the graphics screen, draws the border, seeds the generator and sets
// up all four players; 0 when the screen could not be opened.
int16_t startup();
// Back to the text console.
void closedown();
// Start positions and the opening explosion of every player in the game.
void startingexp();
// The wait at the start of every frame.
void dodelay();
// One round: 1..4 the winner, 255 a lone survivor who never steered, 0 nobody.
int16_t game();
// Every setting at its default, no handicap anywhere.
void defaultsettings();
// Defaults, then a command-line playback (0) or the options menu's answer.
int16_t checkparams(int argc, char** argv);
// The whole program after the backend is chosen; returns the exit status.
int quarvmain(int argc, char** argv);

// The options menu: 1 start playing, 0 quit.
int16_t changeoptions();
