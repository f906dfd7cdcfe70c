// SeatOrder: the order in which a room's devices seat its roster. Every device works it
// out from the same ids and its own colour rotation, so all of them agree on who sits
// where and who moves first. Used by GameGUIController. Standard library only.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace ludo::rules {

// `ids` is the roster as this device lists it (its own id first, then its opponents in
// slot order); `rotation` is this device's colour rotation, 0..3. Returns indices into
// `ids`, seat 0 first. One or two players sit sorted by id (ordinal comparison, equal ids
// keep their order); three or more keep the listed order turned right, last entry to the
// front, `rotation` times (a negative rotation turns nothing).
std::vector<int> seatOrder(std::span<const std::string> ids, int rotation);

}  // namespace ludo::rules
