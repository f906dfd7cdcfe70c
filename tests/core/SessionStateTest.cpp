// The session state: its creation defaults, what a reset between matches
// clears and keeps, and that every device has its own.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameManager_RMG.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

// A template, because the two session classes are checked field by field against the same values.
// The ASSERT inside returns from this function only, so the calling test goes on after it.
template <class Session>
void expectCreationDefaults(const Session& s) {
  EXPECT_EQ(s.mode, MyGameMode::Classic);
  EXPECT_EQ(s.type, MyGameType::TwoPlayer);
  // Four is the default even though the default type is TwoPlayer: the count is a value of its own
  // and is not derived from the type.
  EXPECT_EQ(s.requiredPlayers, 4);
  EXPECT_FALSE(s.currentBetting.has_value());
  EXPECT_EQ(s.readyPlayersCount, 1);
  // Three empty entries, not an empty list, so the three opponent slots can be indexed before
  // anybody has joined.
  EXPECT_EQ(s.opponentsIDs, std::vector<std::string>(3));
  EXPECT_EQ(s.opponentsNames, std::vector<std::string>(3));
  ASSERT_EQ(s.opponentsAvatars.size(), 3u);
  for (const auto& avatar : s.opponentsAvatars) EXPECT_EQ(avatar, nullptr);
  EXPECT_EQ(s.PlayerActive, (std::array<bool, 4>{false, false, false, false}));
  EXPECT_FLOAT_EQ(s.playerTime, 20.0f);
  EXPECT_TRUE(s.botDiceValues.empty());
  EXPECT_TRUE(s.botDelays.empty());
  EXPECT_TRUE(s.friendsIDForStatus.empty());
  EXPECT_TRUE(s.friendsStatuses.empty());
  EXPECT_EQ(s.invitationID, "");
  EXPECT_FALSE(s.myPlayerData.data.has_value());
  EXPECT_EQ(s.coinsCount, 0);
  EXPECT_FALSE(s.offlineMode);
  EXPECT_EQ(s.miniGame, nullptr);
}

TEST(SessionState, IsCreatedOnceWithItsDefaults) {
  test::World world;
  world.on(0, [] {
    auto& first = GameManager::Instance();
    EXPECT_EQ(&first, &GameManager::Instance());
    expectCreationDefaults(first);
    EXPECT_FALSE(first.LetPlayOffline);
    EXPECT_EQ(first.playfabManager, nullptr);
  });
}

// Beyond equal defaults, this shows separate storage: 7 coins written to one object leave the
// other at 0.
TEST(SessionState, RealMoneyTwinStartsWithTheSameDefaultsAndIsAnObjectOfItsOwn) {
  test::World world;
  world.on(0, [] {
    expectCreationDefaults(GameManager_RMG::Instance());
    GameManager_RMG::Instance().coinsCount = 7;
    EXPECT_EQ(GameManager::Instance().coinsCount, 0);
  });
}

// The instance belongs to the current device, so a name set on device 0 is not seen on device 1.
// Tests with several players in one process depend on this.
TEST(SessionState, EveryDeviceHasItsOwn) {
  test::World world(2);
  world.on(0, [] { GameManager::Instance().nameMy = "first"; });
  world.on(1, [] { EXPECT_EQ(GameManager::Instance().nameMy, ""); });
}

// Every field is first moved away from the value expected after the reset, so a field the reset
// forgets makes the test fail.
TEST(SessionStateReset, ClearsTheMatchAndRoomStateAndLogsIt) {
  test::World world;
  world.on(0, [] {
    auto& s = GameManager::Instance();
    s.Rejoin = s.gameSceneStarted = s.opponentDisconnected = s.offlineMode = s.stopTimer = s.LocalMode = true;
    s.readyPlayersCount = 4;
    s.currentPlayersCount = 3;
    // The lists are given wrong lengths on purpose: four ids, two names and one avatar. The reset
    // has to bring each back to three empty entries, not merely blank the ones that are there.
    s.opponentsIDs = {"a", "b", "c", "d"};
    s.opponentsNames = {"A", "B"};
    s.opponentsAvatars = {engine::Sprite::solid(1, 1, engine::Color::red())};
    s.Response = s.CheckPlayer = true;
    s.EndTurnReact = 2;
    // This is a copy, not a reference, so the names taken before the reset must still read A and B
    // after it.
    const auto rosterCopyOfNames = s.opponentsNames;

    s.resetAllData();

    EXPECT_FALSE(s.Rejoin || s.gameSceneStarted || s.opponentDisconnected || s.offlineMode || s.stopTimer ||
                 s.LocalMode || s.Response || s.CheckPlayer);
    EXPECT_EQ(s.readyPlayersCount, 1);
    EXPECT_EQ(s.currentPlayersCount, 0);
    EXPECT_EQ(s.EndTurnReact, 0);
    EXPECT_EQ(s.opponentsIDs, std::vector<std::string>(3));
    EXPECT_EQ(s.opponentsNames, std::vector<std::string>(3));
    ASSERT_EQ(s.opponentsAvatars.size(), 3u);
    EXPECT_EQ(s.opponentsAvatars[0], nullptr);
    // Unlike a new object, whose flags all start false.
    EXPECT_EQ(s.PlayerActive, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(rosterCopyOfNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(engine::Device::current().log().contains("resetAllData"));
  });
}

// The counterpart of the test above: these values have to last from one match to the next. When a
// field is added to the session, decide which of the two tests it belongs in.
TEST(SessionStateReset, KeepsRulesStakeWalletBotsRosterAndRegistrations) {
  test::World world;
  world.on(0, [] {
    auto& s = GameManager::Instance();
    s.mode = MyGameMode::Quick;
    s.type = MyGameType::FourPlayer;
    s.payoutCoins = 500;
    // The last number is the id, 12, which is what the check after the reset looks at to see that
    // the stake is still the same one.
    s.currentBetting = Betting{BettingType::FourPlayer, 100, 350, 12};
    s.coinsCount = 900;
    s.winAmount = 40;
    s.botDiceValues = {6, 1, 2};
    s.botDelays = {0.5f, 1.5f};
    s.firstPlayerInGame = 2;
    // LetPlayOffline is kept although the similar offlineMode is cleared by the same reset, so the
    // two flags must not be treated alike.
    s.roomOwner = s.BotOnlineMode = s.LetPlayOffline = true;
    // Three differs from the creation default of 4, so a reset that restored the defaults would be
    // noticed here.
    s.requiredPlayers = 3;
    s.myPlayerIndex = 1;
    s.dialog = engine::Object::create("Dialog");

    s.resetAllData();

    EXPECT_EQ(s.mode, MyGameMode::Quick);
    EXPECT_EQ(s.type, MyGameType::FourPlayer);
    EXPECT_EQ(s.payoutCoins, 500);
    EXPECT_EQ(s.currentBetting->id, 12);
    EXPECT_EQ(s.coinsCount, 900);
    EXPECT_EQ(s.winAmount, 40);
    EXPECT_EQ(s.botDiceValues, (std::vector<int>{6, 1, 2}));
    EXPECT_EQ(s.botDelays, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(s.firstPlayerInGame, 2);
    EXPECT_TRUE(s.roomOwner && s.BotOnlineMode && s.LetPlayOffline);
    EXPECT_EQ(s.requiredPlayers, 3);
    EXPECT_EQ(s.myPlayerIndex, 1);
    EXPECT_NE(s.dialog, nullptr);
  });
}

// The names are data that is written out and read back, so renaming one changes what is exchanged.
// Parsing yields an optional, and an empty one never equals an enumerator, so a name that cannot
// be parsed fails the loop.
TEST(SessionStateNames, EnumeratorNamesRoundTripAsTheRoomPropertyWritesThem) {
  for (auto mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick})
    EXPECT_EQ(parseMyGameMode(toString(mode)), mode);
  for (auto type : {MyGameType::TwoPlayer, MyGameType::ThreePlayer, MyGameType::FourPlayer, MyGameType::Private})
    EXPECT_EQ(parseMyGameType(toString(type)), type);
  // Mode, type and a number are joined with no separator: "Master" + "Private" + "100".
  EXPECT_EQ(std::string(toString(MyGameMode::Master)) + std::string(toString(MyGameType::Private)) + "100",
            "MasterPrivate100");
  // Parsing is case-sensitive: "classic" in lower case gives no value instead of falling back to
  // Classic.
  EXPECT_FALSE(parseMyGameMode("classic").has_value());
}

}  // namespace
}  // namespace ludo
