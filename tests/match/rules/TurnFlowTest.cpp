/*
 * Plays short scripted matches through the match kernel and compares the summarised log, turn by
 * turn, with the expected lines. A test puts pawns on a board, hands it to a ScriptedMatch with a
 * list of rolls, adjusts the setup if needed, then plays and reads the log. The setup must be
 * complete before play(), and lines() has something to tell only after it. The expected logs pin
 * down who rolls again, which pawn moves and why the match ends.
 */
#include <gtest/gtest.h>

#include "rules/KernelMatch.h"
#include "tests/match/rules/BoardFixture.h"
#include "tests/match/rules/LogSummary.h"

namespace ludo::rules::test {
namespace {

using Lines = std::vector<std::string>;

// A match between seats whose rolls are given in order; it stops when they run out.
struct ScriptedMatch {
  KernelMatchSetup setup;
  std::vector<int> rolls;
  std::size_t next = 0;
  std::string log;

  ScriptedMatch(RuleMode mode, std::vector<KernelSeat> seats, std::vector<int> scriptedRolls)
      : rolls(std::move(scriptedRolls)) {
    setup.mode = mode;
    setup.seats = std::move(seats);
    // The lambda holds this object's address, so a ScriptedMatch must stay where it was built.
    // Drawing past the script makes at() throw instead of inventing a roll.
    setup.rollSource = [this](int) { return rolls.at(next++); };
    // One roll allowed per scripted value, so a match that outlasts its script ends with
    // roll_limit.
    setup.rollLimit = static_cast<int>(rolls.size());
  }
  void startFrom(const BoardFixture& f) { setup.initialBoard = f.board; }
  KernelMatchResult play() {
    MatchLog writer(log);
    return playKernelMatch(setup, &writer);
  }
  Lines lines() const { return summarize(log); }
};

// Logs and boards number these seats 0 and 1 by their place in the list; the 2 does not appear
// there.
const std::vector<KernelSeat> kTwoPeople = {{0, SeatKind::Human}, {2, SeatKind::Human}};

TEST(TurnFlow, TheThirdSixInARowMovesNothingAndTheNextTurnCountsAfresh) {
  // Seat 1 has no pawn out, so its 2 moves nothing. Seat 0's next six brings out a pawn and earns
  // the closing 1, which shows the earlier sixes no longer count.
  ScriptedMatch m(RuleMode::Classic, kTwoPeople, {6, 6, 6, 2, 6, 1});
  m.play();
  EXPECT_EQ(m.lines(),
            (Lines{"turn 0", "roll 0:6", "move 0.0 -1>0", "roll 0:6", "move 0.1 -1>0", "roll 0:6", "turn 1", "roll 1:2",
                   "turn 0", "roll 0:6", "move 0.2 -1>0", "roll 0:1", "move 0.0 0>1", "turn 1", "end roll_limit"}));
}

TEST(TurnFlow, ASixWithoutAnyLegalMoveEndsTheTurnInsteadOfGrantingARoll) {
  BoardFixture f;
  const int L = f.L();
  for (int slot = 0; slot < 3; ++slot) f.put(0, slot, L - 1);
  // One step short of the last field, so a six overshoots; the other three pawns are already
  // there.
  f.put(0, 3, L - 2);
  ScriptedMatch m(RuleMode::Classic, kTwoPeople, {6, 3});
  m.startFrom(f);
  m.play();
  EXPECT_EQ(m.lines(), (Lines{"turn 0", "roll 0:6", "turn 1", "roll 1:3", "turn 0", "end roll_limit"}));
}

TEST(TurnFlow, ACaptureEarnsARollAndOpensTheHomeColumn) {
  // Master: seat 0 waits at L-7; a capture elsewhere lets it walk home.
  BoardFixture f;
  const int L = f.L();
  f.put(0, 0, L - 7);
  f.put(0, 1, 30);
  // Index 33 on seat 0's path is index 7 on seat 1's, as the log's 7>10 shows.
  f.put(1, 0, f.pathIndexOnTrack(1, 33));
  ScriptedMatch m(RuleMode::Master, kTwoPeople, {1, 3, 3, 1});
  m.startFrom(f);
  m.play();
  EXPECT_EQ(m.lines(),
            (Lines{"turn 0", "roll 0:1", "move 0.1 30>31", "turn 1", "roll 1:3", "move 1.0 7>10", "turn 0", "roll 0:3",
                   "move 0.1 31>34", "turn 1", "roll 1:1", "move 1.0 10>11", "turn 0", "end roll_limit"}))
      << "without a capture the pawn at L-7 never moves";

  // Same board, but the 3 takes pawn 0.1 from 30 onto the opponent at 33. The extra roll of 2 can
  // then move the waiting pawn from 50 to 52.
  ScriptedMatch hit(RuleMode::Master, kTwoPeople, {3, 2});
  hit.startFrom(f);
  hit.play();
  EXPECT_EQ(hit.lines(), (Lines{"turn 0", "roll 0:3", "move 0.1 30>33", "capture 1.0", "roll 0:2", "move 0.0 50>52",
                                "turn 1", "end roll_limit"}));
}

TEST(TurnFlow, HomeEarnsARollUntilTheLastPawnFinishesTheSeat) {
  struct Case {
    RuleMode mode;
    int alreadyHome;
    Lines expected;
  };
  const Case cases[] = {
      {RuleMode::Classic, 2, {"turn 0", "roll 0:2", "move 0.0 54>56", "roll 0:1", "move 0.1 55>56", "finish 0", "end"}},
      {RuleMode::Quick, 0, {"turn 0", "roll 0:2", "move 0.0 54>56", "finish 0", "end"}},
  };
  for (const Case& c : cases) {
    BoardFixture f;
    f.put(0, 0, 54);
    f.put(0, 1, 55);
    // Field 56 is home. With two pawns there, Classic needs both 54+2 and 55+1 to finish; Quick
    // finishes on the first arrival and leaves the 1 unrolled.
    for (int slot = 2; slot < 2 + c.alreadyHome; ++slot) f.put(0, slot, 56);
    for (int slot = 2 + c.alreadyHome; slot < 4; ++slot) f.put(0, slot, 20 + slot);
    ScriptedMatch m(c.mode, kTwoPeople, {2, 1});
    m.startFrom(f);
    // No capture happens here, so the way home has to be open from the start.
    m.setup.initialCanEnterHome = {true, true, true, true};
    const KernelMatchResult r = m.play();
    EXPECT_EQ(m.lines(), c.expected) << modeName(c.mode);
    EXPECT_EQ(r.finishOrder, std::vector<int>{0});
  }
}

TEST(TurnFlow, AJointReachingHomeBringsBothPawnsHome) {
  BoardFixture f;
  f.put(0, 2, 56);
  f.put(0, 3, 56);
  // A joint walks half the roll: 53 + 6/2 = 56. With slots 2 and 3 already home, this one move
  // finishes the seat.
  f.joint(0, 0, 1, 53);
  ScriptedMatch m(RuleMode::Master, kTwoPeople, {6});
  m.startFrom(f);
  m.setup.initialCanEnterHome = {true, false, false, false};
  const KernelMatchResult r = m.play();
  EXPECT_EQ(m.lines(), (Lines{"turn 0", "roll 0:6", "move 0.0 53>56", "move 0.1 53>56", "joint 0 [0,1] dissolved",
                              "finish 0", "end"}));
  EXPECT_EQ(r.finishOrder, std::vector<int>{0});
}

TEST(TurnFlow, AJointDissolvedOnAStarFieldLeavesTheTurnToThePartner) {
  // The joint walks 2 onto the star field 21 with a four; the partner's free arrival
  // ends the move, and the four grants nothing more.
  BoardFixture f;
  f.joint(0, 0, 1, 19);
  ScriptedMatch m(RuleMode::Master, kTwoPeople, {4, 1});
  m.startFrom(f);
  m.play();
  EXPECT_EQ(m.lines(), (Lines{"turn 0", "roll 0:4", "move 0.0 19>21", "move 0.1 19>21", "joint 0 [0,1] dissolved",
                              "turn 1", "roll 1:1", "turn 0", "end roll_limit"}));
}

TEST(BotPlay, TakesTheFirstOfTheBestScoresAndThinksOnlyBeforeARealChoice) {
  // Roll 2 for the bot: slot 0 hits an opponent (500), slots 1 and 2 join an own pawn (700).
  BoardFixture f;
  f.put(0, 0, 10);
  f.put(0, 1, 20);
  f.put(0, 2, 20);
  f.put(0, 3, 22);
  f.put(1, 0, f.pathIndexOnTrack(1, 12));
  // Only the human's 1 comes from this list; the bot's rolls are read from the setup's script.
  ScriptedMatch m(RuleMode::Classic, {{0, SeatKind::Bot}, {2, SeatKind::Human}}, {1});
  m.startFrom(f);
  // Every other entry is 1, so a read at a wrong index would show up as a roll of 1.
  m.setup.script.botDiceValues.assign(100, 1);
  m.setup.script.botDelays.assign(100, 2.0f);
  m.setup.script.botDiceValues[2] = 2;  // the first bot roll reads index 2
  // The constructor allowed one roll for the one scripted value; the bot's own roll needs a
  // second.
  m.setup.rollLimit = 2;
  const KernelMatchResult r = m.play();
  EXPECT_EQ(m.lines(), (Lines{"turn 0", "roll 0:2", "move 0.1 20>22", "turn 1", "roll 1:1", "move 1.0 38>39", "turn 0",
                              "end roll_limit"}));
  EXPECT_EQ(r.botCounter, 2) << "one wait before the roll, one before the chosen move";

  // With a single candidate the bot moves at once: only the roll's wait counts.
  BoardFixture g;
  g.put(0, 0, 10);
  // The limit of one roll is used up by the bot, so the 1 in the list is not drawn.
  ScriptedMatch single(RuleMode::Classic, {{0, SeatKind::Bot}, {2, SeatKind::Human}}, {1});
  single.startFrom(g);
  single.setup.script = m.setup.script;
  EXPECT_EQ(single.play().botCounter, 1);
}

TEST(MatchEnd, AStalledBoardEndsTheMatchAtOnceWithNobodyPlaced) {
  BoardFixture f;
  // Every pawn stands where only an open home column would let it move on, and with no pawn moving
  // no capture can open it. The match therefore stops after the first 3, leaving two rolls unused.
  for (int seat = 0; seat < 2; ++seat)
    for (int slot = 0; slot < 4; ++slot) f.put(seat, slot, f.L() - 7);
  ScriptedMatch m(RuleMode::Quick, kTwoPeople, {3, 3, 3});
  m.startFrom(f);
  const KernelMatchResult r = m.play();
  EXPECT_EQ(r.endReason, MatchLog::EndReason::Stalled);
  EXPECT_TRUE(r.finishOrder.empty());
  EXPECT_EQ(m.lines(), (Lines{"turn 0", "roll 0:3", "end stalled"}));
}

}  // namespace
}  // namespace ludo::rules::test
