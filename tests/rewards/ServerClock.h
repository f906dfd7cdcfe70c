// An account backend that only tells the time: the server's clock is set by
// the test (and may fail), every other call fails. For the tests of the video
// cooldown, which reads nothing else from the backend.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/accounts/AccountClient.h"

namespace ludo::testing {

struct ServerClockState {
  std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
  bool down = false;
  int asked = 0;
};

class ServerClock final : public platform::AccountClient {
 public:
  explicit ServerClock(std::shared_ptr<ServerClockState> state) : state_(std::move(state)) {}

  void getServerTime(Success<ServerTime> ok, Failure f) override {
    ++state_->asked;
    if (state_->down)
      fail(f);
    else
      ok(state_->now);
  }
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
  void loginWithFacebook(const std::string&, platform::AccountCreation, Success<platform::LoginResult>,
                         Failure f) override {
    fail(f);
  }
  void registerUser(const std::string&, const std::string&, Success<platform::LoginResult>, Failure f) override {
    fail(f);
  }
  void linkFacebookAccount(const std::string&, platform::LinkMode, Done, Failure f) override { fail(f); }
  void sendAccountRecoveryEmail(const std::string&, Done, Failure f) override { fail(f); }
  void resetPasswordWithCode(const std::string&, const std::string&, Done, Failure f) override { fail(f); }
  void getPhotonAuthenticationToken(const std::string&, Success<std::string>, Failure f) override { fail(f); }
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

 private:
  static void fail(const Failure& f) {
    if (f) f(platform::AccountError{0, "Unavailable", ""});
  }
  std::shared_ptr<ServerClockState> state_;
};

}  // namespace ludo::testing
