// The order text of the interstitial networks and the fallback over the
// ordered slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rewards/NetworkOrder.h"

namespace ludo {
namespace {

struct Net {
  const char* name;
};

TEST(NetworkOrder, PutsEachNetworkInItsSlotAndSwitchesOffZeros) {
  Net a{"a"}, b{"b"}, c{"c"};
  struct Case {
    std::string order;
    std::vector<Net*> created;  // by fixed index
    std::vector<Net*> slots;
    int active;
  };
  const std::vector<Case> cases = {
      {"1;2;3", {&a, nullptr, nullptr}, {&a, nullptr, nullptr}, 3},
      {"1;2;3", {&a, &b, &c}, {&a, &b, &c}, 3},
      {"3;1;2", {&a, &b, &c}, {&b, &c, &a}, 3},
      {"2;0;1", {&a, nullptr, nullptr}, {nullptr, &a, nullptr}, 2},
      {"1;2", {&a, &b, &c}, {&a, &b, &c}, 3},    // wrong number of parts: nothing changes
      {"2;x;1", {&a, &b, &c}, {&a, &a, &c}, 3},  // stops at the first bad part, keeps what was done
      {"1;0;0", {&a, &b, &c}, {&a, nullptr, nullptr}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    std::vector<Net*> slots = c.created;
    int active = 3;
    applyNetworkOrder(c.order, slots, c.created, active);
    EXPECT_EQ(slots, c.slots);
    EXPECT_EQ(active, c.active);
  }
}

}  // namespace
}  // namespace ludo
