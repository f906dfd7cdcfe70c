#include "server/social/SocialProvider.h"

#include <algorithm>

#include "server/secrets/Secrets.h"

namespace ludo::server {

SocialProvider::SocialProvider(std::vector<SocialTestUser> users) : users_(std::move(users)) {}

const SocialTestUser* SocialProvider::user(const std::string& id) const {
  for (const SocialTestUser& candidate : users_)
    if (candidate.id == id) return &candidate;
  return nullptr;
}

std::string SocialProvider::issueToken(const std::string& userId) {
  std::string token = randomToken();
  std::lock_guard lock(mutex_);
  userOfTokenHash_[hashSecret(token)] = userId;
  return token;
}

std::optional<std::string> SocialProvider::login(const std::string& userId, const std::string& password) {
  const SocialTestUser* found = user(userId);
  if (found == nullptr) return std::nullopt;
  // A test user configured without a password signs in by id alone.
  if (!found->password.empty() && !sameSecret(found->password, password)) return std::nullopt;
  return issueToken(userId);
}

std::optional<std::string> SocialProvider::loginTestUser(const std::string& userId) {
  if (user(userId) == nullptr) return std::nullopt;
  return issueToken(userId);
}

std::optional<SocialIdentity> SocialProvider::verifyAccessToken(const std::string& accessToken) const {
  if (accessToken.empty()) return std::nullopt;
  std::string userId;
  {
    std::lock_guard lock(mutex_);
    auto found = userOfTokenHash_.find(hashSecret(accessToken));
    if (found == userOfTokenHash_.end()) return std::nullopt;
    userId = found->second;
  }
  const SocialTestUser* found = user(userId);
  if (found == nullptr) return std::nullopt;
  return SocialIdentity{found->id, found->name};
}

namespace {
std::vector<SocialIdentity> identities(const std::vector<std::string>& ids, const std::vector<SocialTestUser>& users) {
  std::vector<SocialIdentity> out;
  for (const std::string& id : ids)
    for (const SocialTestUser& candidate : users)
      if (candidate.id == id) out.push_back({candidate.id, candidate.name});
  return out;
}
}  // namespace

std::vector<SocialIdentity> SocialProvider::friendsOf(const std::string& userId) const {
  const SocialTestUser* found = user(userId);
  return found ? identities(found->friends, users_) : std::vector<SocialIdentity>{};
}

std::vector<SocialIdentity> SocialProvider::invitableFriendsOf(const std::string& userId) const {
  const SocialTestUser* found = user(userId);
  return found ? identities(found->invitableFriends, users_) : std::vector<SocialIdentity>{};
}

std::string SocialProvider::recordAppRequest(const std::string& fromId, std::vector<std::string> toIds,
                                             const std::string& message) {
  toIds.erase(std::remove_if(toIds.begin(), toIds.end(), [this](const std::string& id) { return user(id) == nullptr; }),
              toIds.end());
  std::lock_guard lock(mutex_);
  appRequests_.push_back({fromId, std::move(toIds), message});
  return "request-" + std::to_string(appRequests_.size());
}

std::string SocialProvider::recordShare(const std::string& fromId, const std::string& link, const std::string& quote) {
  std::lock_guard lock(mutex_);
  shares_.push_back({fromId, link, quote});
  return fromId + "_post" + std::to_string(shares_.size());
}

std::vector<SocialAppRequest> SocialProvider::appRequests() const {
  std::lock_guard lock(mutex_);
  return appRequests_;
}

std::vector<SocialShare> SocialProvider::shares() const {
  std::lock_guard lock(mutex_);
  return shares_;
}

}  // namespace ludo::server
