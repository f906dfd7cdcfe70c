// An account client whose answers about other players' records are held back
// until the test lets them go, as a slow network delivers them late; every
// other call goes straight to the client it wraps. Used by the matchmaking
// tests to make a joiner start its match before it has read its opponents.
// Header-only; depends on platform/accounts/AccountClient.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/accounts/AccountClient.h"

namespace ludo::testing {

class LateRecordsAccountClient : public platform::AccountClient {
 public:
  explicit LateRecordsAccountClient(std::unique_ptr<platform::AccountClient> inner) : inner_(std::move(inner)) {}

  // The record reads held so far.
  size_t held() const { return held_.size(); }
  // Sends the held reads on (their answers come in the frames after) and stops holding.
  void release() {
    holding_ = false;
    auto calls = std::move(held_);
    held_.clear();
    for (auto& call : calls) call();
  }

  bool isClientLoggedIn() const override { return inner_->isClientLoggedIn(); }
  void forgetSession() override { inner_->forgetSession(); }
  void loginWithCustomId(const std::string& id, platform::AccountCreation creation, Success<platform::LoginResult> s,
                         Failure f) override {
    inner_->loginWithCustomId(id, creation, std::move(s), std::move(f));
  }
  void loginWithEmailAddress(const std::string& email, const std::string& password, Success<platform::LoginResult> s,
                             Failure f) override {
    inner_->loginWithEmailAddress(email, password, std::move(s), std::move(f));
  }
  void loginWithSocialToken(const std::string& token, platform::AccountCreation creation,
                            Success<platform::LoginResult> s, Failure f) override {
    inner_->loginWithSocialToken(token, creation, std::move(s), std::move(f));
  }
  void registerUser(const std::string& email, const std::string& password, Success<platform::LoginResult> s,
                    Failure f) override {
    inner_->registerUser(email, password, std::move(s), std::move(f));
  }
  void linkSocialAccount(const std::string& token, platform::LinkMode mode, Done s, Failure f) override {
    inner_->linkSocialAccount(token, mode, std::move(s), std::move(f));
  }
  void sendAccountRecoveryEmail(const std::string& email, Done s, Failure f) override {
    inner_->sendAccountRecoveryEmail(email, std::move(s), std::move(f));
  }
  void resetPasswordWithCode(const std::string& code, const std::string& password, Done s, Failure f) override {
    inner_->resetPasswordWithCode(code, password, std::move(s), std::move(f));
  }
  void getRealtimeToken(const std::string& appId, Success<std::string> s, Failure f) override {
    inner_->getRealtimeToken(appId, std::move(s), std::move(f));
  }
  void getUserData(const std::string& id, Success<platform::UserDataRecords> s, Failure f) override {
    if (!holding_) return inner_->getUserData(id, std::move(s), std::move(f));
    held_.push_back([this, id, s = std::move(s), f = std::move(f)]() mutable {
      inner_->getUserData(id, std::move(s), std::move(f));
    });
  }
  void updateUserData(const platform::UserDataPairs& data, platform::UserDataPermission permission, Done s,
                      Failure f) override {
    inner_->updateUserData(data, permission, std::move(s), std::move(f));
  }
  void updateUserTitleDisplayName(const std::string& name, Done s, Failure f) override {
    inner_->updateUserTitleDisplayName(name, std::move(s), std::move(f));
  }
  void getFriendsList(platform::FriendsScope scope, Success<std::vector<platform::FriendInfo>> s, Failure f) override {
    inner_->getFriendsList(scope, std::move(s), std::move(f));
  }
  void addFriend(const std::string& id, Done s, Failure f) override {
    inner_->addFriend(id, std::move(s), std::move(f));
  }
  void removeFriend(const std::string& id, Done s, Failure f) override {
    inner_->removeFriend(id, std::move(s), std::move(f));
  }
  void getServerTime(Success<ServerTime> s, Failure f) override { inner_->getServerTime(std::move(s), std::move(f)); }

 private:
  std::unique_ptr<platform::AccountClient> inner_;
  bool holding_ = true;
  std::vector<std::function<void()>> held_;
};

}  // namespace ludo::testing
