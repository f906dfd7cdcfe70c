/*
 * Checks that event texts from other devices are parsed strictly before their numbers can be used
 * as seats, slots or path positions. The roll, move, removal and layout parsers take the roster
 * size and return an empty optional for a text that breaks a limit. The pawn position parser works
 * differently: it skips bad entries one by one and keeps the rest in a table indexed by colour and
 * slot.
 */
#include <gtest/gtest.h>

#include "rules/EventTexts.h"

namespace ludo::rules::test {
namespace {

TEST(RemoteTexts, RollsAreAcceptedOnlyWithAFaceAndASeatOfTheRoster) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Unlike the bot script text, a space before the separator is refused here, as is a missing or
  // extra piece. The last row is a number too large for a 32-bit int, which must be rejected and
  // not wrapped.
  const Case cases[] = {
      {"6;2", true},   {"1;0", true},   {"0;1", false},           {"7;1", false}, {"6;4", false},
      {"6;-1", false}, {"6", false},    {"6;2;1", false},         {"a;1", false}, {"6;", false},
      {";1", false},   {"6 ;1", false}, {"99999999999;1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parseRollText(c.text, 4).has_value(), c.accepted) << c.text;
  const auto roll = parseRollText("6;2", 3);
  ASSERT_TRUE(roll);
  EXPECT_EQ(roll->value, 6);
  EXPECT_EQ(roll->seat, 2);
  EXPECT_FALSE(parseRollText("6;2", 2)) << "a two-seat roster has no seat 2";
}

TEST(RemoteTexts, MovesRemovalsAndLayoutsStayInsideTheRosterThePawnsAndThePath) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // With four seats and four pawns per seat both limits end at 3, so a 4 or 5 among the first two
  // numbers fails; the last number must be a die face.
  const Case moves[] = {{"3;2;6", true}, {"4;2;6", false}, {"3;2;0", false}, {"3;2;7", false}, {"3;5;6", false}};
  for (const Case& c : moves) EXPECT_EQ(parsePawnMoveText(c.text, 4).has_value(), c.accepted) << c.text;
  const Case removals[] = {{"1;3", true}, {"1;4", false}, {"4;0", false}, {"-1;0", false}};
  for (const Case& c : removals) EXPECT_EQ(parsePawnRemoveText(c.text, 4).has_value(), c.accepted) << c.text;
  // On a path of 57 fields the last index is 56, so 57 is refused. So is -1, although the position
  // table below accepts it for a pawn in the yard.
  const Case layouts[] = {{"0;1;2;30", true}, {"0;1;0;30", false}, {"0;1;2;57", false}, {"0;1;2;-1", false}};
  for (const Case& c : layouts) EXPECT_EQ(parseCorrectPositionText(c.text, 4, 57).has_value(), c.accepted) << c.text;
}

TEST(RemoteTexts, PawnPositionsAreSortedByColourAndSlotAndBadEntriesSkipped) {
  const auto table = parsePawnPositionText(
      "Red0,12;Blue3,-1;Yellow1,56;Green2,7;Green9,3;Red1,57;Red2,x;NoColour,4;Blue0,-2;;Yellow1,5", 57);
  auto at = [&](PawnColour c, int slot) { return table[static_cast<int>(c)][slot]; };
  ASSERT_TRUE(at(PawnColour::Red, 0));
  EXPECT_EQ(at(PawnColour::Red, 0)->id, "Red0");
  EXPECT_EQ(at(PawnColour::Red, 0)->position, 12);
  EXPECT_EQ(at(PawnColour::Blue, 3)->position, -1);
  EXPECT_EQ(at(PawnColour::Yellow, 1)->position, 5) << "a later entry replaces an earlier one";
  EXPECT_EQ(at(PawnColour::Green, 2)->position, 7);
  EXPECT_FALSE(at(PawnColour::Red, 1)) << "beyond home";
  EXPECT_FALSE(at(PawnColour::Red, 2)) << "not a number";
  EXPECT_FALSE(at(PawnColour::Blue, 0)) << "below the yard";
  int filled = 0;
  // Counting the whole table also catches a bad entry that was stored under some other colour or
  // slot, which the single lookups above would miss.
  for (auto& colour : table)
    for (auto& slot : colour) filled += slot.has_value();
  EXPECT_EQ(filled, 4) << "Green9 names no slot";
}

}  // namespace
}  // namespace ludo::rules::test
