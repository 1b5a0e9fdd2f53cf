#include "bot.h"

#include <algorithm>
#include <cstring>

#include "planner.h"

namespace computer {

namespace {

const char* const NAMES[] = {"easy", "normal", "hard", "random"};

// Room enough that a pocket of it is no trap (pixels).
constexpr int ENOUGHROOM = 24000;
// How much room a turn must win to be worth taking over going straight on.
constexpr int ROOMSTEP = 512;
// The most frames a key can take to be played (across machines).
constexpr int MOSTLATENCY = 64;
// A handicap beyond this takes a point across the screen in a frame: no
// look-ahead helps it, and none is worth its cost.
constexpr int MOSTHANDICAP = 640;
// Another point this near (in cells of 8 pixels), for every frame a key
// takes to be played, is too near to race.
constexpr int CLOSE = 3;
// Another point this near (in cells of 8 pixels) races for the same ground.
constexpr int RACING = 24;

}  // namespace

const char* levelname(Level level) { return NAMES[static_cast<int>(level)]; }

bool parselevel(const char* text, Level& level) {
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(text, NAMES[i]) == 0) {
      level = static_cast<Level>(i);
      return true;
    }
  }
  return false;
}

void Bot::newround(int extra) {
  handicap = std::min(extra, MOSTHANDICAP);
  step = 0;
  timer = 0;
  heading = STANDING;
  lastframe = 0;
  predicted = 0;
  mismatch = 0;
  pendingturn = STANDING;
  pendingdelay = 0;
  firstpress = 0;
  measured = false;
  inflight.clear();
}

// The pixel steps of one frame, as the game makes them: the bound is worked
// out afresh after every pixel step, since a boost or brake that runs out
// changes the step on the way.
int Bot::stepsthisframe(int& s, int& t) const {
  int counter = 0;
  while (s != 0 && counter < s + handicap) {
    ++counter;
    if (t > 0) {
      if (--t == 0) --s;
    } else if (t < 0) {
      if (++t == 0) ++s;
    }
  }
  return counter;
}

// What a key does to the step and its timer once it is played: a direction
// key at right angles (or the first) turns the point and keeps its boost or
// brake.
void Bot::apply(int key, int& s, int& t) {
  if (key == BOOSTKEY) boost(s, t);
  else if (key == BRAKEKEY) brake(s, t);
  else s = t > 0 ? 3 : (t < 0 ? 1 : 2);
}

// The pixel steps of each coming frame, the keys on their way played in
// their frames; `extra` is one more key played when the keys typed now are
// (-1: none).
void Bot::speedsahead(int* speeds, int frames, int extra) const {
  int s = step == 0 ? 2 : step, t = timer;
  for (int f = 0; f < frames; ++f) {
    for (const Inflight& k : inflight) {
      if (k.pressed + latency == now + f && k.key >= BOOSTKEY) apply(k.key, s, t);
    }
    if (f == latency && extra >= 0) apply(extra, s, t);
    speeds[f] = std::max(1, stepsthisframe(s, t));
  }
}

// The step and timer once every key on its way has been played.
void Bot::committed(int& s, int& t) const {
  s = step;
  t = timer;
  for (const Inflight& k : inflight) {
    if (k.pressed + latency >= now) apply(k.key, s, t);
  }
}

// The keys played in this frame take effect, and the frame is made.
void Bot::advance() {
  for (const Inflight& k : inflight) {
    if (k.pressed + latency == now) apply(k.key, step, timer);
  }
  predicted = stepsthisframe(step, timer);
}

// What the last frame showed of this player's point: its way and pace.  A
// pace other than the one expected, twice running, is a handicap.
void Bot::observe(const Sighting& me) {
  if (!me.started) return;
  if (firstpress && !measured) {
    latency = std::clamp(static_cast<int>(me.movedat) - static_cast<int>(firstpress), 0, MOSTLATENCY);
    measured = true;
    step = 2;  // no key but that first one was typed
    timer = 0;
  }
  // The keys played by now show on the screen.
  inflight.erase(std::remove_if(inflight.begin(), inflight.end(),
                                [&](const Inflight& k) { return k.pressed + latency < now; }),
                 inflight.end());
  if (std::none_of(inflight.begin(), inflight.end(), [](const Inflight& k) { return k.key < BOOSTKEY; }))
    heading = me.dir;
  if (step == 0) step = 2;  // somebody else got it going
  if (me.unseen == 0 && predicted > 0 && me.speed != predicted) {
    int wrong = me.speed - predicted;
    if (wrong == mismatch) handicap = std::clamp(handicap + wrong, 0, MOSTHANDICAP);
    mismatch = wrong;
  } else {
    mismatch = 0;
  }
}

// What the boost and brake keys do to the step and its timer.
void Bot::boost(int& s, int& t) {
  if (t < 0) {
    t = -1;  // the brake ends at the next pixel step
  } else {
    if (s == 2) s = 3;
    if (t < 30000) t += 150;
  }
}

void Bot::brake(int& s, int& t) {
  if (t > 0) {
    t = 1;  // the boost ends at the next pixel step
  } else {
    if (s == 2) s = 1;
    if (t > -30000) t -= 150;
  }
}

// Boost or brake, played `latency` frames from now.
void Bot::press(int key, std::vector<int16_t>& keys) {
  keys.push_back(KEYS[slot][key]);
  inflight.push_back({now, key});
}

// A direction key at right angles to the way the point goes (or the first
// one), played `latency` frames from now.
void Bot::turn(int dir, std::vector<int16_t>& keys) {
  keys.push_back(KEYS[slot][dir]);
  inflight.push_back({now, dir});
  if (!firstpress) firstpress = now;
  heading = dir;
}

void Bot::decide(const Arena& arena, Planner& planner, Chance& chance, uint16_t ms, std::vector<int16_t>& keys) {
  const Sighting& me = arena.player(slot);
  if (!me.ingame || !me.alive) return;
  now = arena.frame();
  observe(me);
  if (level != Level::random && firstpress && !measured) {
    // The first key is on its way: nothing more until it shows how long
    // keys take, unless it was lost.
    if (now - firstpress <= static_cast<uint32_t>(MOSTLATENCY) + 2) {
      advance();
      return;
    }
    newround(handicap);
  }
  switch (level) {
    case Level::random:
      playrandom(chance, ms, keys);
      break;
    case Level::easy:
      playeasy(arena, planner, chance, keys);
      break;
    case Level::normal:
      planner.prepare(arena, slot, false, latency);
      playnormal(arena, planner, chance, keys, false);
      break;
    case Level::hard:
      planner.prepare(arena, slot, true, latency);
      playnormal(arena, planner, chance, keys, true);
      break;
  }
  advance();
}

void Bot::playrandom(Chance& chance, uint16_t ms, std::vector<int16_t>& keys) {
  if (!chance.chance(std::max<int>(ms, 1) / 1000.0)) return;
  keys.push_back(KEYS[slot][chance.below(4)]);
}

// Looks along the way ahead; when something is near, turns to the side
// that looks freer, a few frames later, as a person reacts.
void Bot::playeasy(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys) {
  const Sighting& me = arena.player(slot);
  if (pendingturn != STANDING) {
    if (--pendingdelay <= 0) {
      turn(pendingturn, keys);
      pendingturn = STANDING;
    }
    return;
  }
  if (heading == STANDING) {
    int best = 0, bestray = -1;
    for (int d = 0; d < 4; ++d) {
      int r = planner.ray(arena, me.x, me.y, d, 400) + static_cast<int>(chance.below(40));
      if (r > bestray) {
        bestray = r;
        best = d;
      }
    }
    turn(best, keys);
    return;
  }
  int pace = std::max(me.speed, 2);
  int ahead = planner.ray(arena, me.x, me.y, heading, 64);
  int a = planner.ray(arena, me.x, me.y, sideways(heading, 0), 200);
  int b = planner.ray(arena, me.x, me.y, sideways(heading, 1), 200);
  bool near = ahead < (4 + latency) * pace + 2 + static_cast<int>(chance.below(8));
  bool wander = !near && chance.chance(0.004) && std::max(a, b) > 40;
  if (!near && !wander) return;
  int side = a == b ? sideways(heading, static_cast<int>(chance.below(2))) : (a > b ? sideways(heading, 0) : sideways(heading, 1));
  pendingturn = side;
  pendingdelay = 1 + static_cast<int>(chance.below(3));
}

// The frames until the keys typed now are played: the point goes on as it
// goes, turning where the turns already typed are played.
void Bot::lookahead(const Sighting& me, const int* speeds, Ahead& ahead) const {
  ahead.x = me.x;
  ahead.y = me.y;
  ahead.dir = me.started ? me.dir : STANDING;
  ahead.pixels.clear();
  for (int f = 0; f < latency; ++f) {
    for (const Inflight& k : inflight) {
      if (k.pressed + latency == now + f && k.key < BOOSTKEY) ahead.dir = k.key;
    }
    if (ahead.dir == STANDING) continue;
    for (int k = 0; k < speeds[f]; ++k) {
      ahead.x += DX[ahead.dir];
      ahead.y += DY[ahead.dir];
      if (static_cast<unsigned>(ahead.x) < WIDTH && static_cast<unsigned>(ahead.y) < HEIGHT)
        ahead.pixels.push_back(ahead.y * WIDTH + ahead.x);
    }
  }
}

// Tries going on and both turns a few frames ahead, pixel by pixel; of the
// ways it lives through, it takes the one with the most room, and going on
// when that is as good.  A careful player also weighs the ground it reaches
// before the others; it brakes where it has nobody to race, or where only
// going slow gets it through, and boosts where going fast wins it ground.
void Bot::playnormal(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys, bool careful) {
  const Sighting& me = arena.player(slot);
  int speeds[MOSTLATENCY + Planner::HORIZON];
  const int frames = latency + Planner::HORIZON;
  speedsahead(speeds, frames, -1);
  Ahead from;
  lookahead(me, speeds, from);
  planner.commit(from.pixels);
  Planner::Ground ground{{0, 0, 0, 0}, {0, 0, 0, 0}, 0, -1};
  if (careful) ground = planner.territory();
  bool alone = ground.nearest < 0;
  int rooms[4] = {-1, -1, -1, -1};
  // Racing for ground close to another point is for keys that are played
  // at once: with keys on their way, the other may already have turned.
  bool race = careful && (latency == 0 || ground.nearest < 0 || ground.nearest > CLOSE * (latency + 1));
  Choice best = choose(arena, planner, chance, from, speeds + latency, race ? ground.cells : nullptr, rooms);
  int speedkey = -1;
  int s, t;  // as they will be once the keys on their way are played
  committed(s, t);
  if (careful && best.lived < Planner::HORIZON && t >= 0 && s > 1) {
    // Squeezed: would it get through going slow?
    speedsahead(speeds, frames, BRAKEKEY);
    Choice slow = choose(arena, planner, chance, from, speeds + latency, race ? ground.cells : nullptr, rooms);
    if (slow.lived > best.lived) {
      best = slow;
      speedkey = BRAKEKEY;
    }
  }
  if (best.dir != from.dir) turn(best.dir, keys);
  if (speedkey >= 0) {
    press(speedkey, keys);
  } else if (careful && heading != STANDING && measured) {
    if (alone && t > -20) {
      // Nobody else can get here: going slow makes the room last longer.
      press(BRAKEKEY, keys);
    } else if (!alone && latency == 0 && t == 0 && best.lived == Planner::HORIZON && best.room >= ENOUGHROOM &&
               ground.nearest <= RACING && ground.boosted[heading] - ground.cells[heading] > ground.reached / 6 &&
               planner.ray(arena, from.x, from.y, heading, 60) >= 60) {
      // Racing another point for open ground, and the way ahead is clear.
      press(BOOSTKEY, keys);
    }
  }
}

// `rooms` keeps the room of each way as counted, for another try at
// another pace: a pixel or two farther or nearer, the room is the same.
Bot::Choice Bot::choose(const Arena& arena, Planner& planner, Chance& chance, const Ahead& from, const int* speeds,
                        const int* ground, int* rooms) {
  int tries[4];
  int ntries = 0;
  if (from.dir == STANDING) {
    for (int d = 0; d < 4; ++d) tries[ntries++] = d;
  } else {
    tries[ntries++] = from.dir;
    tries[ntries++] = sideways(from.dir, 0);
    tries[ntries++] = sideways(from.dir, 1);
  }
  Choice best{tries[0], -1, 0};
  long long bestscore = -1;
  int lastroom = 0;
  bool counted = false;
  for (int i = 0; i < ntries; ++i) {
    int d = tries[i];
    int ex, ey;
    int lived = planner.survive(from.x, from.y, d, speeds, Planner::HORIZON, ex, ey);
    long long score = static_cast<long long>(lived) * 1000000000LL;
    int room = 0;
    if (lived == Planner::HORIZON) {
      // Another way into the room last counted has as much of it.
      if (rooms[d] >= 0) {
        room = rooms[d];
      } else {
        room = counted && planner.inroom(ex, ey) ? lastroom : planner.room(from.x, from.y, ex, ey, ENOUGHROOM);
        lastroom = room;
        counted = true;
        rooms[d] = room;
      }
      score += static_cast<long long>(room / ROOMSTEP) * 1000000LL;
      if (ground) score += static_cast<long long>(ground[d]) * 20;
    }
    score += (d == from.dir ? 200 : 0) + planner.ray(arena, ex, ey, d, 100) + chance.below(8);
    if (score > bestscore) {
      bestscore = score;
      best = {d, lived, room};
    }
  }
  return best;
}

}  // namespace computer
