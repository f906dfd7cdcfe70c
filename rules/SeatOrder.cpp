/*
 * Sorts or rotates indices into the roster, leaving the ids untouched.
 */
#include "rules/SeatOrder.h"

#include <algorithm>
#include <numeric>

namespace ludo::rules {

std::vector<int> seatOrder(std::span<const std::string> ids, int rotation) {
  std::vector<int> order(ids.size());
  std::iota(order.begin(), order.end(), 0);
  if (ids.size() < 3) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return ids[static_cast<std::size_t>(a)].compare(ids[static_cast<std::size_t>(b)]) < 0;
    });
    return order;
  }
  const int size = static_cast<int>(order.size());
  // Rotation 1 of four seats gives 3, 0, 1, 2; the modulo makes a full circle no turn.
  const int turns = std::clamp(rotation, 0, size) % size;
  std::rotate(order.begin(), order.end() - turns, order.end());
  return order;
}

}  // namespace ludo::rules
