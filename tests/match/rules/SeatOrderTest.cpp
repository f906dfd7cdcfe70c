#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/SeatOrder.h"

namespace ludo::rules::test {
namespace {

TEST(SeatOrder, SortsOneOrTwoPlayersByIdAndTurnsLargerRostersByTheRotation) {
  struct Case {
    std::vector<std::string> ids;
    int rotation;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{}, 0, {}},
      {{"solo"}, 3, {0}},
      // Two players: by id whatever the rotation, ordinal comparison.
      {{"B-master", "A-guest"}, 0, {1, 0}},
      {{"B-master", "A-guest"}, 2, {1, 0}},
      {{"A-guest", "B-master"}, 2, {0, 1}},
      {{"b", "B"}, 0, {1, 0}},
      {{"A10", "A9"}, 0, {0, 1}},
      {{"same", "same"}, 0, {0, 1}},
      // Three or more: the listed order turned right, ids play no part.
      {{"c", "a", "b"}, 0, {0, 1, 2}},
      {{"c", "a", "b"}, 1, {2, 0, 1}},
      {{"c", "a", "b"}, 2, {1, 2, 0}},
      {{"c", "a", "b"}, 3, {0, 1, 2}},
      {{"d", "c", "b", "a"}, 1, {3, 0, 1, 2}},
      {{"d", "c", "b", "a"}, 3, {1, 2, 3, 0}},
      {{"d", "c", "b", "a"}, -1, {0, 1, 2, 3}},
      {{"d", "c", "b", "a"}, 5, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::string roster;
    for (const auto& id : c.ids) roster += id + " ";
    EXPECT_EQ(seatOrder(c.ids, c.rotation), c.order) << "roster " << roster << "rotation " << c.rotation;
  }
}

// Each device lists itself first; in a room of two both still seat the same player first.
TEST(SeatOrder, BothDevicesOfATwoPlayerRoomSeatTheSameIdsInTheSameOrder) {
  const std::vector<std::string> master = {"P-7f2", "P-13a"};
  const std::vector<std::string> guest = {"P-13a", "P-7f2"};
  auto seated = [](const std::vector<std::string>& ids, int rotation) {
    std::vector<std::string> out;
    for (int i : seatOrder(ids, rotation)) out.push_back(ids[static_cast<std::size_t>(i)]);
    return out;
  };
  EXPECT_EQ(seated(master, 0), seated(guest, 2));
  EXPECT_EQ(seated(master, 0), (std::vector<std::string>{"P-13a", "P-7f2"}));
}

}  // namespace
}  // namespace ludo::rules::test
