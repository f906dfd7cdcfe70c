// The account backend called directly in this process: the server's
// AccountService object, with each result posted to the device's queue so
// callbacks run inside the frame, as they do over the network. Used by unit
// tests and by an embedded server. Depends on server/accounts/AccountService.h.
#pragma once

#include <memory>
#include <string>

#include "platform/accounts/AccountClient.h"

namespace ludo::engine {
class MainThreadQueue;
}
namespace ludo::server {
class AccountService;
}

namespace ludo::server {

struct InProcessAccountSession;  // the session behind the client, shared with answers in flight

class InProcessAccountClient final : public platform::AccountClient {
 public:
  // `service` and `queue` must outlive the client. The service's calls block,
  // so this client suits tests and small local use, not a busy frame loop.
  InProcessAccountClient(server::AccountService& service, engine::MainThreadQueue& queue, std::string titleId);
  ~InProcessAccountClient() override;

  bool isClientLoggedIn() const override;
  void forgetSession() override;

  void loginWithCustomId(const std::string& customId, platform::AccountCreation creation,
                         Success<platform::LoginResult> onSuccess, Failure onFailure) override;
  void loginWithEmailAddress(const std::string& email, const std::string& password,
                             Success<platform::LoginResult> onSuccess, Failure onFailure) override;
  void loginWithSocialToken(const std::string& accessToken, platform::AccountCreation creation,
                            Success<platform::LoginResult> onSuccess, Failure onFailure) override;
  void registerUser(const std::string& email, const std::string& password, Success<platform::LoginResult> onSuccess,
                    Failure onFailure) override;
  void linkSocialAccount(const std::string& accessToken, platform::LinkMode mode, Done onSuccess,
                         Failure onFailure) override;
  void sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) override;
  void resetPasswordWithCode(const std::string& recoveryCode, const std::string& newPassword, Done onSuccess,
                             Failure onFailure) override;
  void getRealtimeToken(const std::string& realtimeAppId, Success<std::string> onSuccess, Failure onFailure) override;
  void getUserData(const std::string& playFabId, Success<platform::UserDataRecords> onSuccess,
                   Failure onFailure) override;
  void updateUserData(const platform::UserDataPairs& data, platform::UserDataPermission permission, Done onSuccess,
                      Failure onFailure) override;
  void updateUserTitleDisplayName(const std::string& displayName, Done onSuccess, Failure onFailure) override;
  void getFriendsList(platform::FriendsScope scope, Success<std::vector<platform::FriendInfo>> onSuccess,
                      Failure onFailure) override;
  void addFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) override;
  void removeFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) override;
  void getServerTime(Success<ServerTime> onSuccess, Failure onFailure) override;

 private:
  std::shared_ptr<InProcessAccountSession> state_;
};

}  // namespace ludo::server
