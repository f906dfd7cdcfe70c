/*
 * Checks which moves are legal, how a bot's possible moves are scored, and when the whole board is
 * stuck. Positions are built with BoardFixture and passed to CheckIfCanMove, GetMoveScore or
 * noMovePossibleForAnyRoll, together with a MoveContext that holds the mode and whether the seat
 * may enter its home column. These calls judge a position without moving a pawn, so one board
 * serves several cases in a row. Path indexes are written relative to the path length L, 57 on the
 * standard board: L-1 is home and L-6 is the first field of the home column.
 */
#include <gtest/gtest.h>

#include "rules/MoveRules.h"
#include "tests/match/rules/BoardFixture.h"

namespace ludo::rules::test {
namespace {

// canEnterHome is false in both contexts, but it holds pawns back only in Master; Classic lets
// them into the home column regardless.
constexpr MoveContext kClassic{RuleMode::Classic, false, false};
constexpr MoveContext kMaster{RuleMode::Master, true, false};

TEST(PawnLegality, YardPawnsNeedASixAndHomeTakesAnExactRoll) {
  BoardFixture f;
  const int L = f.L();
  const PawnId yard = BoardState::pawnOf(0, 0);
  // This pawn stands on 54 and home is 56, so a 2 fits exactly and a 3 would end on 57, past the
  // end of the path.
  const PawnId nearHome = f.put(0, 1, L - 3);
  const PawnId home = f.put(0, 2, L - 1);
  struct Case {
    PawnId pawn;
    int roll;
    bool legal;
    const char* why;
  };
  const Case cases[] = {
      {yard, 5, false, "a yard pawn cannot move on a five"},
      {yard, 6, true, "a six brings a yard pawn out"},
      {nearHome, 3, false, "overshooting home is not allowed"},
      {nearHome, 2, true, "the exact roll reaches home"},
      {nearHome, 1, true, "a shorter roll stays in the home column"},
      {home, 1, false, "a pawn at home never moves again"},
      {home, 6, false, "a pawn at home never moves again, even on a six"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckIfCanMove(f.board, c.pawn, c.roll, kClassic), c.legal) << c.why;
}

TEST(PawnLegality, HomeColumnNeedsACaptureFirstWhenTheRulesSaySo) {
  BoardFixture f;
  const int L = f.L();
  // From 49 a 1 ends on 50, the last field of the common track, and a 2 ends on 51 in the home
  // column. The two rolls therefore sit on either side of the border.
  const PawnId pawn = f.put(0, 0, L - 8);
  MoveContext noCapture{RuleMode::Master, true, false};
  MoveContext captured{RuleMode::Master, true, true};
  EXPECT_TRUE(CheckIfCanMove(f.board, pawn, 1, noCapture)) << "L-7 is still the common track";
  EXPECT_FALSE(CheckIfCanMove(f.board, pawn, 2, noCapture)) << "L-6 is the home column";
  EXPECT_TRUE(CheckIfCanMove(f.board, pawn, 2, captured));
  EXPECT_TRUE(CheckIfCanMove(f.board, pawn, 2, kClassic)) << "Classic never asks for a capture";
}

TEST(PawnLegality, AJointMovesOnlyOnEvenRollsByHalfTheRoll) {
  BoardFixture f;
  const PawnId mainPawn = f.joint(0, 0, 1, 10);
  EXPECT_FALSE(CheckIfCanMove(f.board, mainPawn, 5, kMaster));
  EXPECT_TRUE(CheckIfCanMove(f.board, mainPawn, 4, kMaster));
  EXPECT_EQ(effectiveSteps(f.board, mainPawn, 4), 2);
  // Half of six lands three fields on: a joint right before home may reach it with a six.
  BoardFixture g;
  // A six moves this joint from 53 to 56, which is home.
  const PawnId nearHome = g.joint(0, 0, 1, g.L() - 4);
  EXPECT_TRUE(CheckIfCanMove(g.board, nearHome, 6, {RuleMode::Master, true, true}));
  // The joint already stands in the home column, yet a step from 53 to 54 is refused. The rule
  // looks at where the move ends, not at whether it crosses the border.
  EXPECT_FALSE(CheckIfCanMove(g.board, nearHome, 2, {RuleMode::Master, true, false}))
      << "a joint needs the capture to enter the home column too";
}

TEST(PawnLegality, BlockadesStopSinglePawnsOfEveryColourButNotAnotherPlayersJoint) {
  // Seat 1's joint sits on track field 20 (unprotected); seat 0 has pawns before it.
  BoardFixture f;
  // Track field 20 is index 46 on seat 1's path. Seat 0's path starts at track field 0, so its
  // pawns below use track numbers directly: 17 + 3 lands on the blockade and 17 + 5 ends beyond
  // it.
  const int blockade = f.pathIndexOnTrack(1, 20);
  f.joint(1, 0, 1, blockade);
  const PawnId single = f.put(0, 0, 17);
  const PawnId ownJointBehind = f.joint(0, 2, 3, 16);
  struct Case {
    PawnId pawn;
    int roll;
    bool legal;
    const char* why;
  };
  const Case cases[] = {
      {single, 3, false, "a single pawn cannot land on a blockade"},
      {single, 5, false, "a single pawn cannot pass a blockade"},
      {single, 2, true, "stopping short of it is fine"},
      {ownJointBehind, 8, true, "a joint may land on another player's joint (16 + 4 = 20)"},
      {ownJointBehind, 10, false, "but it may not pass it"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckIfCanMove(f.board, c.pawn, c.roll, kMaster), c.legal) << c.why;

  // The blockade also stops its own colour.
  const PawnId ownBehind = f.put(1, 2, blockade - 2);
  // From 44 a 2 lands on the joint at 46 and a 4 would end beyond it at 48, so landing and passing
  // are both covered.
  EXPECT_FALSE(CheckIfCanMove(f.board, ownBehind, 2, kMaster));
  EXPECT_FALSE(CheckIfCanMove(f.board, ownBehind, 4, kMaster));
}

TEST(PawnLegality, AJointMayJumpBlockadesOntoAnEnemyJointButNeverOntoItsOwn) {
  BoardFixture f;
  const PawnId mover = f.joint(0, 0, 1, 10);
  f.joint(1, 0, 1, f.pathIndexOnTrack(1, 11));  // an enemy blockade in between
  f.joint(1, 2, 3, f.pathIndexOnTrack(1, 12));  // the enemy joint we aim at
  // Half of 4 takes the joint from 10 over the blockade on 11 to the enemy joint on 12. Passing is
  // allowed here because the move ends on an enemy joint; in the test above the same kind of pass
  // ended on an empty field and was refused.
  EXPECT_TRUE(CheckIfCanMove(f.board, mover, 4, kMaster));

  BoardFixture g;
  const PawnId own = g.joint(0, 0, 1, 10);
  g.joint(0, 2, 3, 12);
  // Nothing stands between 10 and 12 here, so the refusal comes from the target alone.
  EXPECT_FALSE(CheckIfCanMove(g.board, own, 4, kMaster));
}

TEST(BotScore, RanksMovesInTheOrderOfTheRules) {
  BoardFixture f;
  const int L = f.L();
  f.put(0, 0, L - 3);  // reaches home with 2
  f.put(0, 1, 6);      // reaches the star field 8 with 2
  f.put(0, 2, 20);     // lands on own pawn at 22
  f.put(0, 3, 22);
  const PawnId enemy = f.put(1, 0, f.pathIndexOnTrack(1, 32));
  (void)enemy;
  struct Case {
    PawnId pawn;
    int roll;
    int score;
    const char* why;
  };
  // Scoring adds the roll to the position without checking that it is a die face, so 22 + 10 = 32
  // reaches the opponent in one step. The 22 + 1 case ends on an empty open field and shows the
  // neutral score of 0.
  const Case cases[] = {
      {BoardState::pawnOf(0, 0), 2, 1000, "reaching home"},
      {BoardState::pawnOf(0, 1), 2, 400, "from an open field onto a safe one"},
      {BoardState::pawnOf(0, 2), 2, 700, "onto a field with an own pawn"},
      {BoardState::pawnOf(0, 3), 10, 500, "onto a field with another player's pawn"},
      {BoardState::pawnOf(0, 3), 1, 0, "an ordinary step"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMoveScore(f.board, c.pawn, c.roll, kClassic), c.score) << c.why;

  BoardFixture g;
  EXPECT_EQ(GetMoveScore(g.board, BoardState::pawnOf(0, 0), 6, kClassic), 300) << "out of the yard";
  EXPECT_EQ(GetMoveScore(g.board, BoardState::pawnOf(0, 0), 4, kClassic), 0);
  const PawnId onStar = g.put(0, 1, 8);
  // 8 + 3 = 11 leaves a protected field for an open one, the only case here that scores below an
  // ordinary step.
  EXPECT_EQ(GetMoveScore(g.board, onStar, 3, kClassic), -100) << "leaving a safe field";
  const PawnId onStart = g.put(0, 2, 0);
  // The start field 0 and the star field 8 are both protected, so neither the bonus for reaching
  // safety nor the penalty for leaving it applies, and the own pawn on 8 decides.
  EXPECT_EQ(GetMoveScore(g.board, onStart, 8, kClassic), 700) << "safe to safe with an own pawn there";
}

TEST(BotScore, AnOpponentOnASafeTargetScoresAsSafeFirst) {
  BoardFixture f;
  const PawnId mover = f.put(0, 0, 5);
  f.put(1, 0, f.pathIndexOnTrack(1, 8));
  // 5 + 3 = 8 matches two rules at once. Moving from an open field to a safe one is tested before
  // the opponent there, so the score is 400 and not 500.
  EXPECT_EQ(GetMoveScore(f.board, mover, 3, kClassic), 400);
  BoardFixture g;
  const PawnId fromSafe = g.put(0, 0, 0);
  g.put(1, 0, g.pathIndexOnTrack(1, 8));
  EXPECT_EQ(GetMoveScore(g.board, fromSafe, 8, kClassic), 500) << "safe to safe onto an opponent";
}

TEST(BotScore, QuickScoresEveryBoardPawnAlikeOnceTheSeatHasCaptured) {
  BoardFixture f;
  const int L = f.L();
  const PawnId nearHome = f.put(0, 0, L - 3);
  const PawnId plain = f.put(0, 1, 30);
  const MoveContext quick{RuleMode::Quick, true, true};
  // This roll would reach home, worth 1000 otherwise, as the last check shows with canEnterHome
  // false. Once it is true, Quick gives pawns on the board a flat 500 before the other rules are
  // looked at.
  EXPECT_EQ(GetMoveScore(f.board, nearHome, 2, quick), 500);
  EXPECT_EQ(GetMoveScore(f.board, plain, 2, quick), 500);
  EXPECT_EQ(GetMoveScore(f.board, BoardState::pawnOf(0, 2), 6, quick), 300) << "the yard rule comes first";
  EXPECT_EQ(GetMoveScore(f.board, nearHome, 2, {RuleMode::Quick, true, false}), 1000);
}

TEST(StalledBoard, IsDetectedOnlyWhenNoSeatCanMoveWithAnyRoll) {
  // Quick, nobody has captured: every pawn waits at L-7 and cannot enter the home column.
  BoardFixture f;
  const int L = f.L();
  // L-7 is 50, so even a roll of 1 would end on 51 in the home column. The pawns are placed singly
  // and form no joints, which leaves the missing capture as the only obstacle.
  for (int seat = 0; seat < 2; ++seat)
    for (int slot = 0; slot < 4; ++slot) f.put(seat, slot, L - 7);
  MoveContext contexts[2] = {{RuleMode::Quick, true, false}, {RuleMode::Quick, true, false}};
  bool playing[2] = {true, true};
  EXPECT_TRUE(noMovePossibleForAnyRoll(f.board, playing, contexts));
  contexts[1].canEnterHome = true;
  EXPECT_FALSE(noMovePossibleForAnyRoll(f.board, playing, contexts)) << "seat 1 may walk home";
  // Seat 1 could still walk home with its context unchanged, so the result turns back to true only
  // because the seat is skipped.
  playing[1] = false;
  EXPECT_TRUE(noMovePossibleForAnyRoll(f.board, playing, contexts)) << "a finished seat does not count";
}

}  // namespace
}  // namespace ludo::rules::test
