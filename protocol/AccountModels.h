// The JSON models of the account backend ("/account/<call>"): the request
// body of each call and the answers, each with its field table. The client
// (platform/accounts) writes the requests and reads the answers; ludo-server
// reads the requests and writes the answers. Depends on JsonModel.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/JsonModel.h"

namespace ludo::protocol::accounts {

// The words of a user-data record's visibility.
inline constexpr std::string_view kPublic = "Public";
inline constexpr std::string_view kPrivate = "Private";

// [SECTION] Requests (fields written in table order)

// "login-custom-id"
struct CustomIdSignIn {
  std::string titleId;
  std::string customId;
  bool createAccount = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("titleId", self.titleId);
    field("customId", self.customId);
    field("createAccount", self.createAccount);
  }
};

// "login-email" and "register-email"
struct EmailSignIn {
  std::string titleId;
  std::string email;
  std::string password;  // secret: never logged

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("titleId", self.titleId);
    field("email", self.email);
    field("password", self.password);
  }
};

// "login-social"
struct SocialSignIn {
  std::string titleId;
  std::string accessToken;
  bool createAccount = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("titleId", self.titleId);
    field("accessToken", self.accessToken);
    field("createAccount", self.createAccount);
  }
};

// "link-social"
struct LinkSocial {
  std::string accessToken;
  bool forceLink = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("accessToken", self.accessToken);
    field("forceLink", self.forceLink);
  }
};

// "recovery-mail"
struct RecoveryMail {
  std::string titleId;
  std::string email;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("titleId", self.titleId);
    field("email", self.email);
  }
};

// "reset-password"
struct ResetPassword {
  std::string recoveryCode;
  std::string password;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("recoveryCode", self.recoveryCode);
    field("password", self.password);
  }
};

// "user-data/get"; no keys asks for every record.
struct GetUserData {
  std::string playFabId;
  std::vector<std::string> keys;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("playFabId", self.playFabId);
    field("keys", self.keys, Rule::OmitWhenEmpty);
  }
};

// "user-data/update"
struct UpdateUserData {
  TextPairs data;          // record keys to values, written in the callers' order
  std::string permission;  // kPublic or kPrivate; empty reads as public

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("data", self.data, Rule::Required);
    field("permission", self.permission);
  }
};

// "display-name", asked for and answered: the answer holds the name as shown from now on.
struct DisplayName {
  std::string displayName;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("displayName", self.displayName);
  }
};

// "friends/list"
struct ListFriends {
  bool includeSocialFriends = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("includeSocialFriends", self.includeSocialFriends);
  }
};

// "friends/add" and "friends/remove"
struct FriendChange {
  std::string friendAccountId;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("friendPlayFabId", self.friendAccountId);
  }
};

// "realtime-token"
struct GetRealtimeToken {
  std::string appId;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("appId", self.appId);
  }
};

// A body without fields ("time"), and the answer of calls that only succeed.
struct Empty {
  template <class Self, class Field>
  static void fields(Self&, Field&&) {}
};

// [SECTION] Answers (status 200)

// Every sign-in and registration.
struct SignedIn {
  std::string playFabId;      // the account id
  std::string sessionTicket;  // secret: the client keeps it, nobody logs it
  bool newlyCreated = false;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("playFabId", self.playFabId, Rule::Required);
    field("sessionTicket", self.sessionTicket, Rule::Required);
    field("newlyCreated", self.newlyCreated);
  }
};

struct UserDataEntry {
  std::string value;
  std::string lastUpdated;  // ISO-8601 UTC with milliseconds
  std::string permission;   // kPublic or kPrivate

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("value", self.value, Rule::Required);
    field("lastUpdated", self.lastUpdated);
    field("permission", self.permission);
  }
};

struct UserData {
  std::map<std::string, UserDataEntry> data;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("data", self.data, Rule::Required);
  }
};

struct FriendEntry {
  std::string friendAccountId;
  std::string titleDisplayName;
  std::string socialId;  // empty when the friend has no linked social account

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("friendPlayFabId", self.friendAccountId, Rule::Required);
    field("titleDisplayName", self.titleDisplayName);
    field("socialId", self.socialId);
  }
};

struct Friends {
  std::vector<FriendEntry> friends;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("friends", self.friends, Rule::Required);
  }
};

struct RealtimeToken {
  std::string token;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("token", self.token, Rule::Required);
  }
};

struct ServerTime {
  std::string time;  // ISO-8601 UTC with milliseconds, for people
  std::int64_t unixMs = 0;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("time", self.time, Rule::Unread);
    field("unixMs", self.unixMs, Rule::Required);
  }
};

// Every refusal, with an HTTP error status.
struct Refusal {
  std::string error;  // the error's stable name, e.g. "AccountNotFound"
  std::string errorMessage;

  template <class Self, class Field>
  static void fields(Self& self, Field&& field) {
    field("error", self.error, Rule::Required);
    field("errorMessage", self.errorMessage);
  }
};

}  // namespace ludo::protocol::accounts
