// The seating event read on every device: its own rotation and its opponent
// slots put into seat order, starting with the seat after its own.
#include <gtest/gtest.h>

#include "online/SeatOrder.h"

namespace ludo {
namespace {

// Replays the swaps one after another on a by-value copy, so the case's own slots stay as they
// arrived. Their order counts: turning X, B, M into M, X, B takes two swaps, and the same two in
// reverse give another list.
std::vector<std::string> applied(const SeatOrder& order, std::vector<std::string> slots) {
  for (const auto& [i, j] : order.swaps) std::swap(slots[i], slots[j]);
  return slots;
}

TEST(SeatOrder, EachDeviceListsItsOpponentsInSeatOrderAfterItself) {
  using Seating = std::vector<std::optional<std::string>>;
  struct Case {
    const char* what;
    Seating seating;
    std::string local;
    std::vector<std::string> slots;  // this device's, as players arrived
    // The index of `local` in `seating`, or 0 when it isn't there.
    int rotation;
    // For a seated device, the players at seats rotation + 1, + 2 and + 3, modulo 4, an empty seat
    // as "". B at 2 reads seats 3, 0 and 1: Y, M, X.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"four seats, device at position 2: the entry at 3, the master, the entry at 1",
       {"M", "X", "B", "Y"},
       "B",
       {"M", "Y", "X"},
       2,
       {"Y", "M", "X"}},
      {"four seats, device at position 1", {"M", "X", "B", "Y"}, "X", {"B", "M", "Y"}, 1, {"B", "Y", "M"}},
      {"four seats, device at position 3", {"M", "X", "B", "Y"}, "Y", {"X", "B", "M"}, 3, {"M", "X", "B"}},
      {"the master keeps its own order", {"M", "X", "B", "Y"}, "M", {"X", "B", "Y"}, 0, {"X", "B", "Y"}},
      {"two players: empty slots travel as empty seats", {"M", "B", {}, {}}, "B", {"M", "", ""}, 1, {"", "", "M"}},
      {"not seated: rotation 0, order kept", {"M", "X", "Y", {}}, "Z", {"M", "X", "Y"}, 0, {"M", "X", "Y"}},
  };
  for (const Case& c : cases) {
    const SeatOrder order = seatOrderFor(c.seating, c.local, c.slots);
    EXPECT_EQ(order.rotation, c.rotation) << c.what;
    EXPECT_EQ(applied(order, c.slots), c.expected) << c.what;
  }
}

TEST(SeatOrder, ADeviceWithFewerThanThreeSlotsOnlyTakesItsRotation) {
  // One slot leaves nothing to exchange, yet the rotation still comes from B's index in the
  // seating.
  const SeatOrder order = seatOrderFor({std::string("M"), std::string("B")}, "B", {"M"});
  EXPECT_EQ(order.rotation, 1);
  EXPECT_TRUE(order.swaps.empty());
}

}  // namespace
}  // namespace ludo
