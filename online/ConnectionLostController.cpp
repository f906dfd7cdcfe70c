/*
 * Keeps one object alive across scenes that polls the network and shows or hides the retry dialog.
 * awake registers it in the session and turns away a second copy, so start and update first ask
 * whether they run on the registered one. watch runs at once and then periodically, leaving
 * Connnect set while the network is away so that a later round can tell it has just returned.
 * update handles the back key and also clears the dialog in an offline match.
 */
#include "online/ConnectionLostController.h"

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "online/PlayFabManager.h"
#include "platform/device/Connectivity.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "rules/BotScript.h"

namespace ludo {

namespace {

using engine::show;

bool shown(const engine::Object* object) { return object != nullptr && object->activeSelf(); }

}  // namespace

ConnectionLostController* ConnectionLostController::instance() { return GameManager::Instance().connectionLost; }

// [SECTION] Life

void ConnectionLostController::awake() {
  auto& session = GameManager::Instance();
  if (session.connectionLost != nullptr && session.connectionLost != this) {
    // The copy leaves before it starts a watch of its own, so the earlier object stays the only
    // one polling.
    engine::Object::destroy(&gameObject());
    return;
  }
  session.connectionLost = this;
  gameObject().dontDestroyOnLoad();
  cancelInvoke();
  // The direct call covers the time until the repeating one first fires.
  watch();
  invokeRepeating("watch", kWatchPeriod, kWatchPeriod, [this] { watch(); });
}

void ConnectionLostController::start() {
  if (instance() != this) return;
  if (!hasNetwork()) showDialog();
}

void ConnectionLostController::onDestroy() {
  auto& session = GameManager::Instance();
  // Only the registered object clears the pointer; a rejected copy being destroyed must not
  // unregister the live one.
  if (session.connectionLost == this) session.connectionLost = nullptr;
}

// [SECTION] The watch

bool ConnectionLostController::hasNetwork() const {
  auto* connectivity = device().services().connectivity.get();
  // Without a connectivity service the network counts as present, so a device that cannot tell
  // does not raise the dialog.
  return connectivity == nullptr || connectivity->isConnectedFast();
}

bool ConnectionLostController::inOfflineMatch() const {
  return GameManager::Instance().offlineMode && device().scenes().activeScene() == "GameScene";
}

void ConnectionLostController::watch() {
  const std::string scene = device().scenes().activeScene();
  if (!hasNetwork()) {
    // An offline match needs no network: the dialog would only stand in the way.
    if (inOfflineMatch())
      HideDialog();
    else
      showDialog();
    Connnect = true;
    return;
  }
  // At the login the dialog goes by itself once the network is back, as long
  // as nobody is signed in yet; everywhere else it waits for the retry control.
  if (scene == "LoginSplash" && Connnect) {
    const auto* manager = PlayFabManager::instance();
    if (manager != nullptr && manager->PlayFabId.empty()) HideDialog();
  }
  Connnect = false;
}

// [SECTION] The dialog's controls

void ConnectionLostController::showDialog() {
  // The screen may have been put away by the offline choice; the dialog needs it.
  show(canvas, true);
  show(RetryPanel, true);
}

void ConnectionLostController::HideDialog() {
  show(RetryPanel, false);
  show(OfflineMenu, false);
}

void ConnectionLostController::RetryConnection() {
  const std::string scene = device().scenes().activeScene();
  // This only closes the panel. If the network is still away, the next round of watch opens it
  // again.
  if ((scene == "GameScene" || scene == "MenuScene") && !GameManager::Instance().offlineMode) show(RetryPanel, false);
}

void ConnectionLostController::LoadOfflineMode(int bots) {
  auto& session = GameManager::Instance();
  device().scenes().loadScene("GameScene");
  session.offlineMode = true;
  session.offlinePlayer = bots;
  const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, device().random()));
  session.botDiceValues = script.botDiceValues;
  session.botDelays = script.botDelays;
  show(canvas, false);
  show(OfflineMenu, false);
}

void ConnectionLostController::JoinPreviousRoom() {
  const std::string& name = GameManager::Instance().matchRoomName;
  auto* room = roomClient();
  // With no remembered room or no room client there is nothing to rejoin, and the call ends
  // quietly.
  if (name.empty() || room == nullptr) return;
  if (!room->rejoinRoom(name)) engine::debugLogWarning("Cannot rejoin room " + name + " now");
}

void ConnectionLostController::closeApp() { device().requestQuit(0); }

void ConnectionLostController::destroy() { engine::Object::destroy(&gameObject()); }

// [SECTION] Back key

void ConnectionLostController::update() {
  if (instance() != this) return;
  // Back closes the innermost menu first: OfflineMenu, and only on a further press does ExitMenu
  // toggle. While the canvas is hidden, back can close ExitMenu but not open it.
  if (ExitMenu != nullptr && device().input().backPressed()) {
    if (shown(canvas)) {
      if (shown(OfflineMenu))
        show(OfflineMenu, false);
      else
        show(ExitMenu, !shown(ExitMenu));
    } else if (shown(ExitMenu)) {
      show(ExitMenu, false);
    }
  }
  // watch would hide the dialog too, but up to one period later.
  if (inOfflineMatch() && !hasNetwork()) HideDialog();
}

}  // namespace ludo
