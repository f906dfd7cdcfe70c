// The account backend as the game sees it: sign-in (device id, e-mail, social token),
// registration, linking, recovery mail and password reset, realtime token,
// user data, display name, friends and server time. Used by the online
// manager, the player record and the match's add-friend control.
// Implementations: HttpAccountClient (HTTPS+JSON to ludo-server) and
// server/inprocess InProcessAccountClient (the server's account service, for tests).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/accounts/AccountTypes.h"

namespace ludo::platform {

class AccountClient {
 public:
  template <class T>
  using Success = std::function<void(const T&)>;
  using Done = std::function<void()>;
  using Failure = std::function<void(const AccountError&)>;
  using ServerTime = std::chrono::system_clock::time_point;

  virtual ~AccountClient() = default;

  // Every call returns at once. Exactly one of its two callbacks runs later, on
  // the game thread inside the owning device's frame (never inside the call).
  // An empty callback is allowed and simply skipped. Calls that act on "the
  // signed-in account" fail with the backend's "NotSignedIn" before any sign-in.

  // True once a sign-in succeeded; the online manager then skips signing in again.
  [[nodiscard]] virtual bool isClientLoggedIn() const = 0;
  // Drops the session (sign-out, user switch). The backend keeps the account.
  virtual void forgetSession() = 0;

  virtual void loginWithCustomId(const std::string& customId, AccountCreation creation, Success<LoginResult> onSuccess,
                                 Failure onFailure) = 0;
  virtual void loginWithEmailAddress(const std::string& email, const std::string& password,
                                     Success<LoginResult> onSuccess, Failure onFailure) = 0;
  virtual void loginWithSocialToken(const std::string& accessToken, AccountCreation creation,
                                    Success<LoginResult> onSuccess, Failure onFailure) = 0;
  // Creates an e-mail account and signs in to it; no user name is needed.
  virtual void registerUser(const std::string& email, const std::string& password, Success<LoginResult> onSuccess,
                            Failure onFailure) = 0;
  // Links the social network account of `accessToken` to the signed-in account.
  virtual void linkSocialAccount(const std::string& accessToken, LinkMode mode, Done onSuccess, Failure onFailure) = 0;
  // Asks the backend to mail an account-recovery link; fails for an unknown address.
  virtual void sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) = 0;
  // Sets a new password with the code of a recovery mail; the code works once
  // and expires. Fails with "InvalidCredentials" for a wrong or used code and
  // "InvalidPassword" for a password the backend refuses. Needs no sign-in.
  virtual void resetPasswordWithCode(const std::string& recoveryCode, const std::string& newPassword, Done onSuccess,
                                     Failure onFailure) = 0;

  // The token with which the realtime room and chat services admit this player.
  virtual void getRealtimeToken(const std::string& realtimeAppId, Success<std::string> onSuccess,
                                Failure onFailure) = 0;

  // Reads a player's records: all of them for the signed-in player's own id,
  // only the public ones for anybody else.
  virtual void getUserData(const std::string& playFabId, Success<UserDataRecords> onSuccess, Failure onFailure) = 0;
  // Writes the pairs into the signed-in player's records; other keys stay.
  virtual void updateUserData(const UserDataPairs& data, UserDataPermission permission, Done onSuccess,
                              Failure onFailure) = 0;
  virtual void updateUserTitleDisplayName(const std::string& displayName, Done onSuccess, Failure onFailure) = 0;

  virtual void getFriendsList(FriendsScope scope, Success<std::vector<FriendInfo>> onSuccess, Failure onFailure) = 0;
  virtual void addFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) = 0;
  virtual void removeFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) = 0;

  // The backend's clock (UTC); needs no sign-in.
  virtual void getServerTime(Success<ServerTime> onSuccess, Failure onFailure) = 0;
};

}  // namespace ludo::platform
