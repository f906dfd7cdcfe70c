// FriendsScreen: builds the friends side of the screens — the menu's friends
// button and friends window (filter, rows, remove confirmation, invite
// reward), the room invitation dialog of the menu, and the match screen's
// friend-request dialog — and wires them to the social components. Used by
// the menu and match scene builders; depends on scenes/UiKit and social/.
#pragma once

namespace ludo {

class FacebookFriendsMenu;
class PhotonChatListener;
class PhotonChatListener2;

namespace engine {
class Object;
}

namespace scenes {

// The friends window under `root` and its button in the menu's top bar
// ("TopBar"); the button loads the list and opens the window.
FacebookFriendsMenu* buildFriendsScreen(engine::Object* root);
// The challenge dialog ("InvitationDialog"), registered as the session's invitation dialog.
PhotonChatListener* buildInvitationDialog(engine::Object* root);
// The match screen's friend-request dialog ("FriendRequestDialog").
PhotonChatListener2* buildFriendRequestDialog(engine::Object* root, engine::Object* addedFriendWindow);

}  // namespace scenes
}  // namespace ludo
