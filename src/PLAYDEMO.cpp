// Playback of a record file.
//
// A record holds no pictures: the header places the players, and then every
// key press and every explosion of the round comes back in the frame it was
// stamped with.  Moves, trails, crashes and the animation of explosions are
// worked out afresh by the same code as in a live round, so the replay
// follows the live round pixel for pixel.  Chance plays no part: the random
// explosions and the shapes drawn at random are in the file.  The only thing
// the replay cannot know is what the opening explosions erased (they are not
// recorded), so the border they cut is still whole in the replay.
//
// The file is decimal numbers separated by white space.  Reading stops at
// the first thing that is not what the file should hold there (text where a
// number is due, a number too large for its field, the end of the file in
// the middle of an event): what came before is replayed, nothing after it,
// and the replay then runs on without events until it ends by itself or by
// a key.  A header that is not whole replays nothing at all.
#include "PLAYDEMO.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "EXPLOS.h"
#include "PLAYER.h"
#include "QUARV2SW.h"
#include "platform.h"

int16_t numplayers = 0;
uint32_t playbackframelimit = 0;
uint32_t playbackframes = 0;
int16_t playbackopened = 0;

namespace {

enum class Read { ok, end, bad };

// Set when an event could not be read whole: no further event is replayed.
bool eventsended = false;

// Events replayed between two looks at the keyboard within one frame (a
// fraction of a millisecond of reading).
constexpr uint32_t EVENTSBETWEENLOOKS = 4096;

// One decimal number with an optional sign, after any white space.  A number
// outside low..high is bad, and so is anything that is not a number.
Read readnumber(FILE* fp, long long low, long long high, long long& value) {
  int c;
  do c = std::fgetc(fp);
  while (c != EOF && std::isspace(c));
  if (c == EOF) return Read::end;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = std::fgetc(fp);
  }
  if (c == EOF || !std::isdigit(c)) return c == EOF ? Read::end : Read::bad;
  long long v = 0;
  bool toolarge = false;
  while (c != EOF && std::isdigit(c)) {
    if (!toolarge) {
      v = v * 10 + (c - '0');
      if (v > (1LL << 40)) toolarge = true;
    }
    c = std::fgetc(fp);
  }
  if (c != EOF && !std::isspace(c)) return Read::bad;  // "12ab" is not a number
  if (negative) v = -v;
  if (toolarge || v < low || v > high) return Read::bad;
  value = v;
  return Read::ok;
}

bool readshort(FILE* fp, int16_t& value) {
  long long v;
  if (readnumber(fp, INT16_MIN, INT16_MAX, v) != Read::ok) return false;
  value = static_cast<int16_t>(v);
  return true;
}

// The frame number of the next event, or 0 when no event is left.
uint32_t readframe(FILE* fp) {
  long long v;
  if (readnumber(fp, 0, UINT32_MAX, v) != Read::ok) return 0;
  return static_cast<uint32_t>(v);
}

int16_t clamp(int16_t v, int16_t low, int16_t high) { return v < low ? low : (v > high ? high : v); }

// Reads the header and places the players; the number of players to
// replay, 0 when the count is not 2..4 or the header is not whole.
int16_t readheader(FILE* fp) {
  numplayers = 0;
  if (!readshort(fp, numplayers)) return 0;
  int16_t count = (numplayers >= 2 && numplayers <= 4) ? numplayers : 0;
  for (int i = 0; i < count; ++i) {
    int16_t x, y;
    if (!readshort(fp, x) || !readshort(fp, y)) return 0;
    player[i].startpos(clamp(x, 0, 639), clamp(y, 0, 479));
  }
  int16_t tempexplotype;
  if (!readshort(fp, tempexplotype)) return 0;  // each explosion carries its own shape
  for (int i = 0; i < 4; ++i) {
    int16_t handicap;
    if (!readshort(fp, handicap)) return 0;
    player[i].speedup(handicap);
  }
  return count;
}

// How the frames of a replay came to an end.
enum class Stop {
  ended,      // the round ended by itself, or a key stopped it
  limit,      // the frame limit of the record tools stopped it, as a key would
  inputover,  // nothing can change any more and no key can come to stop it
};

// Replays a record from an open file: everything of playrecord after the
// file is opened and before it is closed.
Stop replay(FILE* fp, int16_t& playersleft) {
  int16_t dead[4] = {0, 0, 0, 0};
  playersleft = readheader(fp);
  eventsended = false;
  uint32_t loaded = playersleft ? readframe(fp) : 0;
  uint32_t track = 256;  // the replay's own frame count
  explosions = 0;
  playbackframes = 0;

  while (playersleft > 1 || explosions != 0) {
    if (platform::keywaiting()) break;
    if (playbackframelimit && playbackframes >= playbackframelimit) return Stop::limit;
    ++track;
    ++playbackframes;
    dodelay();
    // A frame may hold millions of events; the keyboard is looked at now
    // and then, so that a window is still answered meanwhile.
    uint32_t events = 0;
    while (loaded != 0 && track == loaded) {
      processkey(fp, playersleft);
      loaded = (eventsended || std::feof(fp)) ? 0 : readframe(fp);
      if (++events % EVENTSBETWEENLOOKS == 0) platform::keywaiting();
    }
    for (int i = 0; i < numplayers; ++i) {
      if (!dead[i]) player[i].move();
    }
    for (int i = 0; i < numplayers; ++i) {
      if (player[i].collision() && !dead[i]) {
        dead[i] = 1;
        --playersleft;
      }
    }
    moveexplosions();
    // Nobody moving and no event left that could change it (one stamped
    // before this frame is never reached): only a key could end the replay,
    // and with the keyboard at its end none can come.
    const bool eventleft = loaded != 0 && loaded > track;
    if (playersleft > 1 && !eventleft && !anyonemoving(dead, numplayers) && platform::inputended())
      return Stop::inputover;
  }
  return Stop::ended;
}

}  // namespace

void processkey(FILE* fp, int16_t playersleft) {
  int16_t key;
  if (!readshort(fp, key)) {
    eventsended = true;
    return;
  }
  if (key == 300) {
    int16_t expx, expy, expsize, expcol, exptype;
    if (!readshort(fp, expx) || !readshort(fp, expy) || !readshort(fp, expsize) || !readshort(fp, expcol) ||
        !readshort(fp, exptype)) {
      eventsended = true;
      return;
    }
    int16_t temp = explosiontype;
    explosiontype = exptype;
    createexp(expx, expy, expsize, expcol);
    explosiontype = temp;
  }
  for (int i = 0; i < numplayers; ++i) player[i].action(key, playersleft);
}

void playrecord(char* fname) {
  playbackopened = 0;
  playbackframes = 0;
  std::strcat(fname, ".qrv");
  FILE* fp = platform::openfile(fname, "rb");
  if (!fp) {
    for (char* c = fname; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    platform::print("Could not open file %s", fname);
    platform::delay(2000);
    return;
  }
  playrecordfile(fp);
}

void playrecordfile(FILE* fp) {
  playbackopened = 1;
  platform::discardkeys();

  int16_t temprecord = recording;
  recording = 0;
  if (!startup()) {
    platform::print("Problem with graphics.");
    platform::delay(2000);
    recording = temprecord;
    std::fclose(fp);
    return;
  }

  int16_t playersleft = 0;
  Stop stop = replay(fp, playersleft);

  recording = temprecord;
  std::fclose(fp);
  if (stop == Stop::inputover) platform::endofinput();
  // Explosions still alive when the replay was stopped run to their end at
  // full speed; the keyboard is looked at between passes, so that a window
  // is still answered while thousands of them finish.
  while (explosions != 0) {
    moveexplosions();
    platform::keywaiting();
  }
  if (stop != Stop::limit && !platform::keywaiting()) platform::delay(2000);
  closedown();
  for (int i = 0; i < 4; ++i) player[i].speedup(penalize[i]);
}
