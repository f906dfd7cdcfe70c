// LudoPathObjectController: one field of the board — the pawns standing on it in arrival
// order and whether it is safe. One per field object of the match scene; the pawns add and
// remove themselves. Depends on the engine and, for the safe-field sound, the match flow.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace ludo {

class GameGUIController;
class LudoPawnController;

class LudoPathObjectController : public engine::Component {
 public:
  std::vector<LudoPawnController*> pawns;      // standing here, in arrival order
  bool isProtectedPlace = false;               // set by the scene: no capture, no joint here
  GameGUIController* gUIController = nullptr;  // found when the field is created

  // Appends the pawn; a safe field plays the match flow's star sound.
  void AddPawn(LudoPawnController* pawn);
  // Removes the pawn; no effect when it is not here.
  void RemovePawn(LudoPawnController* pawn);

  // Finds the match flow and hides the field's own picture (it only places the field).
  void awake() override;
};

}  // namespace ludo
