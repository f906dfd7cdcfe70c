// The waiting-room screen's component: the own picture, one place per
// possible opponent with its searching indicator, the private room's code
// with a share control, cancel controls and the arrival and departure sounds.
// It also feeds the match start: it counts arrivals and asks the online
// manager to start once the room is full. Registered as
// GameManager.controlAvatars while it lives. Every screen part may stay null
// (a headless run has none); its effect is then skipped.
// The real-money menu's screen (ControlAvatars_RMG) is this one on its own
// session and room manager, with the few rules of its own in `Rules`.
// Depends on the engine, the session state, the room managers and the share sheet.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class AudioSource;
class Image;
class Object;
class Text;
}  // namespace engine

class RoomManagerBase;
class SessionFields;

class ControlAvatars : public engine::Component {
 public:
  static constexpr double kCancelDelay = 3.0;        // cancelMatching waits this long
  static constexpr double kOpponentGoneDelay = 5.0;  // cantPlayNowOppo stays this long

  // [SECTION] Screen parts (scene)
  engine::Object* matchPlayersCanvas = nullptr;
  std::array<engine::Object*, 3> OppoAvatar{};
  std::array<engine::Image*, 3> OppoAvatarImage{};
  std::array<engine::Text*, 3> OppoNameText{};  // the name under each opponent place
  std::array<engine::Object*, 3> OppoProgressBar{};
  std::vector<engine::Object*> progressBars;
  std::array<engine::Object*, 3> InviteToJoinButtons{};
  engine::Object* RoomIDObject = nullptr;
  engine::Text* RoomIDText = nullptr;
  engine::Object* versus1 = nullptr;
  engine::Object* versus2 = nullptr;
  engine::Object* CancelButton = nullptr;
  engine::Object* StartPrivateButton = nullptr;  // the private room's start, shown to its creator once a guest is in
  engine::Object* cancelGameButton = nullptr;
  engine::Object* FailedToJoinRoomWindow = nullptr;
  engine::Object* cantPlayNowOppo = nullptr;
  engine::Object* longTimeMessage = nullptr;
  engine::Object* rightCoins = nullptr;
  engine::Object* leftcoins = nullptr;
  engine::AudioSource* playerJoin = nullptr;
  engine::AudioSource* playerLeft = nullptr;
  bool GameSceneLoaded = false;
  bool foundPlayer = false;  // read by the cancel; nothing sets it
  // Runs when a cancel or a vanished opponent hides the screen, so the
  // screen below can offer a new start.
  std::function<void()> searchEnded;

  // [SECTION] Operations
  void reset();
  void setCancelButton();
  void updateRoomID(const std::string& name);
  void PlayerJoined(int slot, const std::string& id);
  void PlayerDisconnected(int slot);
  void ShowJoinFailed(const std::string& message);
  void CancelWaitingForPlayer();
  void cancelMatching();
  void StartGamePrivate();
  void ShareCode();
  void startGame();
  void showLongTimeMessage();
  void hideLongTimeMessage();

  void awake() override;
  void start() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 protected:
  // What the real-money screen does otherwise; the standard screen's rules by default.
  struct Rules {
    bool twoSeatsFromSetup = true;      // a TwoPlayer search waits for the setup's seats, else for 2
    bool cancelShownOnReset = true;     // a new search shows its cancel control again
    bool indicatorsFollowSeats = true;  // indicators by the table's seats, and off once a place is taken
    bool logsPrivateCode = true;        // "Private room code: ..." for the runs that read it
    bool failedJoinShowsWindow = true;  // else the refusal is only logged
  };
  Rules rules;

  // The session the screen counts in and its room manager (both the standard ones here).
  virtual SessionFields& session() const;
  virtual RoomManagerBase* roomManager() const;
  // Registers `screen` (this, or null when it goes) where the session looks for its waiting room.
  virtual void registerIn(ControlAvatars* screen);
  // The end of the opponent-gone handling: the notice and the screen close.
  void cancelGame();

 private:
  bool privateCreator() const;
  // Whether place `slot`'s searching indicator shows while it waits for a player.
  bool searchingAt(size_t slot) const;
  void opponentGone();
  void hideScreen();
  void showPrivateStart();
};

}  // namespace ludo
