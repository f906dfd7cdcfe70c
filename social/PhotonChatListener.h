// The room invitation dialog of the menus: a friend's challenge to a private
// room ("<name> invite you to private room." with its payout, accept and
// reject), and on the challenger's side the notices that answer it (waiting,
// declined, playing a match, no answer) with a single OK. Registers its
// object as GameManager.invitationDialog while it lives. Depends on the
// engine, the session state and the online manager (to join the room).
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Animator;
class Object;
class Text;
}  // namespace engine

class PhotonChatListener : public engine::Component {
 public:
  static constexpr double kJoinRetry = 0.5;    // seconds between tries to join once the lobby is reached again
  static constexpr double kJoinGiveUp = 15.0;  // seconds after which a join that never got going is dropped

  // The component sits on an object that stays active (so it registers and
  // its time-outs run); `window` is what opens and closes.
  engine::Object* window = nullptr;
  engine::Animator* animator = nullptr;
  engine::Text* text = nullptr;
  std::string senderID;
  std::string roomName;
  std::string type;  // "invited" for a challenge; the notices carry their own word
  engine::Object* okButton = nullptr;
  engine::Object* rejectButton = nullptr;
  engine::Object* acceptButton = nullptr;
  engine::Text* payoutCoinsText = nullptr;
  bool leftRoom = false;
  bool Joined = false;

  // The dialog the current device's menu registered, or null.
  static PhotonChatListener* current();

  // A challenge from `id` (type 0): hidden when private-room invitations are
  // switched off. It closes by itself when the challenge times out.
  void showInvitationDialog(int type, const std::string& name, const std::string& id, const std::string& room,
                            int table);
  // A notice with only OK, e.g. type "declined" and "<name> declined your challenge.".
  void showNotice(const std::string& type, const std::string& message);
  // The accept button ("accepted"): checks the coins and joins the room; anything else does nothing.
  void JoinRoom(const std::string& a);
  // Closes the dialog. An accept also leaves the room the player is in.
  void hideDialog(const std::string& a);
  // The reject button: tells the challenger and closes.
  void reject();
  bool isShowing() const;

  void awake() override;
  void onDestroy() override;

 private:
  void show(bool shown);
  void joinWhenInLobby(double waited);
};

}  // namespace ludo
