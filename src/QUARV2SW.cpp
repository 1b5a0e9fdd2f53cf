// Program entry, settings, the match loop with results, score and automatic
// handicap, the round loop, the arena set-up and the frame wait.
//
// A frame of a round, in this order: wait delaytime ms; count the frame
// (when recording); hand every waiting key to every player in the game; move
// the living players; test them and burst the newly crashed ones; maybe set
// off random explosions; step every explosion.  A round runs while two or
// more players are alive or any explosion is still live.
#include "QUARV2SW.h"

#include <cstring>
#include <new>

#include "EXPLOS.h"
#include "PLAYDEMO.h"
#include "PLAYER.h"
#include "platform.h"

int16_t players;
int16_t delaytime;
int16_t explochance;
int16_t bigexplochance;
int16_t recording;
char recordname[80];
int16_t explosiontype;
int16_t penalize[4];

FILE* recordfile = nullptr;
uint32_t track = 256;
int16_t recordfailed = 0;

const int16_t playcolor[4] = {12, 9, 11, 10};

namespace {

// Keys of players 1..4: up, down, left, right, turbo, slow.
const int16_t playkeys[4][6] = {
    {'w', 's', 'a', 'd', 'q', 'e'},
    {'8', '5', '4', '6', '7', '9'},
    {'p', ';', 'l', '\'', 'o', '['},
    {'y', 'h', 'g', 'j', 't', 'u'},
};

const char* const loneresults[10] = {
    "Moving is usually a good idea...  Makes the game interesting...",
    "Nobody won.  That's right, NOBODY.  The idea isn't mere survival...",
    "Someone is a wimp...", "Someone is a wimp...", "Someone is a wimp...",
    "Someone is a wimp...", "Someone is a wimp...", "Someone is a wimp...",
    "Someone is a wimp...", "Someone is a wimp...",
};

const char* const noresults[10] = {
    "Fools, all of you...", "Nobody won.", " ... morons ...", "Nobody won.",
    "<snicker snicker>  All gone.", "No survivors.", "Nobody won.", "Nobody won.",
    "Nobody won.", "Nobody won.",
};

const char* const scorerows[4] = {
    "Player 1 (Red)       : %d wins\n",
    "Player 2 (Dark Blue) : %d wins\n",
    "Player 3 (Light Blue): %d wins\n",
    "Player 4 (Green)     : %d wins\n",
};

// The name buffer of a command-line record holds 80 characters with the
// terminator, and playback appends ".qrv" to it.
constexpr size_t NAMEBUFFER = 80;
constexpr size_t EXTENSION = 4;

void writeheader() {
  std::fprintf(recordfile, "%d ", players);
  for (int i = 0; i < players; ++i) std::fprintf(recordfile, "%d %d ", player[i].getx(), player[i].gety());
  std::fprintf(recordfile, "%d ", explosiontype);
  std::fprintf(recordfile, "%d %d %d %d ", penalize[0], penalize[1], penalize[2], penalize[3]);
}

// Flushes and closes the record file of a recorded round, notes a write that
// failed on the way (a full disk, the file-size limit) or at the close, and
// puts recording back as the menu set it.
void closerecord(int16_t wantedrecording) {
  if (recording) {
    bool bad = std::fflush(recordfile) != 0 || std::ferror(recordfile);
    if (std::fclose(recordfile) != 0) bad = true;
    recordfile = nullptr;
    if (bad) recordfailed = 1;
  }
  recording = wantedrecording;
}

}  // namespace

int16_t randomdraw(int16_t n) {
  return static_cast<int16_t>(static_cast<int32_t>(platform::nextrandom()) * n / 32768);
}

int16_t startup() {
  if (platform::opengraphics() < 0) return 0;
  platform::setcolor(15);
  platform::rectangle(0, 0, 639, 479);
  platform::seedrandom(platform::currenttime());
  for (int i = 0; i < 4; ++i) {
    const int16_t* k = playkeys[i];
    player[i].set(playcolor[i], k[0], k[1], k[2], k[3], k[4], k[5]);
  }
  return 1;
}

void closedown() { platform::closegraphics(); }

void dodelay() { platform::delay(static_cast<uint16_t>(delaytime)); }

void startingexp() {
  // The opening explosions are not part of the record.
  int16_t saved = recording;
  recording = 0;
  for (int i = 0; i < players; ++i) {
    int16_t x = randomdraw(640);
    int16_t y = randomdraw(480);
    player[i].startpos(x, y);
    ExplosionClass* opening =
        new (std::nothrow) ExplosionClass(player[i].getx(), player[i].gety(), -50, player[i].getcolor());
    if (!opening) continue;  // no memory for the show: the player starts all the same
    while (opening->go()) platform::delay(3);
    delete opening;
  }
  recording = saved;
}

int16_t game() {
  int16_t dead[4] = {0, 0, 0, 0};
  int16_t playersleft = players;

  startingexp();
  platform::discardkeys();

  // A record file that cannot be created: the round is played unrecorded,
  // and the match loop says so afterwards.
  int16_t wantedrecording = recording;
  recordfailed = 0;
  if (recording) {
    recordfile = platform::openfile(recordname, "wb");
    if (recordfile) {
      writeheader();
    } else {
      recordfailed = 1;
      recording = 0;
    }
  }
  track = 256;

  while (playersleft > 1 || explosions != 0) {
    dodelay();
    if (recording) ++track;
    while (platform::keywaiting()) {
      int16_t key = platform::readkey();
      if (recording) std::fprintf(recordfile, "%lu %d ", static_cast<unsigned long>(track), key);
      for (int i = 0; i < players; ++i) player[i].action(key, playersleft);
    }
    for (int i = 0; i < players; ++i) {
      if (!dead[i]) player[i].move();
    }
    for (int i = 0; i < players; ++i) {
      if (player[i].collision() && !dead[i]) {
        dead[i] = 1;
        --playersleft;
        player[i].die();
      }
    }
    explosionroutine(playersleft);
    moveexplosions();
    // With the keyboard at its end, points that stand now stand for good and
    // the round could never end: the program ends as at a prompt.
    if (playersleft > 1 && !anyonemoving(dead, players) && platform::inputended()) {
      closerecord(wantedrecording);
      platform::endofinput();
    }
  }

  closerecord(wantedrecording);

  for (int i = 0; i < players; ++i) {
    if (!dead[i]) return player[i].action(0, 2) ? static_cast<int16_t>(i + 1) : 255;
  }
  return 0;
}

void defaultsettings() {
  players = 2;
  delaytime = 7;
  explochance = 500;
  bigexplochance = 7000;
  recording = 0;
  recordname[0] = '\0';
  explosiontype = 0;
  for (int i = 0; i < 4; ++i) {
    penalize[i] = 0;
    player[i].speedup(0);
  }
}

int16_t checkparams(int argc, char** argv) {
  defaultsettings();
  if (argc > 1) {
    char name[NAMEBUFFER];
    if (std::strlen(argv[1]) + EXTENSION >= NAMEBUFFER) {
      platform::print("Record name too long: %s\nA record name has at most %zu characters.\n", argv[1],
                      NAMEBUFFER - EXTENSION - 1);
      return 0;
    }
    std::strcpy(name, argv[1]);
    playrecord(name);
    return 0;
  }
  return changeoptions();
}

int quarvmain(int argc, char** argv) {
  int16_t wins[4] = {0, 0, 0, 0};

  if (checkparams(argc, argv) == 0) return 0;

  for (;;) {
    if (!startup()) {
      platform::print("Problem with graphics.");
      platform::readkey();
      return 0;
    }
    int16_t result = game();
    closedown();

    if (recordfailed) platform::print("Could not open file %s\n\n", recordname);
    if (result >= 1 && result <= 4) {
      platform::print("Player %d won!", result);
      wins[result - 1] = static_cast<int16_t>(wins[result - 1] + 1);
    } else if (result == 255) {
      platform::print("%s", loneresults[randomdraw(10)]);
    } else {
      platform::print("%s", noresults[randomdraw(10)]);
    }

    platform::print("\n\nThe current score:\n");
    for (int i = 0; i < 4; ++i) platform::print(scorerows[i], wins[i]);

    // Whoever has won more rounds than all the others together moves that
    // many extra pixel steps in every frame of the next round.
    for (int i = 0; i < 4; ++i) {
      penalize[i] = 0;
      int16_t d = static_cast<int16_t>(wins[i] - wins[(i + 1) % 4] - wins[(i + 2) % 4] - wins[(i + 3) % 4]);
      if (d > 0) {
        penalize[i] = d;
        platform::print("\nPlayer %d is being penalized by %d units.", i + 1, d);
      }
      player[i].speedup(penalize[i]);
    }

    platform::delay(2000);
    platform::discardkeys();

    platform::print("\n\nDo you want to play again or change options (Y/n/c)? ");
    int16_t key = platform::readkeyecho();
    if (key == 'n' || key == 'N') return 1;
    if (key == 'c' || key == 'C') {
      if (!changeoptions()) return 1;
    }
  }
}
