// The computer players' own dice, apart from the game's generator, so that
// a computer at the keyboard never changes the game's random sequence.
#pragma once

#include <cstdint>

namespace computer {

// splitmix64: small, fast, and every seed gives a good stream.
class Chance {
 public:
  explicit Chance(uint64_t seed = 0) : state(seed) {}
  void seed(uint64_t s) { state = s; }
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0..n-1, n >= 1.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>((next() >> 32) * n >> 32); }
  // True with probability p (0..1).
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

 private:
  uint64_t state;
};

// One number from two, well mixed: a seed for stream `index` of `base`.
inline uint64_t mixseed(uint64_t base, uint64_t index) {
  Chance c(base ^ (index * 0xd1b54a32d192ed03ULL));
  c.next();
  return c.next();
}

}  // namespace computer
