/*
 * Checks what happens when a pawn lands: captures, joints forming or dissolving, and pawns counted
 * home. Scenarios place pawns through BoardFixture in arrival order, lift the mover with
 * beginMove, settle it with arrive, then read the board, the ArrivalResult and sometimes the
 * collected events; one calls sendToYard directly. Arrival order matters because a field's list
 * keeps it and a landing pawn visits the latest arrival first. When a joint moves, both of its
 * pawns begin the move before either arrives, and the main pawn arrives first.
 */
#include <gtest/gtest.h>

#include "rules/Arrival.h"
#include "tests/match/rules/BoardFixture.h"

namespace ludo::rules::test {
namespace {

// Moves `pawn` by `steps` (already halved for a joint) and lets it arrive.
ArrivalResult moveAndArrive(BoardFixture& f, PawnId pawn, int steps, JointRule joints, BoardEvents& events) {
  beginMove(f.board, pawn, steps);
  return arrive(f.board, pawn, joints, events);
}

int countKind(const BoardEvents& events, BoardEvent::Kind kind) {
  int n = 0;
  for (const BoardEvent& e : events) n += e.kind == kind;
  return n;
}

TEST(PawnArrival, ClassicCapturesOnlyALonePawnOfAPlayer) {
  // Field 20 holds a pair of seat 1 and a single pawn of seat 2; seat 0 lands there.
  BoardFixture f({0, 2, 1});
  // One track field has a different path index for each seat. Seat 1 sits on board seat 2, whose
  // path starts at 26, so track field 20 is its index (20 - 26 + 52) % 52 = 46.
  const int s1 = f.pathIndexOnTrack(1, 20);
  const int s2 = f.pathIndexOnTrack(2, 20);
  f.put(1, 0, s1);
  f.put(2, 0, s2);
  // Placed last on purpose: seat 2's pawn now stands between the two pawns of the pair in the
  // arrival list, so the pair cannot be recognised from neighbouring entries alone.
  f.put(1, 1, s1);
  const PawnId mover = f.put(0, 0, 17);
  BoardEvents events;
  const ArrivalResult r = moveAndArrive(f, mover, 3, JointRule::None, events);
  EXPECT_EQ(r.captures, 1);
  EXPECT_EQ(f.board.position(BoardState::pawnOf(2, 0)), BoardState::kYard);
  EXPECT_EQ(f.board.position(BoardState::pawnOf(1, 0)), s1) << "a pair of one player is safe in Classic";
  EXPECT_EQ(f.pawnsAt(0, 20), (std::vector<int>{BoardState::pawnOf(1, 0), BoardState::pawnOf(1, 1), mover}));
  EXPECT_TRUE(f.board.pawnsOn(f.board.fieldAt(0, 17)).empty()) << "the mover left its field";
}

TEST(PawnArrival, NoCaptureAndNoJointOnProtectedFields) {
  for (JointRule joints : {JointRule::None, JointRule::Allowed}) {
    BoardFixture f;
    // An opponent and an own pawn both wait on field 8. On an open field they would allow a
    // capture and, in Master, a joint, so the final count of three shows that neither rule ran.
    f.put(1, 0, f.pathIndexOnTrack(1, 8));
    f.put(0, 1, 8);
    const PawnId mover = f.put(0, 0, 5);
    BoardEvents events;
    const ArrivalResult r = moveAndArrive(f, mover, 3, joints, events);
    EXPECT_EQ(r.captures, 0);
    EXPECT_FALSE(f.board.inJoint(mover));
    EXPECT_EQ(f.pawnsAt(0, 8).size(), 3u);
  }
}

TEST(PawnArrival, MasterFormsAJointWithTheLatestOwnPawnAndCapturesEveryOpponent) {
  BoardFixture f;
  const int s1 = f.pathIndexOnTrack(1, 30);
  f.put(0, 1, 30);
  f.put(1, 0, s1);
  // Visited latest first, the field gives pawn 2, then the opponent, then pawn 1. The walk must go
  // on past the new partner to reach the capture, yet leave pawn 1 single.
  f.put(0, 2, 30);
  const PawnId mover = f.put(0, 0, 27);
  BoardEvents events;
  const ArrivalResult r = moveAndArrive(f, mover, 3, JointRule::Allowed, events);
  EXPECT_EQ(f.board.partner(mover), BoardState::pawnOf(0, 2)) << "the latest own arrival is visited first";
  EXPECT_TRUE(f.board.isMainInJoint(mover));
  EXPECT_FALSE(f.board.isMainInJoint(BoardState::pawnOf(0, 2)));
  EXPECT_EQ(r.captures, 1);
  EXPECT_EQ(f.board.position(BoardState::pawnOf(1, 0)), BoardState::kYard);
  EXPECT_FALSE(f.board.inJoint(BoardState::pawnOf(0, 1)));
}

TEST(PawnArrival, APawnAlreadyInAJointIsNeverTakenIntoASecondOne) {
  // An own single pawn under a joint does not make a blockade, so a third pawn may land.
  BoardFixture f;
  f.put(0, 3, 30);
  // The field now lists pawns 3, 2, 1 in arrival order. The mover passes over 1 and 2, which
  // already have partners, and pairs with 3.
  f.joint(0, 1, 2, 30);
  const PawnId mover = f.put(0, 0, 28);
  BoardEvents events;
  moveAndArrive(f, mover, 2, JointRule::Allowed, events);
  EXPECT_EQ(f.board.partner(mover), BoardState::pawnOf(0, 3));
  EXPECT_EQ(f.board.partner(BoardState::pawnOf(0, 1)), BoardState::pawnOf(0, 2));
  EXPECT_EQ(f.board.partner(BoardState::pawnOf(0, 2)), BoardState::pawnOf(0, 1));
}

TEST(PawnArrival, AJointLandingOnAnEnemyJointSendsBothHomeAndOffTheField) {
  BoardFixture f;
  const int target = f.pathIndexOnTrack(1, 14);
  f.joint(1, 0, 1, target);
  const PawnId mainPawn = f.joint(0, 0, 1, 12);
  const PawnId other = BoardState::pawnOf(0, 1);
  BoardEvents events;
  // Both pawns leave field 12 before either lands, each by 2, half of a roll of 4. The main pawn
  // arrives first and makes the captures; its partner follows and is listed behind it.
  beginMove(f.board, other, 2);
  beginMove(f.board, mainPawn, 2);
  const ArrivalResult r = arrive(f.board, mainPawn, JointRule::Allowed, events);
  const ArrivalResult partnerArrival = arrive(f.board, other, JointRule::Allowed, events);
  EXPECT_EQ(r.captures, 2);
  EXPECT_TRUE(partnerArrival.stoppedAsPartner);
  for (int slot : {0, 1}) {
    EXPECT_EQ(f.board.position(BoardState::pawnOf(1, slot)), BoardState::kYard);
    EXPECT_FALSE(f.board.inJoint(BoardState::pawnOf(1, slot)));
  }
  EXPECT_EQ(f.pawnsAt(0, 14), (std::vector<int>{mainPawn, other}));
  EXPECT_EQ(countKind(events, BoardEvent::Kind::JointDissolved), 1);
}

TEST(PawnArrival, ACapturedJointPawnTakesItsPartnerOffTheFieldToo) {
  BoardFixture f;
  const int field = f.pathIndexOnTrack(1, 40);
  f.joint(1, 2, 3, field);
  BoardEvents events;
  // The pawn named here is the one that arrived first, not the main one, so the partner must be
  // found from that end of the joint too.
  sendToYard(f.board, BoardState::pawnOf(1, 3), BoardEvent::Kind::Captured, events);
  EXPECT_TRUE(f.pawnsAt(1, field).empty()) << "no field may list a pawn that went to its yard";
  EXPECT_EQ(f.board.position(BoardState::pawnOf(1, 2)), BoardState::kYard);
  EXPECT_EQ(countKind(events, BoardEvent::Kind::Captured), 2);
}

TEST(PawnArrival, AJointReachingASafeFieldDissolvesAndThePartnerArrivesFree) {
  for (int target : {21, 56}) {  // a star field on the track, and home
    BoardFixture f;
    // The starts are 19 and 54, so two steps end exactly on 21 and on 56, the last index of the
    // path.
    const int start = target - 2;
    const PawnId mainPawn = f.joint(0, 0, 1, start);
    const PawnId other = BoardState::pawnOf(0, 1);
    beginMove(f.board, other, 2);
    beginMove(f.board, mainPawn, 2);
    BoardEvents events;
    const ArrivalResult first = arrive(f.board, mainPawn, JointRule::Allowed, events);
    EXPECT_TRUE(first.dissolvedJoint);
    EXPECT_EQ(first.reachedHome, target == 56);
    const ArrivalResult second = arrive(f.board, other, JointRule::Allowed, events);
    EXPECT_FALSE(second.stoppedAsPartner) << "the other pawn is free by the time it arrives";
    EXPECT_EQ(second.reachedHome, target == 56) << "so both pawns are counted home";
    EXPECT_EQ(f.pawnsAt(0, target), (std::vector<int>{mainPawn, other}));
  }
}

TEST(PawnArrival, HomeColumnFieldsAreOpenToTheArrivalRules) {
  // Two own pawns in the home column form a joint in Master, like anywhere unprotected.
  BoardFixture f;
  // The home column begins at 51 and home is 56, so 51 + 2 = 53 lands inside the column but short
  // of home, where a joint would dissolve instead.
  f.put(0, 1, 53);
  const PawnId mover = f.put(0, 0, 51);
  BoardEvents events;
  moveAndArrive(f, mover, 2, JointRule::Allowed, events);
  EXPECT_EQ(f.board.partner(mover), BoardState::pawnOf(0, 1));
}

}  // namespace
}  // namespace ludo::rules::test
