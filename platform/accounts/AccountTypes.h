// Plain values exchanged with the account backend: sign-in results, user-data
// records, friends and errors. Used by AccountClient, its implementations and
// the player record (core/MyPlayerData). Depends on the standard library.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ludo::platform {

// Who may read a user-data record: the owner only, or every signed-in player.
enum class UserDataPermission { Private, Public };

// Whether a sign-in may create the account it names.
enum class AccountCreation { ExistingOnly, CreateWhenMissing };

// A Facebook link normally refuses a Facebook account that already belongs to
// another account; Force moves it to the signed-in one.
enum class LinkMode { Plain, Force };

// Whether the friends list also carries the Facebook friends who play.
enum class FriendsScope { AccountFriendsOnly, IncludeFacebookFriends };

// One user-data record. Only `Value` matters to the game; the rest is kept
// because the backend sends it.
struct UserDataRecord {
  std::string Value;
  std::string lastUpdated;  // ISO-8601 UTC as the backend writes it
  UserDataPermission permission = UserDataPermission::Public;

  bool operator==(const UserDataRecord&) const = default;
};

using UserDataRecords = std::map<std::string, UserDataRecord>;

// Key/value pairs to write, in the order they are given (writers send their
// pairs in order, and the initial set of a new account has a fixed order).
using UserDataPairs = std::vector<std::pair<std::string, std::string>>;

// The outcome of any sign-in. The session ticket stays inside the client.
struct LoginResult {
  std::string playFabId;      // the account id: identifies the player everywhere
  bool newlyCreated = false;  // the sign-in created the account
};

struct FriendInfo {
  std::string friendPlayFabId;
  std::string titleDisplayName;  // every account's display name is its account id
  std::string facebookId;        // empty unless the friend came through Facebook
};

// Why a call failed. `httpStatus` is 0 when no answer arrived at all.
struct AccountError {
  int httpStatus = 0;
  std::string error;         // short machine word, e.g. "AccountNotFound", "NetworkError"
  std::string errorMessage;  // readable text; registration shows it to the player
};

}  // namespace ludo::platform
