// The player record: construction (and the local player's avatar and name),
// readers with their defaults, the self-healing readers, writes to the
// backend, the initial set of a new account and the bots' device-only records.
#include "core/MyPlayerData.h"

#include "core/GameManager.h"
#include "core/NumberText.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "core/Ticks.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/services/Services.h"

namespace ludo {

// [SECTION] Construction

namespace {

// The built-in avatar `index`, or null when the list has no such entry (the
// profile then shows no picture rather than a wrong one).
SpriteRef builtInAvatar(const std::string& index) {
  auto* statics = StaticGameVariablesController::Instance();
  auto number = parseInt(index);
  // The range is checked while the number is still signed, because a negative one cast to size_t
  // would become a huge index. Text that is no integer fails here too.
  if (!statics || !number || *number < 0 || *number >= static_cast<int>(statics->avatars.size())) {
    engine::debugLogWarning("Avatar " + index + " is not in the built-in avatar list");
    return nullptr;
  }
  return statics->avatars[static_cast<size_t>(*number)];
}

}  // namespace

// The records must be in `data` before the body runs, since both readers below look there. If
// PlayerName is missing, GetPlayerName() also sends a backend write, so building the local
// player's wrapper can start a request.
MyPlayerData::MyPlayerData(platform::UserDataRecords records, bool myData) : data(std::move(records)) {
  if (!myData) return;
  GameManager& session = GameManager::Instance();
  std::string avatar = GetAvatarIndex();
  // The result may be null, for an unset facebookAvatar or an unknown number; ownAvatar() then
  // falls back to avatarMyIndex.
  session.avatarMy = avatar == "fb" ? session.facebookAvatar : builtInAvatar(avatar);
  session.nameMy = GetPlayerName();
}

MyPlayerData MyPlayerData::BotData(engine::Random& random) {
  platform::UserDataRecords records;
  // Values are stored as text, the form loaded records have, so the same readers serve bots and
  // real players.
  auto put = [&records](const std::string& key, long long value) {
    records[key] = platform::UserDataRecord{std::to_string(value), {}, platform::UserDataPermission::Public};
  };
  put(GamesPlayedKey, random.range(500, 1000));
  put(TwoPlayerWinsKey, random.range(1, 250));
  put(FourPlayerWinsKey, random.range(1, 250));
  // The draw is scaled to a multiple of 100, at most 100 * 50000 = 5,000,000, which still fits the
  // int that readInt parses.
  put(TotalEarningsKey, 100LL * random.range(10000, 50000));
  put(CoinsKey, 100LL * random.range(1, 10000));
  // Default construction leaves the session alone; the constructor with `myData` set would
  // overwrite the local player's avatar and name.
  MyPlayerData bot;
  bot.data = std::move(records);
  return bot;
}

// [SECTION] Readers

const std::string* MyPlayerData::find(const std::string& key) const {
  // The returned pointer aims into the map, so it must not be kept across a replacement of `data`
  // or removal of the entry.
  if (!data) return nullptr;
  auto it = data->find(key);
  return it == data->end() ? nullptr : &it->second.Value;
}

// Tells unloaded records from a missing key. For GamesPlayed, no records gives -1, while loaded
// records without the key, or with the text "12x", give 0.
int MyPlayerData::readInt(const std::string& key, int whenMissing, int whenUnloaded) const {
  if (!data) return whenUnloaded;
  const std::string* text = find(key);
  if (!text) return whenMissing;
  if (auto value = parseInt(*text)) return *value;
  engine::debugLogWarning("Record " + key + " holds no number: " + *text);
  return whenMissing;
}

int MyPlayerData::GetCoins() const { return readInt(CoinsKey, 0, 0); }
int MyPlayerData::GetTotalEarnings() const { return readInt(TotalEarningsKey, 0, 0); }
int MyPlayerData::GetTwoPlayerWins() const { return readInt(TwoPlayerWinsKey, 0, 0); }
int MyPlayerData::GetFourPlayerWins() const { return readInt(FourPlayerWinsKey, 0, 0); }
int MyPlayerData::GetPlayedGamesCount() const { return readInt(GamesPlayedKey, 0, -1); }

std::string MyPlayerData::GetAvatarIndex() const {
  const std::string* value = find(AvatarIndexKey);
  return value ? *value : "0";
}

std::string MyPlayerData::GetChats() const {
  const std::string* value = find(ChatsKey);
  return value ? *value : "";
}

std::string MyPlayerData::GetEmoji() const {
  const std::string* value = find(EmojiKey);
  return value ? *value : "error";
}

// [SECTION] Self-healing readers

std::string MyPlayerData::readOrHeal(const std::string& key, const std::string& fallback) {
  if (const std::string* value = find(key)) return *value;
  // UpdateUserData edits only keys already present, so a second lookup would still miss; the
  // fallback is therefore returned directly.
  UpdateUserData({{key, fallback}});
  return fallback;
}

std::string MyPlayerData::GetPlayerName() { return readOrHeal(PlayerName, GameManager::Instance().MyPlayerName); }

std::string MyPlayerData::GetLastFortuneTime() {
  // readOrHeal treats unloaded records as a missing key, so without this check it would send the
  // current time over whatever the backend holds.
  if (!data) return nowTicksText();
  return readOrHeal(FortuneWheelLastFreeKey, nowTicksText());
}

std::string MyPlayerData::GetLastAdTime() { return readOrHeal(AdLastFreeTime, nowTicksText()); }
std::string MyPlayerData::GetLastAdCount() { return readOrHeal(AdLastCount, "0"); }

// [SECTION] Writers

void MyPlayerData::UpdateUserData(const platform::UserDataPairs& pairs) {
  // The local edit comes before the client check, so the readers see the new values at once, even
  // when nothing can be sent.
  if (data) {
    for (const auto& [key, value] : pairs) {
      auto it = data->find(key);
      if (it != data->end()) it->second.Value = value;
    }
  }
  platform::AccountClient* client = engine::Device::current().services().accounts.get();
  if (!client) {
    engine::debugLogWarning("User data not sent: no account backend on this device");
    return;
  }
  // The callbacks capture nothing, so an answer may arrive after this object is gone.
  client->updateUserData(
      pairs, platform::UserDataPermission::Public, [] { engine::debugLog("User data updated"); },
      [](const platform::AccountError& error) { engine::debugLog("User data update error: " + error.errorMessage); });
}

platform::UserDataPairs MyPlayerData::InitialUserData(bool fb) {
  // The empty Emoji record makes GetEmoji() return "" for a new account instead of "error".
  // PlayerName is not in the set, so it is left to GetPlayerName() to fill in.
  return {
      {TotalEarningsKey, "0"},
      {ChatsKey, ""},
      {EmojiKey, ""},
      {CoinsKey, std::to_string(fb ? StaticStrings::initCoinsCountFacebook : StaticStrings::initCoinsCountGuest)},
      {AvatarIndexKey, fb ? "fb" : "0"},
      {GamesPlayedKey, "0"},
      {TwoPlayerWinsKey, "0"},
      {FourPlayerWinsKey, "0"},
      {TitleFirstLoginKey, "1"},
      {FortuneWheelLastFreeKey, nowTicksText()},
  };
}

// [SECTION] Owned-item lists

std::string MyPlayerData::OwnedItemElement(int index) { return ";'" + std::to_string(index) + "'"; }

bool MyPlayerData::OwnsItem(const std::string& ownedItems, int index) {
  // The quotes are part of the search, so pack 1 is not found in ";'12'", which holds '12' but not
  // '1'.
  return ownedItems.find("'" + std::to_string(index) + "'") != std::string::npos;
}

}  // namespace ludo
