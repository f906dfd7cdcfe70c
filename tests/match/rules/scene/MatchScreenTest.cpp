// The match components on the real match screen: automatic moves, the pauses before the
// turn passes, pawns sharing a field, captures seen on screen, a board that can never
// move again, and remote texts that do not fit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "online/PlayFabManager.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/rules/scene/MatchScreen.h"

namespace ludo::test {
namespace {

// Expected times are compared within a few frames, because the screen notices the end of a pause
// or a step at the next frame.
constexpr double kFrame = 1.0 / 60.0;

TEST(MatchScreenTurns, PassTheTurnAfterThePausesTheRulesAsk) {
  struct Case {
    const char* what;
    std::function<void(MatchScreen&)> arrange;
    int roll;
    double expectedSeconds;
  };
  const Case cases[] = {
      {"no pawn can move: 0.3 s", [](MatchScreen&) {}, 5, 0.3},
      {"a six nothing can use: 0.3 s, no extra roll",
       [](MatchScreen& m) {
         for (int slot = 0; slot < 3; ++slot) m.place(0, slot, 56);
         m.place(0, 3, 55);
         // Placing pawns on field 56 does not count them as finished, so the counter is set by
         // hand to match the board.
         m.seat(0).finishedPawns = 3;
       },
       6, 0.3},
      {"the third six in a row: 1.0 s", [](MatchScreen& m) { m.rules().SixStepsCount = 2; }, 6, 1.0},
      {"the only pawn that can move walks three fields, then 1.0 s", [](MatchScreen& m) { m.place(0, 2, 10); }, 3,
       3 * 0.13 + 1.0},
  };
  for (const Case& c : cases) {
    MatchScreen m(MyGameMode::Classic, 1);
    // The arranged pawns and the shown roll belong to seat 0, so the case means nothing if another
    // seat starts.
    ASSERT_EQ(m.gui().currentPlayerIndex, 0);
    c.arrange(m);
    m.showRoll(c.roll);
    // A turn that does not pass within the limit gives -1, which lies outside the tolerance and
    // fails the check below.
    const double took = m.timeUntil([&] { return m.gui().currentPlayerIndex != 0; });
    EXPECT_NEAR(took, c.expectedSeconds, 3 * kFrame) << c.what;
  }
}

TEST(MatchScreenMoves, APersonsOnlyChoiceAndAJointMoveWithoutATapButTwoChoicesWait) {
  {
    MatchScreen m(MyGameMode::Classic, 1);
    m.place(0, 1, 10);
    m.showRoll(3);
    // Three fields take 0.39 s, so the walk is over, while the 1.0 s pause before the next turn is
    // still running.
    m.world.run(0.6);
    EXPECT_EQ(m.pawn(0, 1).currentPosition, 13);
    EXPECT_EQ(m.pawnsOn(0, 13), std::vector<LudoPawnController*>{&m.pawn(0, 1)});
    EXPECT_TRUE(m.pawnsOn(0, 10).empty());
  }
  {
    MatchScreen m(MyGameMode::Master, 1);
    m.joint(0, 0, 1, 10);
    m.showRoll(4);
    // A four moves the joint two fields, from 10 to 12. That is an open field, so the pair stays
    // linked.
    m.world.run(0.6);
    EXPECT_EQ(m.pawn(0, 0).currentPosition, 12);
    EXPECT_EQ(m.pawn(0, 1).currentPosition, 12);
    EXPECT_EQ(m.pawn(0, 0).pawnInJoint, &m.pawn(0, 1)) << "still a joint on an open field";
    EXPECT_EQ(m.pawnsOn(0, 12).size(), 2u);
  }
  {
    MatchScreen m(MyGameMode::Classic, 1);
    m.place(0, 0, 10);
    m.place(0, 3, 20);
    m.showRoll(3);
    // Far longer than the 0.39 s walk, so an automatic move would have shown by now.
    m.world.run(2.0);
    EXPECT_EQ(m.pawn(0, 0).currentPosition, 10) << "two choices wait for a tap";
    EXPECT_EQ(m.pawn(0, 3).currentPosition, 20);
    EXPECT_TRUE(m.pawn(0, 0).highlight->activeSelf());
    EXPECT_TRUE(m.pawn(0, 3).highlight->activeSelf());
    m.world.device().input().clickOn(m.pawn(0, 3).gameObject());
    m.world.run(1.0);
    EXPECT_EQ(m.pawn(0, 3).currentPosition, 23);
    EXPECT_FALSE(m.pawn(0, 0).highlight->activeSelf()) << "the others are no longer offered";
  }
}

// A person's turn that times out with two pawns on offer: the offer ends with
// the turn, and a tap on one of those pawns in the bot's turn moves nothing.
TEST(MatchScreenTurns, ATimedOutTurnTakesItsPawnOfferAwaySoTheNextSeatKeepsItsTurn) {
  MatchScreen m(MyGameMode::Classic, 1);
  m.place(0, 0, 10);
  m.place(0, 3, 20);
  m.showRoll(3);
  m.world.run(1.0);
  ASSERT_TRUE(m.pawn(0, 0).highlight->activeSelf());
  // The wait gets 40 s in place of the default 30, and a result of -1 would mean the turn did not
  // time out.
  ASSERT_GT(m.timeUntil([&] { return m.gui().currentPlayerIndex == 1; }, 40), 0) << "the turn times out";
  for (int slot : {0, 3}) {
    EXPECT_FALSE(m.pawn(0, slot).highlight->activeSelf()) << slot;
    EXPECT_FALSE(m.pawn(0, slot).gameObject().getComponent<engine::Button>()->interactable()) << slot;
  }
  m.on([&] {
    // Calling the handler directly goes around the disabled button, so MakeMove itself has to
    // notice that the offer is over.
    m.pawn(0, 3).MakeMove();  // what a tap on the pawn would run
    return 0;
  });
  m.world.run(0.5);
  EXPECT_EQ(m.pawn(0, 0).currentPosition, 10);
  EXPECT_EQ(m.pawn(0, 3).currentPosition, 20);
  EXPECT_EQ(m.gui().currentPlayerIndex, 1) << "the bot keeps its turn";
}

TEST(PawnLayout, PawnsSharingAFieldSitSideBySideWithTheLocalOnesOnTop) {
  MatchScreen m(MyGameMode::Classic, 1);
  // Track field 30 is entry 30 of seat 0's path and entry 4 of the seat across.
  m.place(0, 0, 30);
  m.place(1, 0, 4);
  m.place(1, 1, 4);
  // The pawns were put on the field without any layout, so it is asked for here: three pawns on
  // entry 30 of this pawn's path.
  m.pawn(0, 0).RepositionPawns(3, 30);
  const float centre = m.pawn(0, 0).path[30]->gameObject().position().x;
  struct Case {
    LudoPawnController* pawn;
    float offset;
  };
  // Three pawns are spread evenly around the centre of the field, 20 / 3 apart, and shrunk to 0.9
  // of their initial scale. From left to right they stand in reverse order of arrival.
  const Case cases[] = {{&m.pawn(1, 1), -20.0f / 3}, {&m.pawn(1, 0), 0.0f}, {&m.pawn(0, 0), 20.0f / 3}};
  for (const Case& c : cases) {
    EXPECT_NEAR(c.pawn->rect->position().x - centre, c.offset, 0.01) << c.pawn->id;
    EXPECT_NEAR(c.pawn->rect->localScale().x, 0.9f * c.pawn->initScale.x, 1e-4) << c.pawn->id;
  }
  // A higher sibling index is drawn later and so lies on top, which keeps the local pawn visible.
  EXPECT_GT(m.pawn(0, 0).rect->siblingIndex(), m.pawn(1, 0).rect->siblingIndex()) << "the local pawn is drawn last";
}

TEST(PawnArrivalOnScreen, CapturedPawnsLeaveTheirFieldWalkHomeAndEarnTheMoverARoll) {
  {
    MatchScreen m(MyGameMode::Classic, 1);
    m.place(0, 0, 27);
    m.place(1, 2, 4);  // track field 30
    m.showRoll(3);
    // 0.39 s for three fields plus a little slack. The victim's position and the field's list are
    // already updated, while its picture may still be on the way to the yard.
    m.world.run(3 * 0.13 + 0.1);
    LudoPawnController& victim = m.pawn(1, 2);
    EXPECT_EQ(victim.currentPosition, -1);
    EXPECT_FALSE(victim.isOnBoard);
    EXPECT_EQ(m.pawnsOn(0, 30), std::vector<LudoPawnController*>{&m.pawn(0, 0)});
    m.world.run(0.3);
    EXPECT_NEAR(victim.rect->position().x, victim.initPosition.x, 2.0);
    EXPECT_NEAR(victim.rect->position().y, victim.initPosition.y, 2.0);
    EXPECT_TRUE(m.seat(0).canEnterHome);
    EXPECT_EQ(m.gui().currentPlayerIndex, 0) << "a capture earns another roll";
    // The seat index alone proves little at this moment, because the pause before a passing turn
    // would not be over yet. The usable die shows that a new roll was granted.
    EXPECT_TRUE(m.die(0).button->interactable());
  }
  {
    MatchScreen m(MyGameMode::Master, 1);
    m.joint(0, 0, 1, 27);
    m.place(0, 2, 56);  // home, so the six has no yard pawn to bring out
    m.place(0, 3, 56);
    m.joint(1, 2, 3, 4);  // track field 30, three fields on with a six
    m.showRoll(6);
    // The six moves the joint three fields, from 27 to 30. It is the only candidate and needs no
    // tap.
    m.world.run(3 * 0.13 + 0.1);
    for (int slot : {2, 3}) {
      EXPECT_EQ(m.pawn(1, slot).currentPosition, -1);
      // The link must go with the position: a captured pawn still tied to its partner would be
      // treated as half of a joint when it comes out again.
      EXPECT_EQ(m.pawn(1, slot).pawnInJoint, nullptr);
    }
    EXPECT_EQ(m.pawnsOn(0, 30).size(), 2u) << "only the capturing joint stays on the field";
  }
}

TEST(JointOnScreen, ReachingASafeFieldDissolvesWhicheverPawnWasTappedAndThePartnerEndsTheMove) {
  // Tapping either pawn has to move the pair, so the partner is fetched through the link in both
  // directions.
  for (int tapped : {0, 1}) {  // the main pawn, then the other one
    MatchScreen m(MyGameMode::Master, 1);
    m.joint(0, 0, 1, 19);
    m.place(0, 2, 40);  // a second choice, so the joint waits for a tap
    m.showRoll(4);
    // The offer has to be on screen before the click, or there would be nothing to tap.
    m.world.runFrames(2);
    m.world.device().input().clickOn(m.pawn(0, tapped).gameObject());
    const double took = m.timeUntil([&] { return m.gui().currentPlayerIndex != 0; });
    for (int slot : {0, 1}) {
      EXPECT_EQ(m.pawn(0, slot).currentPosition, 21) << "tapped " << tapped;
      EXPECT_EQ(m.pawn(0, slot).pawnInJoint, nullptr) << "tapped " << tapped;
    }
    EXPECT_EQ(m.pawnsOn(0, 21).size(), 2u);
    // Two fields and one pause: the partner's arrival must neither add a second walk nor grant
    // another roll.
    EXPECT_NEAR(took, 2 * 0.13 + 1.0, 4 * kFrame) << "the free partner's arrival ends the move";
  }
}

TEST(JointOnScreen, AJointReachingHomeCountsBothPawnsAndFinishesTheSeat) {
  // Two pawns home, the joint three fields before it: a six brings it in without a tap.
  MatchScreen m(MyGameMode::Master, 1);
  // Master keeps the home column closed until this is set; the joint was placed there by hand,
  // without a capture.
  m.seat(0).canEnterHome = true;
  m.place(0, 2, 56);
  m.place(0, 3, 56);
  m.seat(0).finishedPawns = 2;
  m.joint(0, 0, 1, 53);
  m.showRoll(6);
  m.world.run(1.0);
  EXPECT_EQ(m.seat(0).finishedPawns, 4);
  // Stops the test here if the list is empty, because front() on an empty vector is undefined.
  ASSERT_FALSE(m.gui().playersFinished.empty()) << "the seat finished";
  EXPECT_EQ(m.gui().playersFinished.front().get(), &m.seat(0));
}

TEST(PawnArrivalOnScreen, APawnSentHomeTakesItsJointPartnerOffTheFieldToo) {
  MatchScreen m(MyGameMode::Master, 1);
  m.joint(1, 2, 3, 4);
  // Slot 3 is the pawn that does not lead the joint, so the clean-up has to work from that side as
  // well.
  m.pawn(1, 3).GoToInitPosition(false);
  EXPECT_TRUE(m.pawnsOn(1, 4).empty());
  for (int slot : {2, 3}) {
    EXPECT_EQ(m.pawn(1, slot).currentPosition, -1);
    EXPECT_EQ(m.pawn(1, slot).pawnInJoint, nullptr);
  }
}

TEST(MatchEnd, ABoardThatCanNeverMoveAgainEndsTheMatchWithNobodyPlaced) {
  MatchScreen m(MyGameMode::Quick, 1);
  // Field 50 is the last one before the home column on each seat's own path. Quick asks for a
  // capture first, and nobody here has made one or can still make one.
  for (int seat = 0; seat < 2; ++seat)
    for (int slot = 0; slot < 4; ++slot) m.place(seat, slot, 50);
  m.showRoll(3);
  m.world.run(0.5);
  EXPECT_TRUE(m.gui().FinishWindowActive);
  EXPECT_TRUE(m.gui().playersFinished.empty());
}

TEST(MatchScreenEvents, RemoteTextsThatDoNotFitAreIgnored) {
  MatchScreen m(MyGameMode::Classic, 1);
  auto& room = FakeRoomClient::installOn(m.world.device());
  // The bot's seat has the turn and the master client (actor 2) speaks for
  // it, so only the texts themselves decide.
  m.on([&] {
    room.enterRoom("R", {"Me", "Master"}, "Me", "Master");
    engine::Object::create("Online")->addComponent<PlayFabManager>();
    m.gui().currentPlayerIndex = 1;
    m.session().currentPlayer = m.session().playerObjects[1];
    return 0;
  });
  // Gives seat 1 a pawn on the board, so a wrongly accepted move would have something to show.
  m.place(1, 0, 4);
  const auto before = m.session().PlayerActive;
  struct Case {
    uint8_t code;
    protocol::Value content;
  };
  // For code 50 the text is the roll and then the seat: 9 is no die face, seat 7 does not exist, a
  // lone 6 lacks its second part, and a number is not a text. The other codes mix indices out of
  // range with content of the wrong type.
  const Case ignored[] = {
      {50, std::string("9;1")},      {50, std::string("6;7")},   {50, std::string("6")},      {50, int32_t{6}},
      {51, std::string("5;1;3")},    {51, std::string("0;1;9")}, {51, std::string("0;-1;3")}, {52, std::string("1;9")},
      {53, std::string("0;1;2;99")}, {183, int32_t{9}},          {183, int32_t{-1}},          {183, std::string("1")},
  };
  for (const Case& c : ignored) m.rules().OnEvent(c.code, c.content, 2);
  // Leaves time for a roll or move that was started by mistake to become visible.
  m.world.run(1.0);
  EXPECT_FALSE(m.die(1).diceAnim->activeSelf());
  EXPECT_EQ(m.pawn(1, 0).currentPosition, 4);
  EXPECT_EQ(m.session().PlayerActive, before);

  // The same sender and setup with a fitting text must work, which shows that the texts above were
  // refused for their content.
  m.rules().OnEvent(50, std::string("4;1"), 2);
  EXPECT_TRUE(m.die(1).diceAnim->activeSelf()) << "a roll that fits starts that seat's die";
  EXPECT_EQ(m.rules().steps, 4);
}

TEST(DiceFaces, TheFaceOfTheRollIsShown) {
  for (int value : {1, 6}) {
    MatchScreen m(MyGameMode::Classic, 1);
    m.showRoll(value);
    auto* face = m.die(0).diceValueObject->getComponent<engine::Image>();
    // Sprites are stored from index 0, so a roll of one shows entry 0 and a six shows entry 5; the
    // two ends would reveal a shift by one.
    EXPECT_EQ(face->sprite, m.die(0).diceValueSprites[static_cast<std::size_t>(value - 1)]);
    EXPECT_TRUE(m.die(0).diceValueObject->activeSelf());
  }
}

}  // namespace
}  // namespace ludo::test
