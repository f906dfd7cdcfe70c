// [SECTION] Rows, [SECTION] Pictures, [SECTION] Buttons.
#include "social/FacebookFriendsMenu.h"

#include <algorithm>
#include <cctype>

#include "accounts/PlayerRecordOperations.h"
#include "core/GameManager.h"
#include "core/StaticStrings.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "online/DownloadPicture.h"
#include "platform/services/Services.h"
#include "platform/social/SocialAnswers.h"
#include "social/FriendsChat.h"

namespace ludo {

namespace {

// Builds a list of friend rows whose contents arrive in pieces: addPlayFabFriends makes the rows
// at once, then names come in by index, statuses by id and pictures by row pointer. rows_ is the
// state they share, and friendsObjects mirrors it, so both are filled and emptied together. A row
// for someone who does not play carries an empty id, which keeps it out of the name count. Picture
// and removal answers look their row up again before touching it, because the list may have been
// rebuilt while they travelled. The buttons hand over to FriendsChat, the account client or the
// social client.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives null when the row, the part or its text component is missing, so a template without that
// part is skipped by the callers.
engine::Text* textOf(engine::Object* row, const std::string& part) {
  engine::Object* o = row != nullptr ? row->findChild(part) : nullptr;
  return o != nullptr ? o->getComponent<engine::Text>() : nullptr;
}

// Old listeners go first, so one click runs one action however often the part is wired.
void onClick(engine::Object* row, const std::string& part, std::function<void()> fn) {
  engine::Object* o = row != nullptr ? row->findChild(part) : nullptr;
  if (auto* button = o != nullptr ? o->getComponent<engine::Button>() : nullptr) {
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(fn));
  }
}

// The avatar part is switched on even when the sprite is null; the download callbacks test their
// sprite before coming here.
void setPicture(engine::Object* row, const SpriteRef& sprite) {
  engine::Object* o = row != nullptr ? row->findChild("Avatar/FriendAvatar") : nullptr;
  if (o == nullptr) return;
  o->setActive(true);
  if (auto* image = o->getComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace

FacebookFriendsMenu* FacebookFriendsMenu::current() { return GameManager::Instance().facebookFriendsMenu; }

void FacebookFriendsMenu::awake() { GameManager::Instance().facebookFriendsMenu = this; }

// Clears the registration only while it still points here; a newer screen that has registered in
// the meantime keeps its place.
void FacebookFriendsMenu::onDestroy() {
  auto& session = GameManager::Instance();
  if (session.facebookFriendsMenu == this) session.facebookFriendsMenu = nullptr;
}

// Counts characters, not bytes. A 13-character name stays whole, while "Alexanderplatz" with 14
// becomes "Alexanderpla...".
std::string FacebookFriendsMenu::shortName(const std::string& name) {
  if (utf8Length(name) < kNameLimit) return name;
  // Cut after the twelfth character, not inside one.
  size_t characters = 0, at = 0;
  while (at < name.size() && characters < kNameKept) {
    // Steps over the lead byte; the inner loop then passes the continuation bytes, which have the
    // form 10xxxxxx. The two bytes of "é" thus move the cut by two but count as one character.
    ++at;
    while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
    ++characters;
  }
  return name.substr(0, at) + "...";
}

// [SECTION] Rows

void FacebookFriendsMenu::clearRows() {
  // Answers still under way keep pointers to these objects. Emptying rows_ is what makes their
  // rowOf check fail.
  for (const Row& row : rows_) engine::Object::destroy(row.object);
  rows_.clear();
  friendsObjects.clear();
}

// Compares pointer values without reading through them, so it can be asked about a row that is
// already destroyed. The result points into rows_ and holds only until that vector changes.
FacebookFriendsMenu::Row* FacebookFriendsMenu::rowOf(engine::Object* object) {
  for (Row& row : rows_)
    if (row.object == object) return &row;
  return nullptr;
}

// The full name is kept in the row for the filter and the removal question; only the label is
// shortened.
void FacebookFriendsMenu::setRowName(Row& row, const std::string& name) {
  row.name = name;
  if (auto* text = textOf(row.object, "FriendName")) text->text = shortName(name);
}

void FacebookFriendsMenu::setRowStatus(const Row& row, int32_t status) {
  engine::Text* text = textOf(row.object, "Status");
  if (text == nullptr) return;
  // Online, in a match and away are all reachable; anything else reads as offline.
  switch (status) {
    case FriendsChat::kStatusOnline:
      text->text = "Online";
      text->color = engine::Color::hex(0x2fa84f);
      break;
    case FriendsChat::kStatusInMatch:
      text->text = "In a match";
      text->color = engine::Color::hex(0xe08a1e);
      break;
    case FriendsChat::kStatusAway:
      text->text = "Away";
      text->color = engine::Color::hex(0x8a8ca8);
      break;
    default: text->text = "Offline"; text->color = engine::Color::hex(0xd03a3a);
  }
}

// Old rows go even when the template or the list is missing, which leaves the screen empty. Each
// new row enters rows_ before its picture is asked for, because that answer is dropped for a row
// rowOf cannot find.
void FacebookFriendsMenu::addPlayFabFriends(const std::vector<platform::FriendInfo>& friends) {
  clearRows();
  if (!friendPrefab2 || list == nullptr) return;
  const FriendsChat* chat = FriendsChat::instance();
  for (const auto& f : friends) {
    engine::Object* object = friendPrefab2(list);
    rows_.push_back({object, f.friendPlayFabId, ""});
    friendsObjects.push_back(object);
    Row& row = rows_.back();
    // The name is blank until updateName brings it, so with a filter typed in the row stays hidden
    // until then.
    setRowName(row, "");
    setRowStatus(row, chat != nullptr ? chat->statusOf(f.friendPlayFabId) : 0);
    const std::string id = f.friendPlayFabId;
    onClick(object, "InviteFriendButton", [this, id] { ChallengeFriend(id); });
    // Captures the object and not the Row, since rows_ moves its elements as it grows. The name is
    // looked up at the click because it was not known when the button was wired.
    onClick(object, "DeleteFriend", [this, id, object] {
      const Row* r = rowOf(object);
      RemoveFriend(id, r != nullptr ? r->name : "", object);
    });
    getFriendImageUrl(id, object);
  }
  FilterFriends();
}

void FacebookFriendsMenu::updateName(int index, const std::string& name) {
  // Only the rows of friends who play are counted; social friends come after them.
  int k = 0;
  for (Row& row : rows_) {
    if (row.id.empty()) continue;
    // Compares first and counts after, so index 0 is the first row with an id. An index past the
    // last such row changes nothing.
    if (k++ == index) {
      setRowName(row, name);
      // The new name may match a filter that the blank one did not, or the other way round.
      FilterFriends();
      return;
    }
  }
}

void FacebookFriendsMenu::updateStatus(const std::string& id, int32_t status) {
  for (const Row& row : rows_)
    if (row.id == id) setRowStatus(row, status);
}

void FacebookFriendsMenu::AddFacebookFriend(const std::string& name, const std::string& id,
                                            const std::string& pictureUrl) {
  if (!friendPrefab || list == nullptr) return;
  engine::Object* object = friendPrefab(list);
  // The id is left empty on purpose: updateName skips such rows and updateStatus finds no friend
  // in them. The real id lives only in the invite button's listener.
  rows_.push_back({object, "", ""});
  friendsObjects.push_back(object);
  setRowName(rows_.back(), name);
  onClick(object, "InviteFriendButton", [this, id] { InviteFriend(id); });
  downloadPicture(pictureUrl, guarded([object](const SpriteRef& sprite) {
                    if (sprite) setPicture(object, sprite);
                  }));
  FilterFriends();
}

void FacebookFriendsMenu::showScreen() {
  if (mainMenu != nullptr) mainMenu->setActive(false);
  if (friendsMenu != nullptr) friendsMenu->setActive(true);
}

// [SECTION] Pictures

void FacebookFriendsMenu::getFacebookInvitableFriends() {
  device().services().social->graphGet(
      "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
      guarded([](const std::string& text) {
        // An error can also arrive as the text of an answered request; no rows are added then.
        if (platform::readSocialErrorMessage(text)) return;
        FacebookFriendsMenu* menu = FacebookFriendsMenu::current();
        if (menu == nullptr) return;
        for (const auto& person : platform::readSocialPeople(text))
          menu->AddFacebookFriend(person.name.value_or(""), *person.id, person.pictureUrl.value_or(""));
      }),
      [](const std::string& error) { engine::debugLog("Invitable friends read failed: " + error); });
}

void FacebookFriendsMenu::getFriendImageUrl(const std::string& id, engine::Object* row) {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) return;
  accounts->getUserData(
      id, guarded([this, row](const platform::UserDataRecords& records) {
        if (rowOf(row) == nullptr) return;  // the list was made again meanwhile
        auto value = [&](const std::string& key) {
          auto found = records.find(key);
          return found != records.end() ? found->second.Value : std::string();
        };
        // The record holds either "fb", meaning the picture is at PlayerAvatarUrl, or a number
        // that picks from playersAvatars.
        const std::string avatarIndex = value("AvatarIndex");
        if (avatarIndex == "fb") {
          downloadPicture(value("PlayerAvatarUrl"), guarded([this, row](const SpriteRef& sprite) {
                            // Checked a second time, because the list can be rebuilt during the
                            // download as well.
                            if (sprite && rowOf(row) != nullptr) setPicture(row, sprite);
                          }));
          return;
        }
        int number = 0;
        try {
          number = avatarIndex.empty() ? 0 : std::stoi(avatarIndex);
        } catch (...) { number = 0; }
        // A missing, unreadable or out-of-range number falls back to the first picture: with 12
        // pictures, "15", "-1" and "abc" all give 0.
        if (number < 0 || number >= static_cast<int>(playersAvatars.size())) number = 0;
        setPicture(row, playersAvatars.empty() ? nullptr : playersAvatars[static_cast<size_t>(number)]);
      }),
      [](const platform::AccountError& error) { engine::debugLogError("Data updated error " + error.errorMessage); });
}

// [SECTION] Buttons

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
  // Read before hideFriends, which empties rows_. The name stays blank if its record has not
  // arrived, and the chat then shows the id instead.
  std::string name;
  for (const Row& row : rows_)
    if (row.id == id) name = row.name;
  hideFriends();
  if (auto* chat = FriendsChat::instance()) chat->challengeToPrivateRoom(id, name);
}

void FacebookFriendsMenu::RemoveFriend(const std::string& id, const std::string& name, engine::Object* row) {
  if (confirmDialogText != nullptr) confirmDialogText->text = "Remove " + name + " from your friends?";
  if (confirmDialogButton != nullptr)
    if (auto* button = confirmDialogButton->getComponent<engine::Button>()) {
      // The dialog's button is shared by all rows. Without this, a confirmation would also remove
      // friends whose earlier question was cancelled.
      button->onClick.removeAllListeners();
      button->onClick.addListener([this, id, row] {
        if (confirmDialog != nullptr) confirmDialog->setActive(false);
        removeFriendRequest(id, row);
      });
    }
  if (confirmDialog != nullptr) confirmDialog->setActive(true);
}

void FacebookFriendsMenu::removeFriendRequest(const std::string& id, engine::Object* row) {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) return;
  // The row goes only after the backend has agreed; on an error it stays and the failure is
  // logged.
  accounts->removeFriend(id, guarded([this, id, row] {
                           if (rowOf(row) != nullptr) {
                             std::erase_if(rows_, [row](const Row& r) { return r.object == row; });
                             std::erase(friendsObjects, row);
                             engine::Object::destroy(row);
                           }
                           if (auto* chat = FriendsChat::instance()) {
                             // Makes the other player's list reload too, then the own one is read
                             // again so that the statuses followed match it.
                             chat->tellFriendsChanged(id);
                             chat->refreshFriends();
                           }
                         }),
                         [](const platform::AccountError& error) {
                           engine::debugLogError("Error removing friend: " + error.errorMessage);
                         });
}

void FacebookFriendsMenu::FilterFriends() {
  // An empty filter is found at position 0 of every name, so it shows all rows. The match is
  // anywhere in the full name: "an" keeps "Dana".
  const std::string filter = lowerCase(filterInputField != nullptr ? filterInputField->text() : "");
  for (const Row& row : rows_)
    if (row.object != nullptr) row.object->setActive(lowerCase(row.name).find(filter) != std::string::npos);
}

// The coins are requested only from the success callback; a cancelled or failed invitation is just
// logged.
void FacebookFriendsMenu::InviteFriend(const std::string& id) {
  device().services().social->appRequest(
      {id}, StaticStrings::facebookInviteMessage,
      [] { PlayerRecordOperations::addCoinsRequest(StaticStrings::rewardCoinsForFriendInvite); },
      [](const std::string& error) { engine::debugLog("The invitation was not sent: " + error); });
}

void FacebookFriendsMenu::hideFriends() {
  // Set without notifying, so the filter does not run over rows that are about to be destroyed.
  // The next opening starts unfiltered.
  if (filterInputField != nullptr) filterInputField->setTextWithoutNotify("");
  clearRows();
  if (friendsMenu != nullptr) friendsMenu->setActive(false);
  if (mainMenu != nullptr) mainMenu->setActive(true);
}

}  // namespace ludo
