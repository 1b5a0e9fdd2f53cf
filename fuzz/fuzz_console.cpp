// Fuzzes formatted console input: the input's bytes are typed as key codes
// (0 starts a key without a character, 8 is Backspace, 13 Enter), and a
// sequence of reads taken from its first bytes asks for numbers and words,
// with buffers of many sizes, until the keys run out.
//
// Checked: a number is set only when one is read; a word is terminated
// within its buffer and holds no blank, and nothing outside the buffer is
// written; a typed line never shows more than 255 characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "platform.h"

namespace {

struct Ended {};

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_console: %s\n", what);
  std::abort();
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The widest a typed line has been on the console: characters echoed since
// the last line end, less those Backspace took back.
size_t widestline(const std::string& echo) {
  size_t widest = 0, now = 0;
  for (size_t i = 0; i < echo.size(); ++i) {
    if (echo[i] == '\n') {
      now = 0;
    } else if (echo.compare(i, 3, "\b \b") == 0) {
      check(now > 0, "Backspace echoed at the start of a line");
      --now;
      i += 2;
    } else {
      ++now;
    }
    if (now > widest) widest = now;
  }
  return widest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t reads = data[0] % 16 + 1;
  if (size < 1 + reads) return 0;
  const uint8_t* ops = data + 1;

  static std::unique_ptr<platform::ScriptedBackend> keyboard;
  keyboard = std::make_unique<platform::ScriptedBackend>();
  platform::setbackend(keyboard.get());
  platform::resetinput();
  platform::setendofinput([] { throw Ended(); });
  std::vector<int16_t> keys(data + 1 + reads, data + size);
  keyboard->typecodes(keys);

  // A word that is no number stays for the next read, so reads of numbers
  // alone may make no progress: the reads are bounded.
  const size_t most = 2 * keys.size() + 64;
  try {
    for (size_t n = 0; n < most; ++n) {
      const uint8_t op = ops[n % reads];
      if (op % 4 == 0) {
        platform::flushinput();
      } else if (op % 4 == 1) {
        const int16_t unset = static_cast<int16_t>(0x5a5a ^ op);
        int16_t value = unset;
        const bool read = platform::scanint(value);
        check(read || value == unset, "scanint set a value it did not read");
      } else {
        // A buffer of 0 to 63 characters between guard bytes.
        const size_t length = op / 4;
        std::vector<char> buf(length + 16, '#');
        platform::scanword(buf.data() + 8, length);
        for (size_t i = 0; i < 8; ++i) check(buf[i] == '#', "scanword wrote before its buffer");
        for (size_t i = 8 + length; i < buf.size(); ++i) check(buf[i] == '#', "scanword wrote past its buffer");
        if (length > 0) {
          const char* word = buf.data() + 8;
          const size_t len = strnlen(word, length);
          check(len < length, "scanword left its word unterminated");
          for (size_t i = 0; i < len; ++i) check(!blank(word[i]), "scanword kept a blank");
        }
      }
      check(widestline(keyboard->output) <= 255, "a typed line holds more than 255 characters");
    }
  } catch (const Ended&) {
  }
  check(widestline(keyboard->output) <= 255, "a typed line holds more than 255 characters");
  platform::setendofinput({});
  return 0;
}
