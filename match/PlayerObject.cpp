/*
 * Builds a match seat and fills in its player record. create() finishes a bot's record before
 * returning, while a human's arrives later through a callback, so callers must cope with a seat
 * whose data is still empty.
 */
#include "match/PlayerObject.h"

#include "core/GameManager.h"
#include "engine/Device.h"
#include "platform/services/Services.h"

namespace ludo {

PlayerObject::PlayerObject(std::string nameValue, std::string idValue, std::shared_ptr<engine::Sprite> avatarValue)
    : name(std::move(nameValue)), avatar(std::move(avatarValue)), id(std::move(idValue)) {}

std::shared_ptr<PlayerObject> PlayerObject::create(const std::string& name, const std::string& id,
                                                   std::shared_ptr<engine::Sprite> avatar) {
  // The seat must already be owned by a shared_ptr, because the request below tracks it through a
  // weak_ptr.
  auto seat = std::make_shared<PlayerObject>(name, id, std::move(avatar));
  if (isBotId(id)) {
    seat->isBot = true;
    seat->data = MyPlayerData::BotData(engine::Device::current().random());
  } else {
    getPlayerDataRequest(seat, id);
  }
  return seat;
}

void PlayerObject::getPlayerDataRequest(const std::weak_ptr<PlayerObject>& seat, const std::string& id) {
  if (GameManager::Instance().offlineMode) return;
  auto* client = engine::Device::current().services().accounts.get();
  // With no account client the seat simply keeps its default record.
  if (client == nullptr) return;
  // The answer may come after the match screen is gone; it then has no seat to fill.
  client->getUserData(
      id,
      [seat](const platform::UserDataRecords& records) {
        if (auto entry = seat.lock()) entry->data = MyPlayerData(records, false);
      },
      [](const platform::AccountError&) {});
}

}  // namespace ludo
