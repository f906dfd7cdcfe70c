// The friend-request dialog of the match screen: an opponent who added this
// player asks to be added back ("<name> want to add you to Friends"); accept
// adds the requester on the account backend and tells it over chat, so both
// lists show the friendship. Depends on the engine, the device's account
// client and FriendsChat.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Animator;
class Object;
class Text;
}  // namespace engine

class PhotonChatListener2 : public engine::Component {
 public:
  engine::Object* window = nullptr;  // what opens and closes; the component's object stays active
  engine::Animator* animator = nullptr;
  engine::Text* text = nullptr;
  std::string friendID;
  engine::Object* addedFriendWindow = nullptr;  // confirmation after the accept
  engine::Object* okButton = nullptr;
  engine::Object* rejectButton = nullptr;
  engine::Object* acceptButton = nullptr;

  // `message` is the whole line to show; `id` is the requester, as the room stamped it.
  void showInvitationDialog(const std::string& message, const std::string& id, const std::string& room);
  void accept();
  void hideDialog(const std::string& a);
  bool isShowing() const;
};

}  // namespace ludo
