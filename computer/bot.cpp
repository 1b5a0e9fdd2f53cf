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
// A handicap beyond this takes a point across the screen in a frame: no
// look-ahead helps it, and none is worth its cost.
constexpr int MOSTHANDICAP = 640;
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

void Bot::speedsahead(int* speeds, int frames) const { speedsahead(speeds, frames, step, timer); }

void Bot::speedsahead(int* speeds, int frames, int s, int t) const {
  if (s == 0) s = 2;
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

void Bot::press(int key, std::vector<int16_t>& keys) {
  keys.push_back(KEYS[slot][key]);
  if (key == BOOSTKEY) boost(step, timer);
  else if (key == BRAKEKEY) brake(step, timer);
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
// when that is as good.  A careful player also weighs the ground it reaches
// before the others; it brakes where it has nobody to race, or where only
// going slow gets it through, and boosts where going fast wins it ground.
void Bot::playnormal(const Arena& arena, Planner& planner, Chance& chance, std::vector<int16_t>& keys, bool careful) {
  int speeds[Planner::HORIZON];
  speedsahead(speeds, Planner::HORIZON);
  Planner::Ground ground{{0, 0, 0, 0}, {0, 0, 0, 0}, 0, -1};
  if (careful) ground = planner.territory();
  bool alone = ground.nearest < 0;
  int rooms[4] = {-1, -1, -1, -1};
  Choice best = choose(arena, planner, chance, speeds, careful ? ground.cells : nullptr, rooms);
  int speedkey = -1;
  if (careful && best.lived < Planner::HORIZON && timer >= 0 && step > 1) {
    // Squeezed: would it get through going slow?
    int s = step, t = timer;
    brake(s, t);
    speedsahead(speeds, Planner::HORIZON, s, t);
    Choice slow = choose(arena, planner, chance, speeds, ground.cells, rooms);
    if (slow.lived > best.lived) {
      best = slow;
      speedkey = BRAKEKEY;
    }
  }
  if (best.dir != heading) turn(best.dir, keys);
  if (speedkey >= 0) {
    press(speedkey, keys);
  } else if (careful && heading != STANDING) {
    if (alone && timer > -20) {
      // Nobody else can get here: going slow makes the room last longer.
      press(BRAKEKEY, keys);
    } else if (!alone && timer == 0 && best.lived == Planner::HORIZON && best.room >= ENOUGHROOM &&
               ground.nearest <= RACING && ground.boosted[heading] - ground.cells[heading] > ground.reached / 6 &&
               planner.ray(arena, arena.player(slot).x, arena.player(slot).y, heading, 60) >= 60) {
      // Racing another point for open ground, and the way ahead is clear.
      press(BOOSTKEY, keys);
    }
  }
}

// `rooms` keeps the room of each way as counted, for another try at
// another pace: a pixel or two farther or nearer, the room is the same.
Bot::Choice Bot::choose(const Arena& arena, Planner& planner, Chance& chance, const int* speeds, const int* ground,
                        int* rooms) {
  const Sighting& me = arena.player(slot);
  int tries[4];
  int ntries = 0;
  if (heading == STANDING) {
    for (int d = 0; d < 4; ++d) tries[ntries++] = d;
  } else {
    tries[ntries++] = heading;
    tries[ntries++] = sideways(heading, 0);
    tries[ntries++] = sideways(heading, 1);
  }
  Choice best{tries[0], -1, 0};
  long long bestscore = -1;
  int lastroom = 0;
  bool counted = false;
  for (int i = 0; i < ntries; ++i) {
    int d = tries[i];
    int ex, ey;
    int lived = planner.survive(me.x, me.y, d, speeds, Planner::HORIZON, ex, ey);
    long long score = static_cast<long long>(lived) * 1000000000LL;
    int room = 0;
    if (lived == Planner::HORIZON) {
      // Another way into the room last counted has as much of it.
      if (rooms[d] >= 0) {
        room = rooms[d];
      } else {
        room = counted && planner.inroom(ex, ey) ? lastroom : planner.room(me.x, me.y, ex, ey, ENOUGHROOM);
        lastroom = room;
        counted = true;
        rooms[d] = room;
      }
      score += static_cast<long long>(room / ROOMSTEP) * 1000000LL;
      if (ground) score += static_cast<long long>(ground[d]) * 20;
    }
    score += (d == heading ? 200 : 0) + planner.ray(arena, ex, ey, d, 100) + chance.below(8);
    if (score > bestscore) {
      bestscore = score;
      best = {d, lived, room};
    }
  }
  return best;
}

}  // namespace computer
