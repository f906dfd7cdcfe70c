// The fortune wheel's slices, in order around the disc: the coins each pays
// and its weight in the draw. The server draws the slice and credits it; the
// client labels its disc from the same table and turns it to the drawn slice,
// so both read one list. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace ludo::protocol::rest {

struct WheelSlice {
  int coins;
  int weight;
};

inline constexpr std::array<WheelSlice, 8> kWheelSlices{{
    {100, 30},
    {0, 10},
    {200, 20},
    {50, 35},
    {500, 4},
    {150, 25},
    {1000, 1},
    {300, 10},
}};

// The slice for the draw `r`, where 1 <= r < the sum of all weights: the
// first slice whose running sum of weights reaches r. The sum itself is never
// drawn, so the last slice weighs one less than its value; an r outside the
// range gives slice 0.
inline int sliceForDraw(std::span<const WheelSlice> slices, std::int64_t r) {
  std::int64_t running = 0;
  for (size_t i = 0; i < slices.size(); ++i) {
    running += slices[i].weight;
    if (running >= r) return r >= 1 ? static_cast<int>(i) : 0;
  }
  return 0;
}

inline std::int64_t totalWeight(std::span<const WheelSlice> slices) {
  std::int64_t sum = 0;
  for (const WheelSlice& s : slices) sum += s.weight;
  return sum;
}

}  // namespace ludo::protocol::rest
