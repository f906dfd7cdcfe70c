/*
 * Shows a friend request and, on accept, adds the requester through the account client. Only when
 * that succeeds does it open the confirmation window, tell the requester over chat and load the
 * own friends list again; a failure is just logged.
 */
#include "social/PhotonChatListener2.h"

#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "platform/services/Services.h"
#include "social/FriendsChat.h"

namespace ludo {

bool PhotonChatListener2::isShowing() const { return window != nullptr && window->activeSelf(); }

void PhotonChatListener2::showInvitationDialog(const std::string& message, const std::string& id, const std::string&) {
  friendID = id;
  if (text != nullptr) text->text = message;
  if (window != nullptr) window->setActive(true);
  if (animator != nullptr && animator->hasState("AddFriendAnimation")) animator->play("AddFriendAnimation");
}

void PhotonChatListener2::hideDialog(const std::string&) {
  if (animator != nullptr && animator->hasState("InvitationDialogHide")) animator->play("InvitationDialogHide");
  if (window != nullptr) window->setActive(false);
}

// The dialog closes first, so it goes away even when there is no account client or no requester to
// add.
void PhotonChatListener2::accept() {
  hideDialog("accepted");
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr || friendID.empty()) return;
  // The callback works on its own copy, because another request may overwrite `friendID` before
  // the backend answers.
  const std::string id = friendID;
  accounts->addFriend(
      id, guarded([this, id] {
        if (addedFriendWindow != nullptr) addedFriendWindow->setActive(true);
        if (auto* chat = FriendsChat::instance()) {
          chat->tellFriendsChanged(id);
          chat->GetPlayfabFriends();
        }
      }),
      [](const platform::AccountError& error) { engine::debugLogError("Error adding friend: " + error.errorMessage); });
}

}  // namespace ludo
