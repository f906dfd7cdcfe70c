// The friends screen's reward label: "Earn <reward> coins" for inviting
// friends. Put it on an object that carries a Text. Depends on the engine.
#pragma once

#include "engine/Component.h"

namespace ludo {

class InviteRewardTextScript : public engine::Component {
 public:
  // Writes the label into the Text on the same object (if there is one).
  void awake() override;
};

}  // namespace ludo
