/*
 * Hooks a network session into the game and its exit, hashes the state that machines compare, and
 * measures rounds. RoundFigures takes its starting byte counts in start(), collects periods
 * through frame(), and turns the differences into rates in finish(), so the three must be called
 * in that order.
 */
#include "lockstep.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "EXPLOS.h"
#include "platform.h"

namespace net {

namespace {

Session* adopted = nullptr;

// The session leaves the add-on list before finish() closes its connections, so the list no longer
// holds a session that is shutting down.
void finishadopted() {
  if (!adopted) return;
  platform::removeaddon(adopted);
  adopted->finish();
}

}  // namespace

// The pointer is kept without ownership, so the session must still exist when the exit handler
// runs.
void adopt(Session* session) {
  adopted = session;
  platform::addaddon(session);
  std::atexit(finishadopted);
}

uint32_t picturehash() {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, platform::screenpixels(), platform::SCREENWIDTH * platform::SCREENHEIGHT);
  // The count is split by hand, low byte first, so that machines of either byte order hash the
  // same two bytes.
  const unsigned char count[2] = {static_cast<unsigned char>(explosions & 0xff),
                                  static_cast<unsigned char>((explosions >> 8) & 0xff)};
  crc = crc32(crc, count, sizeof count);
  return static_cast<uint32_t>(crc);
}

void RoundFigures::start(const Transport& net) {
  begun = last = Clock::now();
  counting = false;
  periods.clear();
  sent = net.bytessent();
  received = net.bytesreceived();
}

void RoundFigures::frame(uint16_t ms, uint16_t delaytime) {
  auto now = Clock::now();
  // A period needs two matching waits in a row, because the first one after another wait has no
  // valid start. With delaytime 7, waits of 20, 7, 7, 7 give two periods.
  if (ms == delaytime) {
    if (counting) periods.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    counting = true;
  } else {
    counting = false;
  }
  last = now;
}

void RoundFigures::finish(const Transport& net, const char* who, unsigned round, unsigned delay, double rtt,
                          unsigned machines, unsigned malformed, unsigned unexpected) {
  if (!std::getenv("QUARV_NETLOG")) return;
  double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  if (seconds <= 0) seconds = 1e-9;
  std::vector<double> p = periods;
  std::sort(p.begin(), p.end());
  // The fraction picks an index in the sorted periods: of 5, 0.5 gives index 2, the middle one.
  // The cap keeps the index inside, and an empty round reports 0.
  auto at = [&](double f) { return p.empty() ? 0.0 : p[std::min(p.size() - 1, static_cast<size_t>(p.size() * f))]; };
  char trip[32] = "not measured here";
  if (rtt >= 0) std::snprintf(trip, sizeof trip, "%.2f ms", rtt);
  char line[512];
  std::snprintf(line, sizeof line,
                "%s round %u: delay %u frames, rtt %s, machines %u, frames %zu, period median %.3f ms, "
                "p99 %.3f ms, longest %.3f ms, %.1f s, sent %.0f B/s, received %.0f B/s, malformed %u, "
                "unexpected %u",
                who, round, delay, trip, machines, p.size(), at(0.5), at(0.99), p.empty() ? 0.0 : p.back(), seconds,
                static_cast<double>(net.bytessent() - sent) / seconds,
                static_cast<double>(net.bytesreceived() - received) / seconds, malformed, unexpected);
  log(line);
}

void RoundFigures::log(const std::string& line) {
  const char* name = std::getenv("QUARV_NETLOG");
  if (!name || !*name) return;
  if (FILE* f = std::fopen(name, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace net
