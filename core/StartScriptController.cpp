/*
 * Copies the two starting-coin constants into their labels once, at awake, and activates the menu
 * canvas on request; a field left null is skipped.
 */
#include "core/StartScriptController.h"

#include <string>

#include "core/StaticStrings.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo {

void StartScriptController::HideAllElements() {
  if (menuCanvas != nullptr) menuCanvas->setActive(true);
}

void StartScriptController::awake() {
  if (fbLoginCoinText != nullptr) fbLoginCoinText->text = std::to_string(StaticStrings::initCoinsCountFacebook);
  if (guestLoginCoinText != nullptr) guestLoginCoinText->text = std::to_string(StaticStrings::initCoinsCountGuest);
}

}  // namespace ludo
