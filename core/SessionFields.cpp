#include "core/SessionFields.h"

#include "engine/Device.h"

namespace ludo {

void SessionFields::resetAllData() {
  engine::Device::current().log().info("resetAllData");
  Rejoin = false;
  gameSceneStarted = false;
  readyPlayersCount = 1;
  // Fresh lists rather than cleared ones: a roster that still holds the old
  // lists keeps what it copied.
  opponentsIDs = std::vector<std::string>(3);
  opponentsAvatars = std::vector<SpriteRef>(3);
  opponentsNames = std::vector<std::string>(3);
  currentPlayersCount = 0;
  opponentDisconnected = false;
  offlineMode = false;
  stopTimer = false;
  LocalMode = false;
  PlayerActive.fill(true);
  Response = false;
  CheckPlayer = false;
  EndTurnReact = 0;
}

}  // namespace ludo
