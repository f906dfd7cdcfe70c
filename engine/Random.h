// The seedable random source of one Device (dice, bot delays, shuffles).
// Same seed, same sequence, on every machine: the draws are our own
// arithmetic over a 64-bit generator, not library distributions.
#pragma once

#include <cstdint>

namespace ludo::engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x1d0c0ffeeULL) { setSeed(seed); }

  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  float value();    // in [0, 1]
  uint64_t next();  // raw 64 bits

 private:
  uint64_t seed_ = 0;
  uint64_t state_ = 0;
};

}  // namespace ludo::engine
