// The Facebook manager's own picture and the social friends who can be invited.
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "online/DownloadPicture.h"
#include "online/FacebookManager.h"
#include "platform/services/Services.h"
#include "platform/social/SocialAnswers.h"
#include "social/FacebookFriendsMenu.h"

namespace ludo {

void FacebookManager::loadImageMy(const std::string& url) {
  downloadPicture(url, guarded([](const SpriteRef& picture) {
                    if (!picture) return;
                    auto& session = GameManager::Instance();
                    // Both fields take the same sprite, and only after the null check, so they
                    // change together or not at all.
                    session.avatarMy = picture;
                    session.facebookAvatar = picture;
                  }));
}

void FacebookManager::getFacebookInvitableFriends() {
  device().services().social->graphGet(
      "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
      guarded([](const std::string& text) {
        // An error can also arrive as the text of an answered request, so it is checked before the
        // text is read as a list of people.
        if (platform::readSocialErrorMessage(text)) return;
        // Looked up when the answer arrives, not when the request is sent, since the friends
        // screen may have closed in between; the list is then dropped.
        FacebookFriendsMenu* menu = FacebookFriendsMenu::current();
        if (menu == nullptr) return;
        // A friend without a name or picture still gets a row, with an empty string in that place.
        for (const auto& person : platform::readSocialPeople(text))
          menu->AddFacebookFriend(person.name.value_or(""), *person.id, person.pictureUrl.value_or(""));
      }),
      [](const std::string& error) { engine::debugLog("Invitable friends read failed: " + error); });
}

}  // namespace ludo
