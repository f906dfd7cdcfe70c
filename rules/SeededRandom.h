// SeededRandom: a small, fast, seedable generator (SplitMix64) with the engine
// generator's `range` calls, so kernel-only matches are reproducible from a seed.
// Used by `ludo sim`, kernel tests and benchmarks. Standard library only.
#pragma once

#include <cstdint>

namespace ludo::rules {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(next() % span);
  }

  // Uniform in [min, max].
  float range(float min, float max) {
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(min + (max - min) * unit);
  }

  // An independent seed for item `index` of a run seeded with `seed`.
  static std::uint64_t derive(std::uint64_t seed, std::uint64_t index) {
    SeededRandom mix(seed ^ (index * 0xD1B54A32D192ED03ull));
    mix.next();
    return mix.next();
  }

 private:
  std::uint64_t state_;
};

}  // namespace ludo::rules
