// The player record against a real ludo-server: what each reader gives, what
// each writer stores on the backend, and what stays local.
#include <gtest/gtest.h>

#include <set>

#include "accounts/AccountBackend.h"
#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "core/StaticGameVariablesController.h"
#include "core/Ticks.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "tests/accounts/support/ServerPhoneTest.h"

namespace ludo {
namespace {

using platform::UserDataRecords;

// Fills in only the values; the other fields of a record keep their defaults. A key given twice
// ends up with the later value.
UserDataRecords recordsOf(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  UserDataRecords records;
  for (const auto& [key, value] : pairs) records[key].Value = value;
  return records;
}

// Ticks are 100 ns steps counted from year one, so present-day times have 18 digits. The test
// checks the shape only, because the exact value depends on the clock.
bool looksLikeTicks(const std::string& text) {
  if (text.size() != 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Tests share the session's myPlayerData with the code under test. Writes travel to the server
// asynchronously, so a test calls settle() before it reads the backend, while changes to the local
// copy can be checked at once.
class PlayerRecord : public testing::ServerPhoneTest {
 protected:
  // Signs in a fresh device account and loads its records as the local player's.
  std::string newSignedInPlayer(const std::string& customId) {
    std::string id = phone->signInDevice(customId);
    // The true marks the record as the local player's own, which also sets the session's name and
    // avatar. Records built with false leave those alone.
    GameManager::Instance().myPlayerData = MyPlayerData(phone->readRecords(id), true);
    return id;
  }
};

TEST_F(PlayerRecord, ReadsTheDefaultsOfAnEmptyWrapperAndWritesNothing) {
  MyPlayerData empty;
  EXPECT_EQ(empty.GetCoins(), 0);
  EXPECT_EQ(empty.GetTotalEarnings(), 0);
  EXPECT_EQ(empty.GetTwoPlayerWins(), 0);
  EXPECT_EQ(empty.GetFourPlayerWins(), 0);
  // A wrapper without data answers -1 here, which tells "nothing loaded" apart from the 0 that a
  // loaded record without the key gives.
  EXPECT_EQ(empty.GetPlayedGamesCount(), -1);
  EXPECT_EQ(empty.GetAvatarIndex(), "0");
  EXPECT_EQ(empty.GetChats(), "");
  EXPECT_TRUE(looksLikeTicks(empty.GetLastFortuneTime()));
  phone->settle();
  EXPECT_TRUE(phone->recorder->writes.empty());

  // The session state starts with such a wrapper.
  EXPECT_EQ(GameManager::Instance().myPlayerData.GetPlayedGamesCount(), -1);
}

// The one key present is negative, to show that a debt is read as it stands. Missing text keys
// differ: chats read as empty, but emojis as the word "error".
TEST_F(PlayerRecord, ReadsMissingKeysAsTheirDefaultsOnceLoaded) {
  MyPlayerData loaded(recordsOf({{"Coins", "-200"}}), false);
  EXPECT_EQ(loaded.GetCoins(), -200);
  EXPECT_EQ(loaded.GetPlayedGamesCount(), 0);
  EXPECT_EQ(loaded.GetTotalEarnings(), 0);
  EXPECT_EQ(loaded.GetAvatarIndex(), "0");
  EXPECT_EQ(loaded.GetChats(), "");
  EXPECT_EQ(loaded.GetEmoji(), "error");
}

TEST_F(PlayerRecord, ReadsTextThatIsNoNumberAsZeroAndSaysSo) {
  // The whole text has to be an int. "1.5" gives 0 and not 1, and 99999999999, beyond the int
  // range, gives 0 and not the largest int.
  const std::pair<const char*, int> cases[] = {{"12", 12}, {"-7", -7},         {"abc", 0},
                                               {"", 0},    {"99999999999", 0}, {"1.5", 0}};
  for (const auto& [text, expected] : cases) {
    MyPlayerData record(recordsOf({{"Coins", text}, {"GamesPlayed", text}}), false);
    EXPECT_EQ(record.GetCoins(), expected) << text;
    EXPECT_EQ(record.GetPlayedGamesCount(), expected) << text;
  }
  EXPECT_TRUE(phone->device->log().contains("Record Coins holds no number"));
}

// The set is compared by position, so a key that moves fails the test even when its value is
// right. The indexes used below follow the order list: 3 is Coins, 4 AvatarIndex, 8
// TitleFirstLogin, 9 the fortune wheel's time, and 0, 5, 6 and 7 are the counters.
TEST_F(PlayerRecord, InitialSetsHoldTenKeysInOrderWithTheStartingCoinsAndAvatar) {
  const std::vector<std::string> order = {
      "TotalEarnings", "Chats",         "Emoji",          "Coins",           "AvatarIndex",
      "GamesPlayed",   "TwoPlayerWins", "FourPlayerWins", "TitleFirstLogin", "FortuneWheelLastFreeTime"};
  struct Case {
    bool fb;
    const char* coins;
    const char* avatar;
  };
  for (const Case& c : {Case{false, "99999", "0"}, Case{true, "11000", "fb"}}) {
    auto set = MyPlayerData::InitialUserData(c.fb);
    ASSERT_EQ(set.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(set[i].first, order[i]);
    EXPECT_EQ(set[3].second, c.coins);
    EXPECT_EQ(set[4].second, c.avatar);
    EXPECT_EQ(set[8].second, "1");
    EXPECT_TRUE(looksLikeTicks(set[9].second)) << set[9].second;
    for (size_t i : {0u, 5u, 6u, 7u}) EXPECT_EQ(set[i].second, "0");
    EXPECT_EQ(set[1].second, "");
    EXPECT_EQ(set[2].second, "");
  }
}

TEST_F(PlayerRecord, NewAccountDataReachesTheBackendAndRefreshesTheAdTimer) {
  std::string id = newSignedInPlayer("new-account");
  int refreshed = 0;
  AccountBackend::current().refreshAdTimer = [&] { ++refreshed; };
  PlayerRecordOperations::setInitNewAccountData(false);
  // Checked before settle(): the timer is refreshed within the call, without waiting for the
  // server's answer.
  EXPECT_EQ(refreshed, 1);
  phone->settle();

  UserDataRecords stored = phone->readRecords(id);
  // The ten initial keys, and the name the local record healed when it was loaded.
  for (const auto& [key, value] : MyPlayerData::InitialUserData(false)) EXPECT_EQ(stored.count(key), 1u) << key;
  EXPECT_EQ(stored.size(), 11u);
  EXPECT_EQ(stored.count("PlayerName"), 1u);
  EXPECT_EQ(stored.at("Coins").Value, "99999");
  EXPECT_EQ(stored.at("AvatarIndex").Value, "0");
  EXPECT_EQ(stored.at("TitleFirstLogin").Value, "1");
  for (const auto& [key, record] : stored) EXPECT_EQ(record.permission, platform::UserDataPermission::Public) << key;
}

TEST_F(PlayerRecord, BoughtPacksAppendToTheOwnedItemList) {
  std::string id = newSignedInPlayer("pack-buyer");
  PlayerRecordOperations::setInitNewAccountData(false);
  phone->settle();
  // The first load came before the initial keys existed. Local updates touch only keys the copy
  // already holds, so without this reload Chats and Emoji would not follow the purchases.
  GameManager::Instance().myPlayerData = MyPlayerData(phone->readRecords(id), true);

  PlayerRecordOperations::updateBoughtChats(2);
  phone->settle();
  std::string chats = phone->readRecords(id).at("Chats").Value;
  EXPECT_EQ(chats, ";'2'");
  // The quotes are part of the match: item 2 is looked for as '2', which is found neither in '12'
  // nor the other way round.
  EXPECT_TRUE(MyPlayerData::OwnsItem(chats, 2));
  EXPECT_FALSE(MyPlayerData::OwnsItem(chats, 12));
  EXPECT_FALSE(MyPlayerData::OwnsItem(";'12'", 2));

  // No settle() between the two purchases: the second appends to the local copy, which already
  // holds ;'3', so the first is not lost while its write is still under way.
  PlayerRecordOperations::UpdateBoughtEmojis(3);
  PlayerRecordOperations::UpdateBoughtEmojis(5);
  phone->settle();
  EXPECT_EQ(phone->readRecords(id).at("Emoji").Value, ";'3';'5'");
  // The local copy followed both writes.
  EXPECT_EQ(GameManager::Instance().myPlayerData.GetEmoji(), ";'3';'5'");
}

TEST_F(PlayerRecord, SpendingMoreCoinsThanHeldStoresTheNegativeBalanceAndLeavesTheWalletAlone) {
  std::string id = newSignedInPlayer("spender");
  // Written through the account client directly, past the local record, which is why the record is
  // loaded again below.
  phone->recorder->updateUserData({{"Coins", "300"}}, platform::UserDataPermission::Public, {}, {});
  phone->settle();
  GameManager& session = GameManager::Instance();
  session.myPlayerData = MyPlayerData(phone->readRecords(id), true);
  session.coinsCount = 777;

  // 300 - 500 gives -200, with no floor at zero. The session's coinsCount is a separate number
  // that this request doesn't touch, hence the unrelated 777.
  PlayerRecordOperations::addCoinsRequest(-500);
  phone->settle();
  EXPECT_EQ(phone->readRecords(id).at("Coins").Value, "-200");
  EXPECT_EQ(session.myPlayerData.GetCoins(), -200);
  EXPECT_EQ(session.coinsCount, 777);
}

TEST_F(PlayerRecord, CoinSumsStayInsideTheIntRange) {
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  record = MyPlayerData(recordsOf({{"Coins", "2147483000"}}), false);
  // 2147483000 + 1000 would be 2147484000, which an int can't hold; the sum stops at 2147483647
  // instead of wrapping to a negative balance.
  PlayerRecordOperations::addCoinsRequest(1000);
  EXPECT_EQ(record.GetCoins(), 2147483647);
  phone->settle();
}

TEST_F(PlayerRecord, WritesUpdateOnlyKeysTheLocalCopyHoldsButSendEveryPair) {
  std::string id = newSignedInPlayer("partial");
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  record = MyPlayerData(recordsOf({{"Coins", "5"}}), false);
  // Coins is held locally and changes in both places. PlayerName is not, so it reaches the backend
  // without being added to the local copy.
  record.UpdateUserData({{"Coins", "6"}, {"PlayerName", "Asha"}});
  EXPECT_EQ(record.GetCoins(), 6);
  EXPECT_EQ(record.data->count("PlayerName"), 0u);
  phone->settle();
  UserDataRecords stored = phone->readRecords(id);
  EXPECT_EQ(stored.at("PlayerName").Value, "Asha");
  EXPECT_EQ(stored.at("Coins").Value, "6");
}

TEST_F(PlayerRecord, SelfHealingReadersWriteTheirDefaultOnEveryReadUntilReloaded) {
  GameManager::Instance().MyPlayerName = "Ravi";
  std::string id = phone->signInDevice("healing");
  // Loaded, but with Coins alone, so each reader below finds its key missing. Unlike the empty
  // wrapper, a loaded record writes the default it hands out, even when it isn't marked as the
  // local player's.
  MyPlayerData record(recordsOf({{"Coins", "1"}}), false);

  EXPECT_EQ(record.GetLastAdCount(), "0");
  EXPECT_EQ(record.GetLastAdCount(), "0");
  EXPECT_EQ(record.GetPlayerName(), "Ravi");
  EXPECT_TRUE(looksLikeTicks(record.GetLastAdTime()));
  EXPECT_TRUE(looksLikeTicks(record.GetLastFortuneTime()));
  phone->settle();

  // A multiset keeps repeats: AdLastCount was read twice and must count 2, since the first read
  // doesn't put the default into the local copy.
  std::multiset<std::string> writtenKeys;
  for (const auto& write : phone->recorder->writes)
    for (const auto& [key, value] : write) writtenKeys.insert(key);
  EXPECT_EQ(writtenKeys.count("AdLastCount"), 2u);
  EXPECT_EQ(writtenKeys.count("PlayerName"), 1u);
  EXPECT_EQ(writtenKeys.count("AdLastFreeTime"), 1u);
  EXPECT_EQ(writtenKeys.count("FortuneWheelLastFreeTime"), 1u);

  // A fresh read brings the healed keys in; reading them then writes nothing.
  MyPlayerData reloaded(phone->readRecords(id), false);
  // The recorder still holds the earlier writes, so the size is compared before and after rather
  // than with zero.
  size_t before = phone->recorder->writes.size();
  EXPECT_EQ(reloaded.GetLastAdCount(), "0");
  EXPECT_EQ(reloaded.GetPlayerName(), "Ravi");
  EXPECT_EQ(phone->recorder->writes.size(), before);
}

TEST_F(PlayerRecord, AFailedWriteKeepsTheLocalValue) {
  phone->accounts->forgetSession();  // the backend refuses writes now
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  record = MyPlayerData(recordsOf({{"Coins", "10"}}), false);
  PlayerRecordOperations::addCoinsRequest(5);
  phone->settle();
  // The sum is applied locally before the server answers, and the refusal doesn't roll it back: 10
  // + 5 stays 15.
  EXPECT_EQ(record.GetCoins(), 15);
  EXPECT_TRUE(phone->device->log().contains("User data update error"));
}

TEST_F(PlayerRecord, TheLocalPlayersRecordSetsTheSessionsAvatarAndName) {
  engine::Object* holder = engine::Object::create(StaticGameVariablesController::kObjectName);
  auto* statics = holder->addComponent<StaticGameVariablesController>();
  phone->runFrames(1);
  // Three avatars make 0 to 2 the valid indexes, so "2" below is the last one and "9" lies
  // outside.
  for (int i = 0; i < 3; ++i) statics->avatars.push_back(engine::Sprite::fromPixels(1, 1, {0, 0, 0, 255}));
  GameManager& session = GameManager::Instance();
  session.facebookAvatar = engine::Sprite::fromPixels(1, 1, {255, 255, 255, 255});

  // Constructing the record is the whole action; the object itself isn't read afterwards.
  MyPlayerData numbered(recordsOf({{"AvatarIndex", "2"}, {"PlayerName", "Asha"}}), true);
  EXPECT_EQ(session.avatarMy, statics->avatars[2]);
  EXPECT_EQ(session.nameMy, "Asha");

  MyPlayerData facebook(recordsOf({{"AvatarIndex", "fb"}, {"PlayerName", "Ben"}}), true);
  EXPECT_EQ(session.avatarMy, session.facebookAvatar);
  EXPECT_EQ(session.nameMy, "Ben");

  MyPlayerData outside(recordsOf({{"AvatarIndex", "9"}, {"PlayerName", "Chen"}}), true);
  // An index out of range clears the avatar rather than keeping the previous one, and the name is
  // still taken over.
  EXPECT_EQ(session.avatarMy, nullptr);
  EXPECT_EQ(session.nameMy, "Chen");

  // Another player's record leaves the session alone.
  MyPlayerData other(recordsOf({{"AvatarIndex", "1"}, {"PlayerName", "Dev"}}), false);
  EXPECT_EQ(session.nameMy, "Chen");
  phone->settle();
}

TEST_F(PlayerRecord, BotsGetFreshStatisticsInTheirRangesForEachSeat) {
  // The fixed seed makes the 50 draws repeatable. Upper bounds are exclusive, and earnings and
  // coins come in steps of 100.
  engine::Random random(42);
  std::set<std::string> gamesPlayed;
  for (int seat = 0; seat < 50; ++seat) {
    MyPlayerData bot = MyPlayerData::BotData(random);
    ASSERT_TRUE(bot.data);
    EXPECT_EQ(bot.data->size(), 5u);
    EXPECT_GE(bot.GetPlayedGamesCount(), 500);
    EXPECT_LT(bot.GetPlayedGamesCount(), 1000);
    EXPECT_GE(bot.GetTwoPlayerWins(), 1);
    EXPECT_LT(bot.GetTwoPlayerWins(), 250);
    EXPECT_GE(bot.GetFourPlayerWins(), 1);
    EXPECT_LT(bot.GetFourPlayerWins(), 250);
    EXPECT_EQ(bot.GetTotalEarnings() % 100, 0);
    EXPECT_GE(bot.GetTotalEarnings(), 1'000'000);
    EXPECT_LT(bot.GetTotalEarnings(), 5'000'000);
    EXPECT_EQ(bot.GetCoins() % 100, 0);
    EXPECT_GE(bot.GetCoins(), 100);
    EXPECT_LT(bot.GetCoins(), 1'000'000);
    gamesPlayed.insert(bot.data->at("GamesPlayed").Value);
  }
  // Fifty draws from the 500 values between 500 and 999 give nearly fifty different ones, so 25
  // leaves wide room, while one shared set would give a single value.
  EXPECT_GT(gamesPlayed.size(), 25u);  // drawn anew per seat, not one shared set
  phone->settle();
  EXPECT_TRUE(phone->recorder->writes.empty());  // bots' records never leave the device
}

TEST(Ticks, CountFromTheStartOfYearOneInLocalTime) {
  using namespace std::chrono;
  // 1970-01-01 00:00 UTC is kUnixEpochTicks plus the local offset at that moment.
  std::int64_t atEpoch = localTicks(system_clock::time_point{});
  // The offset depends on the machine's time zone, so only its form is tested: whole seconds, and
  // at most 14 hours either way, the largest offset from UTC in use. One second is 10,000,000
  // ticks.
  EXPECT_EQ((atEpoch - kUnixEpochTicks) % 10'000'000, 0);
  EXPECT_LE(std::llabs(atEpoch - kUnixEpochTicks), 14LL * 3600 * 10'000'000);
  EXPECT_EQ(localTicks(system_clock::time_point{seconds(1)}) - atEpoch, 10'000'000);
}

}  // namespace
}  // namespace ludo
