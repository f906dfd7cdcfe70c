// Tells the room that the owner's match scene has started (room event 198,
// which nobody handles today). Depends on the engine, GameManager and the room client.
#pragma once

#include "engine/Component.h"

namespace ludo {

class GameInitScript : public engine::Component {
 public:
  void start() override;
};

}  // namespace ludo
