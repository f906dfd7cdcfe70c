// IMiniGame: how the match flow drives the rules component of the running match —
// start the local player's or an opponent's turn, let a bot roll. GameGUIController
// calls it through GameManager.miniGame; LudoGameController implements it.
// Depends on nothing.
#pragma once

namespace ludo {

class IMiniGame {
 public:
  virtual ~IMiniGame() = default;

  virtual void setMyTurn() = 0;          // the local player's turn begins
  virtual void setOpponentTurn() = 0;    // someone else's turn begins
  virtual void CheckShot() = 0;          // belongs to other games; the Ludo rules do not support it
  virtual void BotTurn(bool first) = 0;  // a bot rolls; `first`: its turn has just begun
};

}  // namespace ludo
