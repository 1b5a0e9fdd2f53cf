// The options menu of the text console: it shows the settings, changes them
// one entry at a time, switches recording on and off, plays a record back,
// and ends with the choice to start playing or to quit.
//
// The menu, one row per entry; every label is padded to 36 characters so that
// what follows it starts in column 37:
//
//   1)Change number of players          (currently 2)
//   2)Change game delay                 (currently 7)
//   3)Change chance of small explosions (currently 500)
//   4)Change chance of large explosions (currently 7000)
//   5)Record game (On/Off)              (NO      )        or (YES:GAME1.QRV)
//   6)Play recorded game
//   7)Change penalty for a player       (currently 1:0  2:0  3:0  4:0)
//   8)Change type of explosion          (currently 0)
//   9)Start playing
//   0)Quit
//
//   Pick an option (1-9,0):
//
// Every numeric question is asked again, without a message, until its answer
// lies in the range that it names; a word that is not a number never stands
// for an earlier answer.
//
// The menu reads one code per choice.  A key without a character comes as
// two, 0 and its scan code: the 0 redraws the menu and the scan code is the
// next choice, so Alt+B (0 and 48, the code of '0') quits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PLAYDEMO.h"
#include "PLAYER.h"
#include "QUARV2SW.h"
#include "platform.h"

namespace {

// The record files of the current directory by bare name, sorted, one per
// line, a screenful at a time: after every screen that is followed by more
// names, a prompt line waits for a key.
void listrecords() {
  std::vector<std::string> names = platform::listfiles(".qrv");
  int perscreen = platform::consolerows() - 1;
  if (perscreen < 1) perscreen = 1;
  int shown = 0;
  for (const std::string& name : names) {
    if (shown == perscreen) {
      platform::print("Press any key to continue . . .");
      // The pager takes a key whole: the scan code of a key without a
      // character goes with its 0 instead of paging on or turning up as a
      // letter of the name typed next.
      if (platform::readkey() == 0) platform::readkey();
      platform::print("\n");
      shown = 0;
    }
    platform::print("%s\n", name.c_str());
    ++shown;
  }
}

// Prints the question, discards what is left of the typed line and reads a
// number, until one in low..high is read.
int16_t asknumber(const char* question, int16_t low, int16_t high) {
  int16_t answer;
  do {
    platform::print("%s", question);
    platform::flushinput();
    answer = low > INT16_MIN ? static_cast<int16_t>(low - 1) : static_cast<int16_t>(high + 1);
    platform::scanint(answer);
  } while (answer < low || answer > high);
  return answer;
}

// Upper-cases the ASCII letters of s in place.
void uppercase(char* s) {
  for (; *s; ++s) {
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
  }
}

// Entry 5: recording on with a file name, or off.
void chooserecording() {
  char name[80];
  int16_t ok;
  do {
    ok = 1;
    platform::print("\n\nRecord game (y/N) ? ");
    int16_t temp = platform::readkeyecho();
    if (temp == 'y' || temp == 'Y') {
      recording = 1;
      platform::print("\nPreviously recorded files:\n");
      listrecords();
      platform::print("\nEnter filename to record (8-letter max, no extension): ");
      platform::flushinput();
      platform::scanword(name, sizeof name);
      std::snprintf(recordname, sizeof recordname, "%s", name);
      recordname[8] = '\0';
      if (std::strchr(recordname, '.')) {
        platform::print("\nDo not enter an extension for the filename.");
        platform::readkey();  // one code: a scan code after it answers the question again
        ok = 0;
      } else {
        std::strcat(recordname, ".QRV");
        uppercase(recordname);
      }
    } else {
      recording = 0;
    }
  } while (!ok);
}

// Entry 6: plays back a record named by its base name.
void chooserecord() {
  char name[80];
  platform::print("\nRecorded files available:\n");
  listrecords();
  platform::print("\nEnter record name to play (8-letter max, no extension): ");
  platform::flushinput();
  platform::scanword(name, sizeof name);
  name[8] = '\0';  // playback appends its extension in this buffer
  playrecord(name);
}

// Entry 7: the handicap of one player, in both of its copies.
void choosepenalty() {
  char question[40];
  std::snprintf(question, sizeof question, "\n\nPick a player (1-%d): ", players);
  int16_t temp = asknumber(question, 1, players);
  int16_t temp2 = asknumber("Enter new penalty (0-50): ", 0, 50);
  penalize[temp - 1] = temp2;
  player[temp - 1].speedup(temp2);
}

// Entry 8: the shape of the explosions.
void chooseexplosiontype() {
  platform::print(
      "\n\n0 four-point star, 1 eight-point star, 2 circle, 3 square,"
      "\n4 sixteen-point pattern, 5 spiral, 6 a random one each time");
  explosiontype = asknumber("\n\nEnter new type of explosion (0-6): ", 0, 6);
}

}  // namespace

// Prints the menu with the current settings, the prompt last.
void showmenu() {
  platform::print("1)Change number of players          (currently %d)\n", players);
  platform::print("2)Change game delay                 (currently %d)\n", delaytime);
  platform::print("3)Change chance of small explosions (currently %d)\n", explochance);
  platform::print("4)Change chance of large explosions (currently %d)\n", bigexplochance);
  platform::print("5)Record game (On/Off)              (");
  if (recording) {
    platform::print("YES:%s)\n", recordname);
  } else {
    platform::print("NO      )\n");
  }
  platform::print("6)Play recorded game\n");
  platform::print("7)Change penalty for a player       (currently ");
  platform::print("%d:%d  %d:%d  %d:%d  %d:%d)\n", 1, penalize[0], 2, penalize[1], 3, penalize[2], 4,
                  penalize[3]);
  platform::print("8)Change type of explosion          (currently %d)\n", explosiontype);
  platform::print("9)Start playing\n");
  platform::print("0)Quit\n");
  platform::print("\nPick an option (1-9,0): ");
}

int16_t changeoptions() {
  for (;;) {
    platform::clearscreen();
    platform::flushinput();
    showmenu();
    int16_t key = platform::readkeyecho();
    switch (key) {
      case '1':
        players = asknumber("\n\nHow many players (2-4)? ", 2, 4);
        break;
      case '2':
        delaytime = asknumber("\n\nEnter new game delay (0-1000): ", 0, 1000);
        break;
      case '3':
        explochance = asknumber("\n\nEnter new chance of small explosions (1-32767): ", 1, 32767);
        break;
      case '4':
        bigexplochance = asknumber("\n\nEnter new chance of large explosions (1-32767): ", 1, 32767);
        break;
      case '5':
        chooserecording();
        break;
      case '6':
        chooserecord();
        break;
      case '7':
        choosepenalty();
        break;
      case '8':
        chooseexplosiontype();
        break;
      case '9':
        return 1;
      case '0':
        return 0;
      default:
        break;
    }
  }
}
