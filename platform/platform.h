// The machine as the game sees it: a 640 x 480 screen of 16 colour indices,
// a keyboard queue, a text console, files, a millisecond delay, a clock seed
// and a random generator.  This is the only header of the platform that game
// code includes; which backend stands behind it (a window, or memory and the
// terminal) is chosen once at start by the program's entry, never by the game.
//
// Everything here runs on the game's one thread.  Nothing calls back into the
// game, except that a backend may end the program (window closed, end of
// input) with std::exit, which flushes and closes any open record file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

constexpr int16_t SCREENWIDTH = 640;
constexpr int16_t SCREENHEIGHT = 480;

// ---------------------------------------------------------------- screen
// The screen exists between opengraphics() and closegraphics().  Outside it
// the drawing calls still work on the same memory, but nothing is shown.

// Switches to the graphics screen, cleared to colour 0.  Returns 0 when the
// screen is ready and a negative value when it could not be opened.
int16_t opengraphics();
// Back to the text console, as it was before opengraphics().
void closegraphics();

// Current colour for line, rectangle, arc and circle (index 0..15).
void setcolor(int16_t color);
// One pixel.  Coordinates off the screen are ignored.
void putpixel(int16_t x, int16_t y, int16_t color);
// The colour index at (x, y); 0 off the screen.
int16_t getpixel(int16_t x, int16_t y);
// Segment from (x1, y1) to (x2, y2), both end points included.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// A point of the plane.
struct Point {
  int16_t x, y;
};
// The segments from points[0] to points[1], points[1] to points[2] and on to
// points[count - 1]: the pixels line() draws for each of them (all in the
// current colour, so the order they are stored in does not show); fewer
// than two points draw nothing.
void polyline(const Point* points, int count);
// chains polylines of `length` points each, one after another in `points`:
// the pixels polyline() draws for each of them.
void polylines(const Point* points, int chains, int length);
// The pixels at the points, each as putpixel() would put it in `color`.
void putpixels(const Point* points, int count, int16_t color);
// Outline of the rectangle with these corners.
void rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Arc of the circle about (x, y), counter-clockwise from start to end degrees,
// counted from 3 o'clock; any integer angle means its remainder modulo 360.
void arc(int16_t x, int16_t y, int16_t start, int16_t end, int16_t radius);
// Arcs of one circle, arc(x, y, spans[i].start, spans[i].end, radius) for
// each of the count spans in turn.
struct Span {
  int16_t start, end;
};
void arcs(int16_t x, int16_t y, const Span* spans, int count, int16_t radius);
// Circle outline about (x, y).
void circle(int16_t x, int16_t y, int16_t radius);

// Every figure is clipped to the screen analytically: its cost follows the
// pixels that land on the screen, so a figure far off the screen, or a circle
// enclosing all of it, costs next to nothing.  Drawing the same figure twice
// with the same arguments sets exactly the same pixels.

// The screen memory, SCREENWIDTH * SCREENHEIGHT indices, row by row.
const uint8_t* screenpixels();
// Fills the whole screen with colour 0 (done by opengraphics as well).
void clearpixels();

// ---------------------------------------------------------------- keyboard
// Key codes are what a PC key read gave: the character as typed ('W' is not
// 'w'), Enter 13, Backspace 8, Tab 9, Escape 27; a key without a character
// arrives as two codes, 0 and then its scan code.

// True when a key is waiting; does not take it.  It looks at the keyboard
// every time, also with a key already waiting, so a window takes its events
// (its close button among them) wherever the game asks.
bool keywaiting();
// The next key, without echo; waits for one when none is waiting.
int16_t readkey();
// The same, and the character is shown on the console.
int16_t readkeyecho();
// Reads and discards every key that is waiting.
void discardkeys();
// True once the keyboard can give no more keys: every key it gave has been
// read, and a look for keys found it at its end (the terminal's stdin
// closed).  A window's keyboard never ends, and while an add-on still types
// keys (addon.h, typing()) they have not ended either.
bool inputended();
// Ends the program as end of input at a prompt does: status 0, every open
// file flushed and closed.
[[noreturn]] void endofinput();

// ---------------------------------------------------------------- console
// Clears the text console and homes the cursor.
void clearscreen();
// Formatted output to the console, as printf.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formatted input reads a whole typed line (echoed, Backspace edits it, up to
// Enter) and keeps what is left of it for the next formatted input, as
// scanf does on a line-buffered standard input.
//
// Reads one decimal integer, skipping blanks and line ends before it.  True
// and `value` set when one was read and it fits in 16 bits; otherwise false,
// `value` unchanged, and the offending word is left for the next read.
bool scanint(int16_t& value);
// Reads one word (a run of non-blank characters) into buf, cut to size - 1
// characters and terminated; the rest of an overlong word is dropped.
void scanword(char* buf, size_t size);
// Discards what is left of the last typed line.  Keys waiting in the
// keyboard queue stay there.
void flushinput();
// Number of text rows the console shows at once (25 on the PC's screen).
int16_t consolerows();

// ---------------------------------------------------------------- files
// fopen, with file names matched as a case-blind file system matches them:
// for reading and for writing alike, the file opened is the first plain file
// whose name is `name` in any case, in `name`'s directory (the name as
// written first, then the others in sorted order), so that writing GAME1.QRV
// replaces game1.qrv.  Only when there is none is a new file made for
// writing, under the name as given.  A name that stands for no plain file (a
// directory, a pipe, a device) is refused: nullptr.
FILE* openfile(const char* name, const char* mode);
// Names of the regular files in the current directory whose extension is
// `extension` (with its dot) in any case, sorted.
std::vector<std::string> listfiles(const char* extension);

// ---------------------------------------------------------------- time, chance
// Waits ms milliseconds.  The window stays responsive meanwhile.
void delay(uint16_t ms);
// Seconds of the calendar clock, used only as a seed.
uint32_t currenttime();
void seedrandom(uint32_t seed);
// Next pseudo-random number, uniformly 0..32767.
int16_t nextrandom();

}  // namespace platform
