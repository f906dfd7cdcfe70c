// The connection-loss dialog and its watch: once a second for the whole run
// it asks the device whether any network is there and puts the retry dialog
// in front of the player when it is gone; the dialog offers a match against
// bots instead, and the back key brings up the quit confirmation. One per
// run, registered as GameManager.connectionLost and kept across scenes; a
// later copy destroys its own object. The online manager hides the dialog
// when a match loses the room (the match's watch reconnects) and failed
// sign-ins show it. Depends on the engine, the session state, the device's
// connectivity and room client, and the rules kernel's bot script.
//
// Scene wiring: `canvas` (the dialog's screen), `RetryPanel`, `OfflineMenu`, `ExitMenu`.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class ConnectionLostController : public engine::Component {
 public:
  static constexpr double kWatchPeriod = 1.0;  // seconds between network checks

  engine::Object* canvas = nullptr;       // the dialog's screen
  engine::Object* RetryPanel = nullptr;   // "connection lost" with the retry control
  engine::Object* OfflineMenu = nullptr;  // the offer to play offline against bots
  engine::Object* ExitMenu = nullptr;     // the quit confirmation
  bool Connnect = false;                  // the previous watch tick found no network

  // The current device's registered controller, or null.
  static ConnectionLostController* instance();

  // Shows the retry dialog (the watch, failed sign-ins).
  void showDialog();
  // Hides the retry dialog and the offline offer.
  void HideDialog();
  // The retry control: hides the retry dialog in the match and the menu
  // unless an offline match is running. It does not reconnect by itself:
  // the next sign-in or matchmaking step, or the match's watch, does.
  void RetryConnection();
  // The offline control: a match against `bots` bots on this device alone.
  void LoadOfflineMode(int bots);
  // Rejoins the room of the online match (GameGUIController::RoomName), when there is one.
  void JoinPreviousRoom();
  void closeApp();
  // Destroys the dialog's object (switching user).
  void destroy();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void watch();
  bool hasNetwork() const;
  bool inOfflineMatch() const;
};

}  // namespace ludo
