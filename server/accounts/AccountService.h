// The account backend: accounts by custom id, e-mail or social token, links,
// recovery mail, session tickets, user data, display names, friends, server
// time and realtime tokens. Plain blocking C++ calls with result values; the
// HTTP front (AccountHttpHandler) and the in-process account client both call
// it. Depends on the Store, the SocialProvider and the BackendConfig.
//
// Thread safety: every call may run on any thread; state lives in the Store.
// Calls block on storage, so network code runs them on a worker pool.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/accounts/AccountResult.h"

namespace ludo::server {

class Store;
class StoreTx;
class SocialProvider;
class MailOutbox;
struct BackendConfig;
struct AccountRow;

enum class CreateMode { ExistingOnly, CreateWhenMissing };
enum class LinkMode { KeepExisting, Force };  // Force moves the social id off another account
enum class Permission { Private, Public };
enum class SocialFriends { Exclude, Include };
enum class AccountCreation { Existing, Created };

struct SignIn {
  std::string playFabId;      // the account id, 16 upper-case hex digits
  std::string sessionTicket;  // secret; send back on every signed-in call
  AccountCreation creation = AccountCreation::Existing;
};

struct UserDataRecord {
  std::string value;
  std::int64_t lastUpdatedMs = 0;  // Unix milliseconds of the last write
  Permission permission = Permission::Private;
};
using UserData = std::map<std::string, UserDataRecord>;

struct FriendInfo {
  std::string friendAccountId;
  std::string titleDisplayName;
  std::string socialId;  // the friend's linked social id, empty when none
};

// Makes the token the room service admits a player with (account id, app id).
using RealtimeTokenMinter = std::function<std::string(const std::string& accountId, const std::string& appId)>;
// Unix milliseconds; tests pass a virtual clock.
using WallClock = std::function<std::int64_t()>;

class AccountService {
 public:
  AccountService(Store& store, SocialProvider& social, const BackendConfig& config,
                 RealtimeTokenMinter mintRealtimeToken, WallClock now);
  // Where recovery mail goes; without one, sendAccountRecoveryEmail fails with Internal.
  void setOutbox(MailOutbox* outbox);

  // [SECTION] Sign-in. Each success opens a new session.
  AccountResult<SignIn> loginWithCustomId(const std::string& titleId, const std::string& customId, CreateMode mode);
  AccountResult<SignIn> registerWithEmail(const std::string& titleId, const std::string& email,
                                          const std::string& password);
  AccountResult<SignIn> loginWithEmail(const std::string& titleId, const std::string& email,
                                       const std::string& password);
  AccountResult<SignIn> loginWithSocial(const std::string& titleId, const std::string& accessToken, CreateMode mode);
  // Links the social account behind `accessToken` to the signed-in account.
  AccountResult<Done> linkSocial(const std::string& sessionTicket, const std::string& accessToken, LinkMode mode);
  // Writes a recovery mail with a one-time reset code to the outbox.
  // AccountNotFound when no account has this address.
  AccountResult<Done> sendAccountRecoveryEmail(const std::string& titleId, const std::string& email);
  // Sets a new password with the code of a recovery mail (single use, expires).
  AccountResult<Done> resetPassword(const std::string& recoveryCode, const std::string& newPassword);

  // [SECTION] Session calls. NotSignedIn for an unknown or expired ticket.
  // Another player's data holds only its public records; keys empty = all.
  AccountResult<UserData> getUserData(const std::string& sessionTicket, const std::string& playFabId,
                                      const std::vector<std::string>& keys = {});
  AccountResult<Done> updateUserData(const std::string& sessionTicket,
                                     const std::vector<std::pair<std::string, std::string>>& pairs,
                                     Permission permission);
  AccountResult<std::string> updateUserTitleDisplayName(const std::string& sessionTicket,
                                                        const std::string& displayName);
  AccountResult<std::vector<FriendInfo>> getFriendsList(const std::string& sessionTicket, SocialFriends social);
  AccountResult<Done> addFriend(const std::string& sessionTicket, const std::string& friendAccountId);
  AccountResult<Done> removeFriend(const std::string& sessionTicket, const std::string& friendAccountId);
  AccountResult<std::string> getRealtimeToken(const std::string& sessionTicket, const std::string& appId);
  // Unix milliseconds of the server's clock; needs no session.
  AccountResult<std::int64_t> getTime();

  // The account of a live session, for other services of the server.
  AccountResult<std::string> accountOfSession(const std::string& sessionTicket);

 private:
  bool titleAccepted(const std::string& titleId) const;
  std::string openSession(StoreTx& tx, const std::string& accountId);
  std::optional<std::string> createAccount(StoreTx& tx, AccountRow row);

  Store& store_;
  SocialProvider& social_;
  const BackendConfig& config_;
  RealtimeTokenMinter mintRealtimeToken_;
  WallClock now_;
  MailOutbox* outbox_ = nullptr;
};

}  // namespace ludo::server
