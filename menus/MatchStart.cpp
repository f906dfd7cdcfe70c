#include "menus/MatchStart.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "engine/Device.h"
#include "match/GameGUIController.h"
#include "rules/BotScript.h"

namespace ludo {

void MatchStart::prepare(Kind kind, int opponents) {
  engine::Device& device = engine::Device::current();
  GameManager& session = GameManager::Instance();
  // The last match's roster and seat live on in the session until someone
  // drops them; a new match must not see them.
  session.resetAllData();
  session.playerObjects.clear();
  session.currentPlayer.reset();
  session.myPlayerIndex = 0;
  session.miniGame = nullptr;
  session.diceShot = false;
  session.isMyTurn = false;

  opponents = std::clamp(opponents, 1, 3);
  session.offlineMode = true;
  session.LocalMode = kind == Kind::Local;
  session.type = opponents == 1   ? MyGameType::TwoPlayer
                 : opponents == 2 ? MyGameType::ThreePlayer
                                  : MyGameType::FourPlayer;
  session.requiredPlayers = opponents + 1;
  GameGUIController::offlinePlayer() = opponents;
  // Bots play from the same kind of script an online room shares; offline it is made here.
  const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, device.random()));
  session.botDiceValues = script.botDiceValues;
  session.botDelays = script.botDelays;

  auto* statics = StaticGameVariablesController::Instance();
  if (!statics || statics->avatars.size() < 2) return;
  const auto& avatars = statics->avatars;
  if (!session.avatarMy) session.avatarMy = avatars[static_cast<size_t>(session.avatarMyIndex) % avatars.size()];
  const size_t others = avatars.size() - 1;
  const size_t first = static_cast<size_t>(device.random().range(0, static_cast<int>(others)));
  for (size_t i = 0; i < session.opponentsAvatars.size(); ++i)
    session.opponentsAvatars[i] = avatars[1 + (first + 3 * i) % others];
}

}  // namespace ludo
