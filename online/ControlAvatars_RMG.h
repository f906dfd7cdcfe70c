// The real-money menu's waiting screen: the standard waiting screen
// (ControlAvatars) counting in GameManager_RMG and asking the real-money room
// manager to wait or to start, without sounds, invite buttons or versus
// artwork (its scene gives it none). Its own rules: a two-player search waits
// for two, a new search leaves the cancel control as it was, only places 1
// and 2 show a searching indicator (while the table has more than two
// seats), a refused join by code is only logged, and the private code is not
// logged here. Registered as GameManager_RMG.controlAvatars while it lives.
// Depends on ControlAvatars, GameManager_RMG and PhotonNetworkManager_RMG.
#pragma once

#include "online/ControlAvatars.h"

namespace ludo {

class ControlAvatars_RMG : public ControlAvatars {
 public:
  ControlAvatars_RMG();

  void cancelGameInvoke();  // closes the screen after the opponent left

  void start() override;

 protected:
  SessionFields& session() const override;
  RoomManagerBase* roomManager() const override;
  void registerIn(ControlAvatars* screen) override;
};

}  // namespace ludo
