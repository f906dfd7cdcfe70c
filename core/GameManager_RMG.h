// The session state of the real-money login and matchmaking flow: the same
// fields and defaults as GameManager, with that flow's own registered
// managers. One per device, created on first access. The match scene reads
// only GameManager. Depends on core/SessionFields.h and engine/Device.
#pragma once

#include "core/SessionFields.h"

namespace ludo {

class InitMenuScript_RMG;
class PhotonNetworkManager_RMG;
class APIManager_RMG;
class ControlAvatars_RMG;

class GameManager_RMG : public SessionFields {
 public:
  // The current device's instance, created with its defaults on the first call.
  static GameManager_RMG& Instance();

  GameManager_RMG() = default;

  InitMenuScript_RMG* initMenuScript_RMG = nullptr;
  PhotonNetworkManager_RMG* photonNetworkManager_RMG = nullptr;
  APIManager_RMG* apiManager_RMG = nullptr;
  ControlAvatars_RMG* controlAvatars = nullptr;
};

}  // namespace ludo
