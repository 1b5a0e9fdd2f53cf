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
  handicap = extra;
  step = 0;
  timer = 0;
  heading = STANDING;
  lastframe = 0;
  predicted = 0;
  mismatch = 0;
  pendingturn = STANDING;
  pendingdelay = 0;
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

void Bot::speedsahead(int* speeds, int frames) const {
  int s = step == 0 ? 2 : step, t = timer;
  for (int j = 0; j < frames; ++j) speeds[j] = std::max(1, stepsthisframe(s, t));
}

// What the last frame showed of this player's point: its way and pace.  A
// pace other than the one expected, twice running, is a handicap.
void Bot::observe(const Sighting& me) {
  if (!me.started) return;
  heading = me.dir;
  if (step == 0) step = 2;  // somebody else got it going
  if (me.unseen == 0 && predicted > 0 && me.speed != predicted) {
    int wrong = me.speed - predicted;
    if (wrong == mismatch) handicap = std::max(0, handicap + wrong);
    mismatch = wrong;
  } else {
    mismatch = 0;
  }
}

void Bot::press(int key, std::vector<int16_t>& keys) {
  keys.push_back(KEYS[slot][key]);
  if (key == BOOSTKEY) {
    if (timer < 0) {
      timer = -1;
    } else {
      if (step == 2) step = 3;
      if (timer < 30000) timer += 150;
    }
  } else if (key == BRAKEKEY) {
    if (timer > 0) {
      timer = 1;
    } else {
      if (step == 2) step = 1;
      if (timer > -30000) timer -= 150;
    }
  }
}

// A direction key at right angles to the way the point goes (or the first
// one): the point turns and keeps its boost or brake.
void Bot::turn(int dir, std::vector<int16_t>& keys) {
  keys.push_back(KEYS[slot][dir]);
  step = 2;
  if (timer > 0) step = 3;
  else if (timer < 0) step = 1;
  heading = dir;
}

void Bot::decide(const Arena& arena, Planner& planner, Chance& chance, uint16_t ms, std::vector<int16_t>& keys) {
  const Sighting& me = arena.player(slot);
  if (!me.ingame || !me.alive) return;
  observe(me);
  switch (level) {
    case Level::random:
      playrandom(chance, ms, keys);
      break;
    case Level::easy:
      playeasy(arena, planner, chance, keys);
      break;
    case Level::normal:
      planner.prepare(arena, slot, false);
      playnormal(arena, planner, chance, keys, false);
      break;
    case Level::hard:
      planner.prepare(arena, slot, true);
      playnormal(arena, planner, chance, keys, true);
      break;
  }
  predicted = stepsthisframe(step, timer);
}

void Bot::playrandom(Chance& chance, uint16_t ms, std::vector<int16_t>& keys) {
  if (!chance.chance(std::max<int>(ms, 1) / 1000.0)) return;
  int dir = static_cast<int>(chance.below(4));
  keys.push_back(KEYS[slot][dir]);
  // Only a key at right angles (or the first) changes the way it goes.
  if (heading == STANDING || (dir != heading && dir != reverse(heading))) {
    step = timer > 0 ? 3 : (timer < 0 ? 1 : 2);
    heading = dir;
  }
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
  bool near = ahead < 4 * pace + 2 + static_cast<int>(chance.below(8));
  bool wander = !near && chance.chance(0.004) && std::max(a, b) > 40;
  if (!near && !wander) return;
  int side = a == b ? sideways(heading, static_cast<int>(chance.below(2))) : (a > b ? sideways(heading, 0) : sideways(heading, 1));
  pendingturn = side;
  pendingdelay = 1 + static_cast<int>(chance.below(3));
}

// Tries going on and both turns a few frames ahead, pixel by pixel; of the
// ways it lives through, it takes the one with the most room, and going on
// when that is as good.  A careful player also weighs the room it reaches
// before the others, and brakes where it has nobody to race.
void Bot::playnormal(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys, bool careful) {
  const Sighting& me = arena.player(slot);
  int speeds[Planner::HORIZON];
  speedsahead(speeds, Planner::HORIZON);
  int tries[4];
  int ntries = 0;
  if (heading == STANDING) {
    for (int d = 0; d < 4; ++d) tries[ntries++] = d;
  } else {
    tries[ntries++] = heading;
    tries[ntries++] = sideways(heading, 0);
    tries[ntries++] = sideways(heading, 1);
  }
  int bestdir = tries[0];
  long long bestscore = -1;
  bool alone = true;
  int lastroom = 0;
  bool counted = false;
  int ground[4] = {0, 0, 0, 0};
  if (careful) planner.territory(ground, alone);
  alone = !alone;
  for (int i = 0; i < ntries; ++i) {
    int d = tries[i];
    int ex, ey;
    int lived = planner.survive(me.x, me.y, d, speeds, Planner::HORIZON, ex, ey);
    long long score = static_cast<long long>(lived) * 1000000000LL;
    if (lived == Planner::HORIZON) {
      // Another way into the room last counted has as much of it.
      int room = counted && planner.inroom(ex, ey) ? lastroom : planner.room(me.x, me.y, ex, ey, ENOUGHROOM);
      lastroom = room;
      counted = true;
      score += static_cast<long long>(room / ROOMSTEP) * 1000000LL;
      if (careful) score += static_cast<long long>(ground[d]) * 20;
    }
    score += (d == heading ? 200 : 0) + planner.ray(arena, ex, ey, d, 100) + chance.below(8);
    if (score > bestscore) {
      bestscore = score;
      bestdir = d;
    }
  }
  if (bestdir != heading) turn(bestdir, keys);
  if (careful && heading != STANDING) {
    // Nobody else can get here: going slow makes the room last longer.
    if (alone && timer > -20) press(BRAKEKEY, keys);
  }
}

}  // namespace computer
