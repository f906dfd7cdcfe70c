// Passes every call on to a real account client and keeps the user-data
// writes it saw, so a test can count writes and read what they carried.
#pragma once

#include <vector>

#include "platform/accounts/AccountClient.h"

namespace ludo::testing {

// Stands in wherever an AccountClient is expected, so the code under test runs unchanged.
// Callbacks are handed to the inner client as they are, so results and failures reach the caller
// just as the inner client reports them.
class RecordingAccountClient final : public platform::AccountClient {
 public:
  // Keeps a reference and takes no ownership: the inner client has to outlive this one.
  explicit RecordingAccountClient(platform::AccountClient& inner) : inner_(inner) {}

  // One entry for each updateUserData call, in call order. Nothing here empties it, so a test that
  // wants only later writes notes the size first.
  std::vector<platform::UserDataPairs> writes;

  bool isClientLoggedIn() const override { return inner_.isClientLoggedIn(); }
  // The session is dropped in the inner client. Writes made afterwards may be refused there, yet
  // they are still recorded here.
  void forgetSession() override { inner_.forgetSession(); }
  void loginWithCustomId(const std::string& id, platform::AccountCreation c, Success<platform::LoginResult> ok,
                         Failure fail) override {
    inner_.loginWithCustomId(id, c, ok, fail);
  }
  void loginWithEmailAddress(const std::string& e, const std::string& p, Success<platform::LoginResult> ok,
                             Failure fail) override {
    inner_.loginWithEmailAddress(e, p, ok, fail);
  }
  void loginWithSocialToken(const std::string& t, platform::AccountCreation c, Success<platform::LoginResult> ok,
                            Failure fail) override {
    inner_.loginWithSocialToken(t, c, ok, fail);
  }
  void registerUser(const std::string& e, const std::string& p, Success<platform::LoginResult> ok,
                    Failure fail) override {
    inner_.registerUser(e, p, ok, fail);
  }
  void linkSocialAccount(const std::string& t, platform::LinkMode m, Done ok, Failure fail) override {
    inner_.linkSocialAccount(t, m, ok, fail);
  }
  void sendAccountRecoveryEmail(const std::string& e, Done ok, Failure fail) override {
    inner_.sendAccountRecoveryEmail(e, ok, fail);
  }
  void resetPasswordWithCode(const std::string& c, const std::string& p, Done ok, Failure fail) override {
    inner_.resetPasswordWithCode(c, p, ok, fail);
  }
  void getRealtimeToken(const std::string& a, Success<std::string> ok, Failure fail) override {
    inner_.getRealtimeToken(a, ok, fail);
  }
  void getUserData(const std::string& id, Success<platform::UserDataRecords> ok, Failure fail) override {
    inner_.getUserData(id, ok, fail);
  }
  void updateUserData(const platform::UserDataPairs& data, platform::UserDataPermission p, Done ok,
                      Failure fail) override {
    // Recorded before the call is passed on, so the entry is there at once, without waiting for an
    // answer, and a write that fails counts too. The pairs are copied, since the caller's list may
    // be gone by the time a test looks. The permission is not kept.
    writes.push_back(data);
    inner_.updateUserData(data, p, ok, fail);
  }
  // A display name is not user data, so changing it leaves the list of writes as it was.
  void updateUserTitleDisplayName(const std::string& n, Done ok, Failure fail) override {
    inner_.updateUserTitleDisplayName(n, ok, fail);
  }
  void getFriendsList(platform::FriendsScope s, Success<std::vector<platform::FriendInfo>> ok, Failure fail) override {
    inner_.getFriendsList(s, ok, fail);
  }
  void addFriend(const std::string& id, Done ok, Failure fail) override { inner_.addFriend(id, ok, fail); }
  void removeFriend(const std::string& id, Done ok, Failure fail) override { inner_.removeFriend(id, ok, fail); }
  void getServerTime(Success<ServerTime> ok, Failure fail) override { inner_.getServerTime(ok, fail); }

 private:
  platform::AccountClient& inner_;
};

}  // namespace ludo::testing
