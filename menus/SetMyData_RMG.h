// Opens the real-money waiting screen: shows the own picture in the place
// for creating or for joining a private table (as the real-money menu is
// doing), then resets the screen for a new search. Depends on the engine,
// GameManager_RMG, InitMenuScript_RMG and online/ControlAvatars_RMG.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class ControlAvatars_RMG;

class SetMyData_RMG : public engine::Component {
 public:
  engine::Object* createContestAvatar = nullptr;  // own picture when creating a private table
  engine::Object* joinContestAvatar = nullptr;    // own picture otherwise
  ControlAvatars_RMG* controlAvatars_RMG = nullptr;
  engine::Object* backButton = nullptr;

  void MatchPlayer();
  void setBackButton(bool shown);
};

}  // namespace ludo
