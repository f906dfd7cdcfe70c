/*
 * Checks how the rows of a parsed bet answer are sorted into a two-player and a four-player table.
 * The tests send JSON text through betFrom into readBettingTables and compare the resulting lists,
 * current bet and completeness flag. Row order matters: row zero alone can become the current bet,
 * and a row that cannot be read ends the pass while the rows before it stay.
 */
#include <gtest/gtest.h>

#include "rest/BettingTables.h"

namespace ludo {
namespace {

Bet betFrom(const char* body) {
  // A body that does not parse marks the test as failed but lets it run on, so an empty Bet stands
  // in rather than an empty optional being read.
  auto bet = readBet(body);
  EXPECT_TRUE(bet) << body;
  return bet.value_or(Bet{});
}

TEST(BettingTables, SplitRowsByKindInAnswerOrderAndMakeRowZeroTheCurrentBet) {
  auto tables = readBettingTables(betFrom(R"({"result_push":[
      {"id":1,"bettingtype":"Two Player","bettingvalue":50,"winningamount":90},
      {"id":2,"bettingtype":"Four Player","bettingvalue":100,"winningamount":350},
      {"id":3,"bettingtype":"Two Player","bettingvalue":500,"winningamount":900}]})"));
  EXPECT_TRUE(tables.complete);
  ASSERT_EQ(tables.twoPlayerBetting.size(), 2u);
  ASSERT_EQ(tables.fourPlayerBetting.size(), 1u);
  EXPECT_EQ(tables.twoPlayerBetting[0], (Betting{BettingType::TwoPlayer, 50, 90, 1}));
  // Id 3 is the third row of the answer but the second here, because the four-player row between
  // them went to the other table.
  EXPECT_EQ(tables.twoPlayerBetting[1].id, 3);
  EXPECT_EQ(tables.fourPlayerBetting[0], (Betting{BettingType::FourPlayer, 100, 350, 2}));
  EXPECT_EQ(tables.currentBet, tables.twoPlayerBetting[0]);
}

TEST(BettingTables, StopAtAFractionalFeeAndKeepTheRowsBeforeIt) {
  auto tables = readBettingTables(betFrom(R"({"result_push":[
      {"id":1,"bettingtype":"Two Player","bettingvalue":50,"winningamount":90},
      {"id":2,"bettingtype":"Two Player","bettingvalue":50.5,"winningamount":90},
      {"id":3,"bettingtype":"Four Player","bettingvalue":10,"winningamount":30}]})"));
  EXPECT_FALSE(tables.complete);
  ASSERT_EQ(tables.twoPlayerBetting.size(), 1u);
  EXPECT_EQ(tables.twoPlayerBetting[0].bettingValue, 50);
  // Row 3 is well formed, yet the 50.5 in row 2 ended the reading before it was reached.
  EXPECT_TRUE(tables.fourPlayerBetting.empty());
}

TEST(BettingTables, TakeOnlyRowZeroAsCurrentBetWhateverItsKind) {
  auto fourFirst = readBettingTables(betFrom(R"({"result_push":[
      {"id":7,"bettingtype":"Four Player","bettingvalue":10,"winningamount":30},
      {"id":8,"bettingtype":"Two Player","bettingvalue":20,"winningamount":36}]})"));
  ASSERT_TRUE(fourFirst.currentBet);
  EXPECT_EQ(fourFirst.currentBet->id, 7);

  auto otherFirst = readBettingTables(betFrom(R"({"result_push":[
      {"id":5,"bettingtype":"Three Player","bettingvalue":10,"winningamount":30},
      {"id":6,"bettingtype":"Two Player","bettingvalue":20,"winningamount":36}]})"));
  // "Three Player" fits neither table but still occupies row zero, so there is no current bet and
  // row 1 does not move up to replace it.
  EXPECT_FALSE(otherFirst.currentBet);
  EXPECT_EQ(otherFirst.twoPlayerBetting.size(), 1u);
  EXPECT_TRUE(otherFirst.fourPlayerBetting.empty());

  auto none = readBettingTables(betFrom(R"({"result_push":[]})"));
  EXPECT_FALSE(none.currentBet);
  EXPECT_TRUE(none.twoPlayerBetting.empty());
  // An empty list still counts as complete, since no row stopped the reading.
  EXPECT_TRUE(none.complete);
}

TEST(BettingTables, MatchTheKindWordExactly) {
  auto tables = readBettingTables(betFrom(R"({"result_push":[
      {"id":1,"bettingtype":"two player","bettingvalue":50,"winningamount":90},
      {"id":2,"bettingtype":"Two Player ","bettingvalue":50,"winningamount":90}]})"));
  // Neither letter case nor the trailing space is forgiven; both rows miss the table.
  EXPECT_TRUE(tables.twoPlayerBetting.empty());
}

}  // namespace
}  // namespace ludo
