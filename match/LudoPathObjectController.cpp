/*
 * Keeps the pawns on one board field in arrival order and has the match flow play a sound when one
 * joins a protected field.
 */
#include "match/LudoPathObjectController.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "match/GameGUIController.h"

namespace ludo {

namespace {

// There is exactly one match flow on the match screen, wherever the scene put it.
GameGUIController* findMatchFlow() {
  for (const auto& root : engine::Device::current().scenes().roots())
    if (auto* flow = root->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive)) return flow;
  return nullptr;
}

}  // namespace

void LudoPathObjectController::awake() {
  gUIController = findMatchFlow();
  if (auto* image = gameObject().getComponent<engine::Image>()) image->setEnabled(false);
}

void LudoPathObjectController::AddPawn(LudoPawnController* pawn) {
  pawns.push_back(pawn);
  if (!isProtectedPlace) return;
  // Retries the lookup if awake found no match flow; if it fails again, the pawn stays listed
  // without a sound.
  if (!gUIController) gUIController = findMatchFlow();
  if (gUIController) gUIController->StarSound();
}

void LudoPathObjectController::RemovePawn(LudoPawnController* pawn) {
  // Erases only the first match, so a pawn added twice needs two removals; an unlisted pawn
  // changes nothing.
  auto it = std::find(pawns.begin(), pawns.end(), pawn);
  if (it != pawns.end()) pawns.erase(it);
}

}  // namespace ludo
