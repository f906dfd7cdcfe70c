// SeatOrder: how a device reads the master's seating event (180) — its own
// colour rotation and the swaps that put its three opponent slots into seat
// order, starting with the seat after its own. Every device of a room must
// derive the same seating, so the rule is one pure function. Standard
// library only; PlayFabManager applies the result to the session's slots.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ludo {

struct SeatOrder {
  int rotation = 0;  // the local id's position in the seating (0 when absent)
  int seats = 0;     // the seating's ids: the players and bots of the match
  // Slot swaps, applied in order to the ids, names and pictures together.
  std::vector<std::pair<std::size_t, std::size_t>> swaps;
};

// `seating`: the master's id, then the master's opponent slots (an empty
// slot stays empty). `opponentIds`: this device's slots. A device with fewer
// than three slots gets only its rotation.
SeatOrder seatOrderFor(const std::vector<std::optional<std::string>>& seating, const std::string& localId,
                       const std::vector<std::string>& opponentIds);

}  // namespace ludo
