// The entry fee of a real-money match: the room manager starts the match
// without asking for it, so the match scene "GameScene_RMG" asks once, when
// it is built, through the online manager's REST client, as the standard
// match start does (only when the coins cover the fee; the match never waits
// for the answer). The server then holds a paid ticket that the result
// settles. Depends on the engine, GameManager and the online manager.
#pragma once

#include "engine/Component.h"

namespace ludo {

class MatchEntryFee_RMG : public engine::Component {
 public:
  void awake() override;
};

}  // namespace ludo
