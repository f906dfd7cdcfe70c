// The session state: the one object that outlives every scene and where the
// menus, matchmaking, the login flows and the match meet (game choice, wallet,
// roster, shared turn flags, bot script, registered components). One per
// device, created on first access. Depends on core/SessionFields.h and engine/Device.
#pragma once

#include <string>

#include "core/SessionFields.h"

namespace ludo {

class PlayFabManager;
class InitMenuScript;
class ControlAvatars;

class GameManager : public SessionFields {
 public:
  // The current device's instance, created with its defaults on the first call.
  static GameManager& Instance();

  GameManager() = default;

  std::string MyPlayerName;     // player name reported by the REST backend
  bool LetPlayOffline = false;  // an online match continued alone, without the room

  PlayFabManager* playfabManager = nullptr;  // the online manager
  InitMenuScript* initMenuScript = nullptr;
  ControlAvatars* controlAvatars = nullptr;
};

}  // namespace ludo
