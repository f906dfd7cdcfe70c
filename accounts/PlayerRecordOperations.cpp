#include "accounts/PlayerRecordOperations.h"

#include <algorithm>
#include <limits>
#include <string>

#include "accounts/AccountBackend.h"
#include "core/GameManager.h"
#include "core/MyPlayerData.h"

namespace ludo {

void PlayerRecordOperations::addCoinsRequest(int count) {
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  // Summed in 64 bits and held to the int range: a wrapped sum would turn a
  // large balance negative, and a stored value past the range would read as 0.
  long long coins = static_cast<long long>(record.GetCoins()) + count;
  coins = std::clamp<long long>(coins, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  record.UpdateUserData({{MyPlayerData::CoinsKey, std::to_string(coins)}});
}

void PlayerRecordOperations::updateBoughtChats(int index) {
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  record.UpdateUserData({{MyPlayerData::ChatsKey, record.GetChats() + MyPlayerData::OwnedItemElement(index)}});
}

void PlayerRecordOperations::UpdateBoughtEmojis(int index) {
  MyPlayerData& record = GameManager::Instance().myPlayerData;
  record.UpdateUserData({{MyPlayerData::EmojiKey, record.GetEmoji() + MyPlayerData::OwnedItemElement(index)}});
}

void PlayerRecordOperations::setInitNewAccountData(bool fb) {
  GameManager::Instance().myPlayerData.UpdateUserData(MyPlayerData::InitialUserData(fb));
  if (auto& refresh = AccountBackend::current().refreshAdTimer) refresh();
}

}  // namespace ludo
