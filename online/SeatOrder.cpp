#include "online/SeatOrder.h"

#include <algorithm>

namespace ludo {

SeatOrder seatOrderFor(const std::vector<std::optional<std::string>>& seating, const std::string& localId,
                       const std::vector<std::string>& opponentIds) {
  SeatOrder order;
  std::vector<std::string> entries;
  for (const auto& entry : seating) {
    entries.push_back(entry.value_or(""));
    if (!entries.back().empty()) ++order.seats;
  }
  const auto me = std::find(entries.begin(), entries.end(), localId);
  order.rotation = me != entries.end() ? static_cast<int>(me - entries.begin()) : 0;
  if (opponentIds.size() < 3) return order;

  // The others in seating order, turned so the seat after this device's comes first.
  std::vector<std::string> others;
  for (const auto& entry : entries)
    if (entry != localId) others.push_back(entry);
  for (int turn = 0; turn < order.rotation && turn < static_cast<int>(others.size()); ++turn)
    std::rotate(others.begin(), others.begin() + 1, others.end());

  std::vector<std::string> slots = opponentIds;
  std::size_t j = 0;  // kept from the last slot found when a seat's id is in no slot
  for (std::size_t i = 0; i < slots.size() && i < others.size(); ++i) {
    if (others[i] == slots[i]) continue;
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (slots[k] == others[i]) j = k;
    std::swap(slots[i], slots[j]);
    order.swaps.emplace_back(i, j);
  }
  return order;
}

}  // namespace ludo
