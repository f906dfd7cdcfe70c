// The account backend over HTTPS+JSON: `POST <base>/<call>` with a JSON body,
// the session ticket in "X-Session-Ticket" on signed-in calls, JSON refusals
// on errors (the models are in protocol/AccountModels.h). Keeps the session
// ticket in memory only and never logs it. Used by the app against ludo-server.
// Depends on platform/http/HttpClient and protocol/AccountModels.h.
#pragma once

#include <memory>
#include <string>

#include "platform/accounts/AccountClient.h"

namespace ludo::platform {

class HttpClient;

struct HttpAccountSession;  // the session behind the client, shared with answers in flight

class HttpAccountClient final : public AccountClient {
 public:
  // `baseUrl` ends in a slash, e.g. "https://127.0.0.1:8443/account/"; `titleId`
  // goes with every sign-in. `http` must outlive the client; answers arriving
  // after the client is gone are dropped.
  HttpAccountClient(HttpClient& http, std::string baseUrl, std::string titleId);
  ~HttpAccountClient() override;

  bool isClientLoggedIn() const override;
  void forgetSession() override;

  void loginWithCustomId(const std::string& customId, AccountCreation creation, Success<LoginResult> onSuccess,
                         Failure onFailure) override;
  void loginWithEmailAddress(const std::string& email, const std::string& password, Success<LoginResult> onSuccess,
                             Failure onFailure) override;
  void loginWithSocialToken(const std::string& accessToken, AccountCreation creation, Success<LoginResult> onSuccess,
                            Failure onFailure) override;
  void registerUser(const std::string& email, const std::string& password, Success<LoginResult> onSuccess,
                    Failure onFailure) override;
  void linkSocialAccount(const std::string& accessToken, LinkMode mode, Done onSuccess, Failure onFailure) override;
  void sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) override;
  void resetPasswordWithCode(const std::string& recoveryCode, const std::string& newPassword, Done onSuccess,
                             Failure onFailure) override;
  void getRealtimeToken(const std::string& realtimeAppId, Success<std::string> onSuccess, Failure onFailure) override;
  void getUserData(const std::string& playFabId, Success<UserDataRecords> onSuccess, Failure onFailure) override;
  void updateUserData(const UserDataPairs& data, UserDataPermission permission, Done onSuccess,
                      Failure onFailure) override;
  void updateUserTitleDisplayName(const std::string& displayName, Done onSuccess, Failure onFailure) override;
  void getFriendsList(FriendsScope scope, Success<std::vector<FriendInfo>> onSuccess, Failure onFailure) override;
  void addFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) override;
  void removeFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) override;
  void getServerTime(Success<ServerTime> onSuccess, Failure onFailure) override;

 private:
  std::shared_ptr<HttpAccountSession> state_;
};

}  // namespace ludo::platform
