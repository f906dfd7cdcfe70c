// A small social-login provider for local use: configured test users, an
// access token per login, the graph answers the client asks for (name,
// picture, friends, invitable friends), and a record of app requests and link
// shares. The account backend verifies social access tokens with it; its HTTP
// front is SocialHttpHandler. State is in memory; tokens end with the process.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/config/BackendConfig.h"

namespace ludo::server {

struct SocialIdentity {
  std::string id;
  std::string name;
};

struct SocialAppRequest {
  std::string fromId;
  std::vector<std::string> toIds;
  std::string message;
};

struct SocialShare {
  std::string fromId;
  std::string link;
  std::string quote;
};

class SocialProvider {
 public:
  explicit SocialProvider(std::vector<SocialTestUser> users);

  // A fresh access token for a test user whose password matches (any password
  // when the user has none configured); nullopt otherwise.
  std::optional<std::string> login(const std::string& userId, const std::string& password);
  // Tests and the embedded server sign a test user in without a password.
  std::optional<std::string> loginTestUser(const std::string& userId);
  // The user behind a token, or nullopt for an unknown one.
  std::optional<SocialIdentity> verifyAccessToken(const std::string& accessToken) const;

  std::vector<SocialIdentity> friendsOf(const std::string& userId) const;           // already playing
  std::vector<SocialIdentity> invitableFriendsOf(const std::string& userId) const;  // not yet playing

  // Records an app request; returns its id. Unknown recipients are dropped from it.
  std::string recordAppRequest(const std::string& fromId, std::vector<std::string> toIds, const std::string& message);
  std::string recordShare(const std::string& fromId, const std::string& link, const std::string& quote);
  std::vector<SocialAppRequest> appRequests() const;
  std::vector<SocialShare> shares() const;

 private:
  const SocialTestUser* user(const std::string& id) const;
  std::string issueToken(const std::string& userId);

  std::vector<SocialTestUser> users_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> userOfTokenHash_;  // token hash -> user id
  std::vector<SocialAppRequest> appRequests_;
  std::vector<SocialShare> shares_;
};

}  // namespace ludo::server
