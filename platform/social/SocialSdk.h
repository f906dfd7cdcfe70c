// The social network SDK as the app sees it: initialisation, login with read
// permissions, the access token, graph reads, app requests and link shares.
// Used by the Facebook manager and by the match's share button; every answer
// arrives on the game thread through a callback. Standard library only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ludo::platform {

class SocialSdk {
 public:
  // How a link share ended. A share counts as completed only when it was not
  // cancelled, has no error and carries no post id (what the SDK reports for a
  // share made through its own dialog).
  struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string postId;
  };
  using Failure = std::function<void(const std::string& error)>;

  virtual ~SocialSdk() = default;

  // Prepares the SDK; `done` runs once it can be used.
  virtual void init(std::function<void()> done) = 0;
  virtual bool isInitialized() const = 0;

  // Asks the player to log in granting `permissions`; success carries the
  // access token.
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const std::string& token)> success, Failure failure) = 0;
  // The current access token, "" when logged out.
  virtual std::string accessToken() const = 0;

  // Reads a graph path such as "/me?fields=first_name"; success carries the JSON text.
  virtual void graphGet(const std::string& path, std::function<void(const std::string& json)> success,
                        Failure failure) = 0;

  // Sends an app request (an invitation) with `message` to the users `to`;
  // with `to` empty, to the friends the player picks.
  virtual void appRequest(const std::vector<std::string>& to, const std::string& message, std::function<void()> success,
                          Failure failure) = 0;

  // Shares a link. `done` always runs once, also for a cancelled share.
  virtual void shareLink(const std::string& url, const std::string& title, const std::string& description,
                         std::function<void(const ShareResult&)> done) = 0;
};

}  // namespace ludo::platform
