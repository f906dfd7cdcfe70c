// The friends screen of the menu: one row per friend from the account
// backend (name, picture, online status, challenge and remove buttons), the
// social network's friends who do not play yet (with an invite button), a
// filter by name and the removal's confirmation. Registers itself as
// GameManager.facebookFriendsMenu while it lives. The rows are made by the
// scene's templates. Depends on the engine, the session state, the device's
// account and social clients, FriendsChat and the picture download.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/SessionFields.h"
#include "engine/Component.h"
#include "platform/accounts/AccountTypes.h"

namespace ludo {

namespace engine {
class InputField;
class Object;
class Text;
}  // namespace engine

class FacebookFriendsMenu : public engine::Component {
 public:
  static constexpr size_t kNameLimit = 14;  // names this long or longer are cut
  static constexpr size_t kNameKept = 12;   // to this many characters and "..."

  // A row template: makes a row under `list` with the parts "FriendName",
  // "Status", "InviteFriendButton", "DeleteFriend" (friendPrefab2 only) and
  // "Avatar/FriendAvatar".
  using RowTemplate = std::function<engine::Object*(engine::Object* list)>;

  engine::Object* list = nullptr;
  RowTemplate friendPrefab;   // a social friend to invite
  RowTemplate friendPrefab2;  // a friend who plays
  engine::Object* friendsMenu = nullptr;
  engine::Object* mainMenu = nullptr;
  engine::InputField* filterInputField = nullptr;
  engine::Object* confirmDialog = nullptr;
  engine::Text* confirmDialogText = nullptr;
  engine::Object* confirmDialogButton = nullptr;
  std::vector<engine::Object*> friendsObjects;
  std::vector<SpriteRef> playersAvatars;

  // The screen the current device's menu registered, or null.
  static FacebookFriendsMenu* current();
  // 14 characters or more: the first 12 and "...".
  static std::string shortName(const std::string& name);

  // [SECTION] Rows
  // Replaces the rows by one per friend, in order; names arrive later by index.
  void addPlayFabFriends(const std::vector<platform::FriendInfo>& friends);
  void updateName(int index, const std::string& name);
  void updateStatus(const std::string& id, int32_t status);
  void AddFacebookFriend(const std::string& name, const std::string& id, const std::string& pictureUrl);
  // Asks the social network for the friends who do not play yet and adds a
  // row for each to the screen that is current when the answer arrives.
  void getFacebookInvitableFriends();
  void getFriendImageUrl(const std::string& id, engine::Object* row);
  void showScreen();

  // [SECTION] Buttons
  void ChallengeFriend(const std::string& id);
  void RemoveFriend(const std::string& id, const std::string& name, engine::Object* row);
  void removeFriendRequest(const std::string& id, engine::Object* row);
  void FilterFriends();
  void InviteFriend(const std::string& id);
  void hideFriends();

  void awake() override;
  void onDestroy() override;

 private:
  struct Row {
    engine::Object* object = nullptr;
    std::string id;
    std::string name;
  };
  void clearRows();
  void setRowName(Row& row, const std::string& name);
  void setRowStatus(const Row& row, int32_t status);
  Row* rowOf(engine::Object* object);

  std::vector<Row> rows_;  // the friends who play, in list order, then the social friends
};

}  // namespace ludo
