// SelectedTabluButtonClicked: one table of the table list, bound to the button
// it sits on. A tap checks the player's coins against the table's fee, then
// loads the offline match against bots or starts the online search for the
// table's seats. Depends on the engine, the session state, the clean match
// start and the online search.
#pragma once

#include "engine/Component.h"

namespace ludo {

class SelectedTabluButtonClicked : public engine::Component {
 public:
  int tableNumber = 2;  // seats at the table, the local player's included
  int fee = 0;          // entry fee in coins

  void startGame();

  void awake() override;
};

}  // namespace ludo
