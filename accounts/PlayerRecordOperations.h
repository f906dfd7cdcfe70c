// The online manager's writes to the local player's record: coins, bought chat
// and emoji packs, the initial set of a new account. PlayFabManager forwards its
// methods of the same names here. Each builds the pairs and writes them through
// GameManager.myPlayerData.UpdateUserData. Needs a current engine::Device.
#pragma once

namespace ludo {

struct PlayerRecordOperations {
  // "Coins" becomes GetCoins() + count (negative spends). GameManager.coinsCount
  // is left alone: the REST balance owns it.
  static void addCoinsRequest(int count);
  // Appends pack `index` to "Chats" / "Emoji".
  static void updateBoughtChats(int index);
  static void UpdateBoughtEmojis(int index);
  // Writes the initial record set, then lets the rewarded-ad timer refresh.
  static void setInitNewAccountData(bool fb);
};

}  // namespace ludo
