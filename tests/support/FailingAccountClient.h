// An account backend whose every call fails with the error named at
// construction and that is never signed in: the base of the test backends
// that answer only the call or two a test needs. Header-only; depends on
// platform/accounts/AccountClient.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/accounts/AccountClient.h"

namespace ludo::testing {

class FailingAccountClient : public platform::AccountClient {
 public:
  explicit FailingAccountClient(std::string error) : error_(std::move(error)) {}

  bool isClientLoggedIn() const override { return false; }
  void forgetSession() override {}
  void loginWithCustomId(const std::string&, platform::AccountCreation, Success<platform::LoginResult>,
                         Failure f) override {
    fail(f);
  }
  void loginWithEmailAddress(const std::string&, const std::string&, Success<platform::LoginResult>,
                             Failure f) override {
    fail(f);
  }
  void loginWithSocialToken(const std::string&, platform::AccountCreation, Success<platform::LoginResult>,
                            Failure f) override {
    fail(f);
  }
  void registerUser(const std::string&, const std::string&, Success<platform::LoginResult>, Failure f) override {
    fail(f);
  }
  void linkSocialAccount(const std::string&, platform::LinkMode, Done, Failure f) override { fail(f); }
  void sendAccountRecoveryEmail(const std::string&, Done, Failure f) override { fail(f); }
  void resetPasswordWithCode(const std::string&, const std::string&, Done, Failure f) override { fail(f); }
  void getRealtimeToken(const std::string&, Success<std::string>, Failure f) override { fail(f); }
  void getUserData(const std::string&, Success<platform::UserDataRecords>, Failure f) override { fail(f); }
  void updateUserData(const platform::UserDataPairs&, platform::UserDataPermission, Done, Failure f) override {
    fail(f);
  }
  void updateUserTitleDisplayName(const std::string&, Done, Failure f) override { fail(f); }
  void getFriendsList(platform::FriendsScope, Success<std::vector<platform::FriendInfo>>, Failure f) override {
    fail(f);
  }
  void addFriend(const std::string&, Done, Failure f) override { fail(f); }
  void removeFriend(const std::string&, Done, Failure f) override { fail(f); }
  void getServerTime(Success<ServerTime>, Failure f) override { fail(f); }

 protected:
  // Calls `f`, when there is one, with the error of this backend.
  void fail(const Failure& f) const {
    if (f) f(platform::AccountError{0, error_, ""});
  }

 private:
  std::string error_;
};

}  // namespace ludo::testing
