/*
 * Enables the join button once the code is long enough, then takes the player into the room.
 * JoinByRoomID passes through connection, lobby and join request; a stage that is not ready stores
 * a continuation that runs the method again from the top, so the code is read from the field only
 * when the request can be made.
 */
#include "menus/EnterPrivateCodeDialogController.h"

#include "core/GameManager.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "menus/GameConfigrationController.h"
#include "online/FacebookManager.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"

namespace ludo {

namespace {

void usable(engine::Button* button, bool on) {
  if (button) button->setInteractable(on);
}

}  // namespace

void EnterPrivateCodeDialogController::start() {
  usable(joinButton, false);
  if (inputField) inputField->onValueChanged.addListener([this](const std::string& code) { onCodeChanged(code); });
}

void EnterPrivateCodeDialogController::onEnable() {
  // The silent reset is not meant to reach onCodeChanged, so the hint and the button are set by
  // hand; the hint stays hidden until the first edit.
  if (inputField) inputField->setTextWithoutNotify("");
  engine::show(confirmationText, false);
  usable(joinButton, false);
}

void EnterPrivateCodeDialogController::onCodeChanged(const std::string& code) {
  // Seven characters keep the hint up; eight or more hide it and enable the button.
  const bool complete = utf8Length(code) >= kCodeLength;
  engine::show(confirmationText, !complete);
  usable(joinButton, complete);
}

void EnterPrivateCodeDialogController::JoinByRoomID() {
  // For a private match, startGame reads this flag to open the waiting room instead of creating a
  // new room.
  GameManager::Instance().JoinedByID = true;
  PlayFabManager& manager = FacebookManager::onlineManager();
  engine::Object* connecting = GameConfiguration ? GameConfiguration->ConnectingPanel : nullptr;
  // Read before the panel is shown: a panel already up means a wait is under way, so Login is not
  // called again.
  const bool waiting = connecting && connecting->activeSelf();
  // The lobby's room list brings the join back here once the service is ready,
  // unless the player closed the setup meanwhile.
  auto retryWhenConnected = [this, &manager, connecting] {
    manager.continueWhenConnected = guarded([this, connecting] {
      if (connecting && connecting->activeInHierarchy()) JoinByRoomID();
    });
  };
  platform::RoomClient* room = roomClient();
  if (room == nullptr || !room->isConnected()) {
    engine::show(connecting, true);
    retryWhenConnected();
    if (!waiting) manager.Login();
    return;
  }
  engine::show(connecting, false);
  if (!(manager.isInMaster && manager.isInLobby)) {
    engine::show(connecting, true);
    retryWhenConnected();
    manager.GetPhotonToken();
    return;
  }
  const std::string code = inputField ? inputField->text() : std::string();
  // A refusal leaves the dialog open with the code still in it.
  if (!manager.JoinPrivateRoom(code)) {
    engine::debugLogWarning("The service refused to join the room " + code);
    return;
  }
  gameObject().setActive(false);
  if (GameConfiguration) GameConfiguration->startGame(1);
}

}  // namespace ludo
