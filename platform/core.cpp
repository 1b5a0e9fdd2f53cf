// The parts of the platform that every backend shares: the keyboard queue,
// formatted console input over typed lines, the random generator, files and
// time.  The screen's memory and drawing are in screen.cpp.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "addon.h"
#include "backend.h"
#include "platform.h"

namespace platform {

namespace {

Backend* current = nullptr;
// The keyboard queue: the keys from `head` on are waiting.  Its storage
// is kept and reused, so that a flood of typed keys costs no allocation per
// key; what has been read is dropped from the front now and then.
class KeyQueue {
 public:
  bool empty() const { return head == keys.size(); }
  void push(int16_t key) { keys.push_back(key); }
  int16_t pop() {
    int16_t key = keys[head++];
    if (head == keys.size()) {
      clear();
    } else if (head >= 4096 && head * 2 >= keys.size()) {
      keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(head));
      head = 0;
    }
    return key;
  }
  void clear() {
    keys.clear();
    head = 0;
  }

 private:
  std::vector<int16_t> keys;
  size_t head = 0;
};

KeyQueue keyqueue;

// What is left of the last line typed for formatted input, as stdin's buffer
// holds it on the PC; `linepos` is the next character to be read.
std::string typedline;
size_t linepos = 0;

std::vector<Addon*> addons;

std::function<void()> endhandler;
std::function<int16_t()> randomsource;
uint32_t randomstate = 1;

int16_t takekey() {
  while (keyqueue.empty()) current->pollkeys(true);
  return keyqueue.pop();
}

// Characters a typed line holds, as the PC's line input kept.
constexpr size_t LINELENGTH = 255;

// Reads one line with echo, as DOS's line input did: printable characters
// are echoed and collected, Backspace takes back the last one, Enter ends the
// line (kept as '\n').  Keys without a character (0 and a scan code) are
// ignored, and so is every other control key.  Characters beyond the first
// 255 are neither kept nor echoed.
void typeline() {
  typedline.clear();
  linepos = 0;
  for (;;) {
    int16_t key = takekey();
    if (key == 0) {  // the scan code that follows is not a character
      takekey();
      continue;
    }
    if (key == 13) {
      consolewrite("\n", 1);
      typedline += '\n';
      return;
    }
    if (key == 8) {
      if (!typedline.empty()) {
        typedline.pop_back();
        consolewrite("\b \b", 3);
      }
      continue;
    }
    if (key >= 32 && key <= 255 && key != 127 && typedline.size() < LINELENGTH) {
      char c = static_cast<char>(key);
      typedline += c;
      consolewrite(&c, 1);
    }
  }
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips blanks and line ends, typing new lines as scanf would, until a
// character that starts a value is there.
void skipblanks() {
  for (;;) {
    while (linepos < typedline.size() && blank(typedline[linepos])) ++linepos;
    if (linepos < typedline.size()) return;
    typeline();
  }
}

}  // namespace

uint32_t Backend::seconds() { return static_cast<uint32_t>(std::time(nullptr)); }

void setbackend(Backend* backend) { current = backend; }
Backend& backend() { return *current; }

void postkey(int16_t key) { keyqueue.push(key); }

void addaddon(Addon* addon) { addons.push_back(addon); }

void removeaddon(Addon* addon) { addons.erase(std::remove(addons.begin(), addons.end(), addon), addons.end()); }

void typekey(int16_t key) {
  for (Addon* a : addons) {
    if (a->typed(key)) return;
  }
  keyqueue.push(key);
}

void consolewrite(const char* text, size_t length) {
  current->write(text, length);
  for (Addon* a : addons) a->console(text, length);
}

void pollevents() { current->pollkeys(false); }

void endofinput() {
  if (endhandler) endhandler();
  std::fflush(nullptr);
  std::exit(0);
}

void setendofinput(std::function<void()> handler) { endhandler = std::move(handler); }

void setrandomsource(std::function<int16_t()> source) { randomsource = std::move(source); }

void resetinput() {
  keyqueue.clear();
  typedline.clear();
  linepos = 0;
}

// ---------------------------------------------------------------- screen

int16_t opengraphics() {
  if (!current->showgraphics()) return -1;
  clearpixels();
  for (Addon* a : addons) a->graphics(true);
  return 0;
}

void closegraphics() {
  current->showconsole();
  for (Addon* a : addons) {
    a->graphics(false);
    a->consolecleared();
  }
}

// ---------------------------------------------------------------- keyboard

bool keywaiting() {
  current->pollkeys(false);
  return !keyqueue.empty();
}

int16_t readkey() { return takekey(); }

int16_t readkeyecho() {
  int16_t key = takekey();
  if (key >= 32 && key <= 255 && key != 127) {
    char c = static_cast<char>(key);
    consolewrite(&c, 1);
  }
  return key;
}

void discardkeys() {
  for (;;) {
    current->pollkeys(false);
    if (keyqueue.empty()) return;
    keyqueue.clear();
  }
}

bool inputended() {
  if (!keyqueue.empty() || !current->inputended()) return false;
  for (Addon* a : addons) {
    if (a->typing()) return false;
  }
  return true;
}

// ---------------------------------------------------------------- console

void clearscreen() {
  current->clear();
  for (Addon* a : addons) a->consolecleared();
}

void print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    consolewrite(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    consolewrite(big.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

bool scanint(int16_t& value) {
  skipblanks();
  size_t pos = linepos;
  bool negative = false;
  if (typedline[pos] == '+' || typedline[pos] == '-') {
    negative = typedline[pos] == '-';
    ++pos;
  }
  if (pos >= typedline.size() || !std::isdigit(static_cast<unsigned char>(typedline[pos]))) {
    return false;  // not a number: left in the line, as scanf leaves it
  }
  long magnitude = 0;
  bool toolarge = false;
  while (pos < typedline.size() && std::isdigit(static_cast<unsigned char>(typedline[pos]))) {
    magnitude = magnitude * 10 + (typedline[pos] - '0');
    if (magnitude > 32768) {
      toolarge = true;
      magnitude = 32768;
    }
    ++pos;
  }
  linepos = pos;
  long v = negative ? -magnitude : magnitude;
  if (toolarge || v > INT16_MAX || v < INT16_MIN) return false;
  value = static_cast<int16_t>(v);
  return true;
}

void scanword(char* buf, size_t size) {
  skipblanks();
  size_t n = 0;
  while (linepos < typedline.size() && !blank(typedline[linepos])) {
    if (n + 1 < size) buf[n++] = typedline[linepos];
    ++linepos;
  }
  if (size > 0) buf[n] = '\0';
}

void flushinput() {
  typedline.clear();
  linepos = 0;
}

int16_t consolerows() { return current->rows(); }

// ---------------------------------------------------------------- files

namespace {

// The files that `name` may mean on a case-blind file system, in the order
// they are tried: the name as written, if it is there, then the names in
// its directory that differ from it only in the case of their letters,
// sorted.  Only the last part of the path is matched so; the directories
// are taken as written.
std::vector<std::string> anycase(const char* name) {
  std::vector<std::string> found;
  struct stat st;
  if (stat(name, &st) == 0) found.emplace_back(name);
  const char* slash = std::strrchr(name, '/');
  std::string prefix = slash ? std::string(name, static_cast<size_t>(slash - name + 1)) : std::string();
  const char* base = slash ? slash + 1 : name;
  if (!*base) return found;
  DIR* dir = opendir(slash ? prefix.c_str() : ".");
  if (!dir) return found;
  std::vector<std::string> others;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, base) == 0 && std::strcmp(entry->d_name, base) != 0)
      others.push_back(prefix + entry->d_name);
  }
  closedir(dir);
  std::sort(others.begin(), others.end());
  found.insert(found.end(), others.begin(), others.end());
  return found;
}

bool regularfile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> listfiles(const char* extension) {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  if (!dir) return names;
  size_t extlen = std::strlen(extension);
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    size_t len = std::strlen(name);
    if (len <= extlen || strcasecmp(name + len - extlen, extension) != 0) continue;
    if (!regularfile(name)) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

FILE* openfile(const char* name, const char* mode) {
  // Reading and writing alike take the first plain file of that name in any
  // case, so that one name is one record.  Anything else of the name (a
  // directory, a pipe, a device) is refused: a directory reads as nothing,
  // and a pipe would wait for its other end forever.
  std::vector<std::string> names = anycase(name);
  for (const std::string& found : names) {
    if (regularfile(found)) return std::fopen(found.c_str(), mode);
  }
  if (!names.empty() || mode[0] == 'r') return nullptr;
  return std::fopen(name, mode);  // a new record, under the name as given
}

// ---------------------------------------------------------------- time, chance

void delay(uint16_t ms) {
  bool done = false;
  for (Addon* a : addons) {
    if (a->wait(ms)) {
      done = true;
      break;
    }
  }
  if (!done) current->delay(ms);
  for (Addon* a : addons) a->waited(ms);
}

uint32_t currenttime() {
  uint32_t seed;
  for (Addon* a : addons) {
    if (a->seed(seed)) return seed;
  }
  return current->seconds();
}

void seedrandom(uint32_t seed) { randomstate = seed; }

int16_t nextrandom() {
  if (randomsource) return static_cast<int16_t>(randomsource() & 0x7fff);
  // A 32-bit linear congruential generator; the high bits are the better ones.
  randomstate = randomstate * 1103515245u + 12345u;
  return static_cast<int16_t>((randomstate >> 16) & 0x7fff);
}

}  // namespace platform
