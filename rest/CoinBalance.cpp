/*
 * Writes one coin count to the session and, as decimal text, to the preferences, so both agree.
 */
#include "rest/CoinBalance.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Prefs.h"
#include "rest/RestStore.h"

namespace ludo {

void storeServerBalance(int coins) {
  GameManager::Instance().coinsCount = coins;
  engine::Device::current().prefs().setString(RestStore::kCoinUpdate, std::to_string(coins));
}

}  // namespace ludo
