// One player's user-data record set (coins, statistics, avatar, name, bought
// chat and emoji packs, reward times) with its readers and writers. The session
// state holds the local player's copy (GameManager.myPlayerData); rosters, the
// waiting room and the friends list hold other players' copies. Writes go to
// the account backend through the device's AccountClient (one of its services).
#pragma once

#include <optional>
#include <string>

#include "platform/accounts/AccountTypes.h"

namespace ludo {

namespace engine {
class Random;
}

class MyPlayerData {
 public:
  // Record keys.
  static inline const std::string TitleFirstLoginKey = "TitleFirstLogin";
  static inline const std::string TotalEarningsKey = "TotalEarnings";
  static inline const std::string GamesPlayedKey = "GamesPlayed";
  static inline const std::string TwoPlayerWinsKey = "TwoPlayerWins";
  static inline const std::string FourPlayerWinsKey = "FourPlayerWins";
  static inline const std::string PlayerName = "PlayerName";
  static inline const std::string CoinsKey = "Coins";
  static inline const std::string ChatsKey = "Chats";
  static inline const std::string EmojiKey = "Emoji";
  static inline const std::string AvatarIndexKey = "AvatarIndex";
  static inline const std::string FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";
  static inline const std::string AdLastFreeTime = "AdLastFreeTime";
  static inline const std::string AdLastCount = "AdLastCount";

  // The wrapper the session state starts with: no records loaded.
  MyPlayerData() = default;
  // Wraps loaded records. With `myData` the wrapper is the local player's and
  // also sets GameManager.avatarMy (Facebook picture for "fb", else the built-in
  // avatar of that number) and GameManager.nameMy (GetPlayerName()).
  // Needs a current engine::Device when `myData` is true.
  MyPlayerData(platform::UserDataRecords records, bool myData);

  // Device-only records for a bot seat: statistics and coins drawn anew from
  // `random` for each call, so two bots of one match differ.
  static MyPlayerData BotData(engine::Random& random);

  // The records as last read, with local edits; absent before any sign-in.
  std::optional<platform::UserDataRecords> data;

  // Integer readers: the stored signed 32-bit value; 0 when the key is missing,
  // no records are loaded, or the text is not a number (a corrupt record is
  // reported in the log and not repaired).
  [[nodiscard]] int GetCoins() const;
  [[nodiscard]] int GetTotalEarnings() const;
  [[nodiscard]] int GetTwoPlayerWins() const;
  [[nodiscard]] int GetFourPlayerWins() const;
  // As above, but -1 when no records are loaded (the profile shows "not signed in").
  [[nodiscard]] int GetPlayedGamesCount() const;

  [[nodiscard]] std::string GetAvatarIndex() const;  // "0" when missing
  [[nodiscard]] std::string GetChats() const;        // "" when missing
  [[nodiscard]] std::string GetEmoji() const;        // "error" when missing

  // Self-healing readers: a missing key yields its default, which is also sent
  // to the backend (but not added locally, so each call sends it again until
  // the records are read anew). Need a current engine::Device.
  std::string GetPlayerName();       // default GameManager.MyPlayerName
  std::string GetLastFortuneTime();  // default: now in ticks (no write without records)
  std::string GetLastAdTime();       // default: now in ticks
  std::string GetLastAdCount();      // default "0"

  // Applies the pairs to keys the local copy already holds (no key is added)
  // and sends all of them in one public write. Failures are logged and
  // otherwise ignored; the local copy is not rolled back.
  void UpdateUserData(const platform::UserDataPairs& pairs);

  // The ten records of a new account, in their fixed order.
  static platform::UserDataPairs InitialUserData(bool fb);

  // The owned-item list element of pack `index` (";'3'" for pack 3), and whether
  // a list holds pack `index`.
  static std::string OwnedItemElement(int index);
  static bool OwnsItem(const std::string& ownedItems, int index);

 private:
  [[nodiscard]] const std::string* find(const std::string& key) const;
  [[nodiscard]] int readInt(const std::string& key, int whenMissing, int whenUnloaded) const;
  std::string readOrHeal(const std::string& key, const std::string& fallback);
};

}  // namespace ludo
