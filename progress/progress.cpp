/*
 * Redraws one stderr line in place: update() drops calls that come too soon, and otherwise has
 * line() build the text from the time since construction. The drawn flag tells finish(), which the
 * destructor also calls, whether there is anything to erase.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace progress {

namespace {

constexpr auto FIRST = std::chrono::milliseconds(100);
constexpr auto EVERY = std::chrono::milliseconds(100);
constexpr int WIDTH = 20;

}  // namespace

Bar::Bar(uint64_t total, std::string unit)
    : total(total), unit(std::move(unit)), terminal(isatty(STDERR_FILENO) == 1), start(Clock::now()), last(start) {}

Bar::~Bar() { finish(); }

std::string Bar::line(uint64_t done, uint64_t total, const std::string& unit, double elapsed) {
  // Keeps filled within WIDTH; a negative dash count would become a huge string length.
  if (done > total) done = total;
  const double part = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  const int filled = static_cast<int>(part * WIDTH);
  std::string text = "[" + std::string(filled, '#') + std::string(WIDTH - filled, '-') + "]";
  char tail[128];
  std::snprintf(tail, sizeof tail, " %3d%%  %llu/%llu %s", static_cast<int>(part * 100),
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), unit.c_str());
  text += tail;
  if (done > 0 && done < total && elapsed > 0) {
    // Rounded to whole seconds: 30 of 120 done after 10 s gives 10 * 90 / 30 = 30, shown as 0:30.
    const long long left = static_cast<long long>(elapsed * static_cast<double>(total - done) / done + 0.5);
    std::snprintf(tail, sizeof tail, "  %lld:%02lld left", left / 60, left % 60);
    text += tail;
  }
  return text;
}

void Bar::update(uint64_t done) {
  if (!terminal) return;
  const auto now = Clock::now();
  if (now - start < FIRST || (drawn && now - last < EVERY)) return;
  last = now;
  drawn = true;
  const double elapsed = std::chrono::duration<double>(now - start).count();
  // Erasing to the line's end removes the tail of a longer previous text.
  std::fprintf(stderr, "\r%s\033[K", line(done, total, unit, elapsed).c_str());
  std::fflush(stderr);
}

void Bar::finish() {
  if (!drawn) return;
  // Makes a repeated finish() do nothing.
  drawn = false;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace progress
