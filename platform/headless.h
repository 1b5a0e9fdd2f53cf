// The backends without a window.  The screen is the platform's memory and is
// not shown; the console is the terminal or a string.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "keydecoder.h"

namespace platform {

// The game in a terminal: the console is stdout, the keyboard is stdin (in
// raw mode while stdin is a terminal, restored on every way out), time is
// real time.  End of stdin ends the program once the game waits for a key
// (or can wait for nothing else).  SIGTERM, SIGINT, SIGHUP, SIGQUIT and
// SIGPIPE (the console's reader gone) end it at its next poll or delay, by the same signal, with the record file
// flushed and the terminal restored.  The keys without a character arrive
// as the PC gave them (see keydecoder.h); the arena is not drawn.  When the
// program ends with the terminal's cursor after the last words printed, a
// line end follows them, so the shell's prompt starts afresh.
class TerminalBackend : public Backend {
 public:
  TerminalBackend();
  ~TerminalBackend() override;
  bool showgraphics() override;
  void showconsole() override;
  void pollkeys(bool wait) override;
  bool inputended() const override;
  void delay(uint16_t ms) override;
  void write(const char* text, size_t length) override;
  void clear() override;

 private:
  TerminalKeyDecoder keys;
  std::chrono::steady_clock::time_point lastbyte;  // when the last bytes came
  bool ended = false;                              // stdin has reached its end
  std::vector<int16_t> decoded;                    // the codes of a poll, kept for the next
};

// A scripted player at a keyboard, on a fake clock that never sleeps: tests
// and the tools that replay records use it.  Keys are typed in steps, in
// order; a step is typed either when the game next waits for a key (as a
// person answers a prompt), or a number of milliseconds on the fake clock
// after the step before it was typed (as a person steers during a round).
// Once every step is typed, waiting for a key is the end of input; with
// `inputends` set, the keyboard is then at its end for a game that only
// looks for keys as well (as stdin at its end), otherwise it is not.
class ScriptedBackend : public Backend {
 public:
  // Keys typed when the game next waits for one.
  ScriptedBackend& type(const std::string& keys);
  ScriptedBackend& typecodes(const std::vector<int16_t>& codes);
  // Keys typed ms milliseconds after the previous step was typed.
  ScriptedBackend& typeafter(uint32_t ms, const std::string& keys);
  ScriptedBackend& typecodesafter(uint32_t ms, const std::vector<int16_t>& codes);

  bool showgraphics() override;
  void showconsole() override;
  void pollkeys(bool wait) override;
  bool inputended() const override;
  void delay(uint16_t ms) override;
  void write(const char* text, size_t length) override;
  void clear() override;
  uint32_t seconds() override { return fixedseconds; }

  std::string output;          // everything printed; a clear screen is "\f"
  bool tostdout = false;       // also print the console to stdout
  bool failgraphics = false;   // opengraphics reports failure
  bool graphicsshown = false;  // between showgraphics and showconsole
  int graphicsopened = 0;      // how many times the graphics screen opened
  uint64_t now = 0;            // fake clock, ms
  uint64_t delays = 0;         // calls of delay()
  uint32_t fixedseconds = 1;   // what the calendar clock says
  bool inputends = false;      // a script that has run out is the keyboard's end

 private:
  struct Step {
    bool atprompt;
    uint32_t after;
    std::vector<int16_t> keys;
  };
  std::vector<Step> steps;
  size_t next = 0;
  uint64_t lasttyped = 0;
  bool deliverdue();
};

}  // namespace platform
