/*
 * Turns one HTTP request into one AccountService call and the result back into a JSON answer. A
 * request passes the checks on target, method, body size and JSON shape, then the call name picks
 * a branch. That branch reads the body into its wire type through serve, calls the service, and
 * hands the result to reply with a small converter for the success value. Refusals from the checks
 * and from the service take the same path through refused, so clients see one error format. The
 * only state is the reference to the service.
 */
#include "server/accounts/AccountHttpHandler.h"

#include <cstdio>
#include <ctime>

#include "protocol/AccountModels.h"
#include "server/net/JsonExchange.h"

namespace ludo::server {

namespace wire = protocol::accounts;

namespace {

// Compared with `>`, so a body of exactly 262144 bytes still passes.
constexpr size_t kMaxBody = 256 * 1024;

// Several errors share a status, so the status alone does not identify the failure; the error name
// in the body does. The switch has no default label, which lets compiler warnings point at an
// enumerator added without a status.
int statusOf(AccountError error) {
  switch (error) {
    case AccountError::None: return 200;
    case AccountError::InvalidRequest:
    case AccountError::InvalidEmail:
    case AccountError::InvalidPassword:
    case AccountError::WrongTitle: return 400;
    case AccountError::NotSignedIn:
    case AccountError::InvalidCredentials:
    case AccountError::SocialTokenInvalid: return 401;
    case AccountError::AccountNotFound: return 404;
    case AccountError::EmailTaken:
    case AccountError::SocialAlreadyLinked: return 409;
    case AccountError::RateLimited: return 429;
    case AccountError::Internal: return 500;
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return 500;
}

HttpResponse refused(AccountError error, const std::string& message) {
  return modelAnswer(statusOf(error), wire::Refusal{accountErrorName(error), message});
}

// `write` runs only for a successful result, so the converters never see the default value that a
// failed result carries.
template <class T, class Write>
HttpResponse reply(const AccountResult<T>& result, Write write) {
  if (!result.ok()) return refused(result.error, result.message);
  return modelAnswer(200, write(result.value));
}

// The preamble of every call: the body read as the call's `Request`; a field
// of the wrong type refuses the whole request instead of being guessed at.
template <class Request, class Serve>
HttpResponse serve(const nlohmann::json& body, Serve call) {
  // `Request` cannot be deduced from the arguments, so each branch of handle names it. The
  // callable runs only once the fields have been read.
  Request request;
  if (!readRequest(body, request)) return refused(AccountError::InvalidRequest, "A field has the wrong type");
  return call(request);
}

// Formats UTC with three decimals: 1700000000123 splits into 1700000000 s and 123 ms and gives
// "2023-11-14T22:13:20.123Z".
std::string isoMillis(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  // Fills the local struct, where plain gmtime would share one static buffer between worker
  // threads.
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  // strftime has no field for milliseconds, so they are appended here. The zero padding matters: 7
  // ms must read ".007Z", not ".7Z".
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(unixMs % 1000));
  return std::string(text) + millis;
}

CreateMode creation(bool createAccount) {
  return createAccount ? CreateMode::CreateWhenMissing : CreateMode::ExistingOnly;
}

std::string permissionWord(Permission permission) {
  return std::string(permission == Permission::Public ? wire::kPublic : wire::kPrivate);
}

// The last field is true only when this very call created the account, so a client can tell a
// first sign-in from a return.
wire::SignedIn signedIn(const SignIn& signIn) {
  return {signIn.playFabId, signIn.sessionTicket, signIn.creation == AccountCreation::Created};
}

wire::Empty done(const Done&) { return {}; }

wire::UserData userData(const UserData& data) {
  wire::UserData answer;
  for (const auto& [key, record] : data)
    answer.data[key] = {record.value, isoMillis(record.lastUpdatedMs), permissionWord(record.permission)};
  return answer;
}

wire::Friends friends(const std::vector<FriendInfo>& list) {
  wire::Friends answer;
  for (const FriendInfo& info : list)
    answer.friends.push_back({info.friendAccountId, info.titleDisplayName, info.socialId});
  return answer;
}

}  // namespace

// Keeps a reference, so the service must outlive the handler.
AccountHttpHandler::AccountHttpHandler(AccountService& service) : service_(service) {}

HttpResponse AccountHttpHandler::handle(const HttpRequest& request) {
  const std::string prefix = "/account/";
  // rfind with position 0 can match at the start only, which makes it a prefix test without
  // searching the rest of the target.
  if (request.target.rfind(prefix, 0) != 0) return refused(AccountError::InvalidRequest, "Unknown call");
  // The rest is compared whole and case-sensitively: "/account/friends/list" gives "friends/list",
  // while a trailing slash or a query string would match no call.
  const std::string call = request.target.substr(prefix.size());
  if (request.method != "POST") return refused(AccountError::InvalidRequest, "Use POST");
  if (request.body.size() > kMaxBody) return refused(AccountError::InvalidRequest, "Body too large");
  // An empty body counts as {}, so a call without fields, such as "time", needs none. The `false`
  // turns off parse exceptions: broken JSON yields a discarded value, which the object check below
  // refuses.
  const auto body =
      request.body.empty() ? nlohmann::json::object() : nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return refused(AccountError::InvalidRequest, "The body must be a JSON object");
  // Read once for all calls. A missing header is not refused here; the service judges the ticket
  // in the calls that take one.
  const std::string ticket = request.header("X-Session-Ticket");

  if (call == "login-custom-id")
    return serve<wire::CustomIdSignIn>(body, [&](const auto& r) {
      return reply(service_.loginWithCustomId(r.titleId, r.customId, creation(r.createAccount)), signedIn);
    });
  // Both calls carry the same fields, so they share a branch and the name picks the service method
  // inside it.
  if (call == "login-email" || call == "register-email")
    return serve<wire::EmailSignIn>(body, [&](const auto& r) {
      return reply(call == "login-email" ? service_.loginWithEmail(r.titleId, r.email, r.password)
                                         : service_.registerWithEmail(r.titleId, r.email, r.password),
                   signedIn);
    });
  if (call == "login-social")
    return serve<wire::SocialSignIn>(body, [&](const auto& r) {
      return reply(service_.loginWithSocial(r.titleId, r.accessToken, creation(r.createAccount)), signedIn);
    });
  if (call == "link-social")
    return serve<wire::LinkSocial>(body, [&](const auto& r) {
      return reply(service_.linkSocial(ticket, r.accessToken, r.forceLink ? LinkMode::Force : LinkMode::KeepExisting),
                   done);
    });
  if (call == "recovery-mail")
    return serve<wire::RecoveryMail>(
        body, [&](const auto& r) { return reply(service_.sendAccountRecoveryEmail(r.titleId, r.email), done); });
  if (call == "reset-password")
    return serve<wire::ResetPassword>(
        body, [&](const auto& r) { return reply(service_.resetPassword(r.recoveryCode, r.password), done); });
  if (call == "user-data/get")
    return serve<wire::GetUserData>(
        body, [&](const auto& r) { return reply(service_.getUserData(ticket, r.playFabId, r.keys), userData); });
  if (call == "user-data/update")
    return serve<wire::UpdateUserData>(body, [&](const auto& r) {
      // An unknown word is refused rather than mapped to a default, so a misspelt "private" cannot
      // publish the records.
      if (!r.permission.empty() && r.permission != wire::kPublic && r.permission != wire::kPrivate)
        return refused(AccountError::InvalidRequest, "A field has the wrong type");
      // An omitted permission arrives as an empty string and means Public.
      const Permission permission = r.permission == wire::kPrivate ? Permission::Private : Permission::Public;
      return reply(service_.updateUserData(ticket, r.data, permission), done);
    });
  if (call == "display-name")
    return serve<wire::DisplayName>(body, [&](const auto& r) {
      return reply(service_.updateUserTitleDisplayName(ticket, r.displayName),
                   [](const std::string& shown) { return wire::DisplayName{shown}; });
    });
  if (call == "friends/list")
    return serve<wire::ListFriends>(body, [&](const auto& r) {
      const auto social = r.includeSocialFriends ? SocialFriends::Include : SocialFriends::Exclude;
      return reply(service_.getFriendsList(ticket, social), friends);
    });
  if (call == "friends/add" || call == "friends/remove")
    return serve<wire::FriendChange>(body, [&](const auto& r) {
      return reply(call == "friends/add" ? service_.addFriend(ticket, r.friendAccountId)
                                         : service_.removeFriend(ticket, r.friendAccountId),
                   done);
    });
  if (call == "realtime-token")
    return serve<wire::GetRealtimeToken>(body, [&](const auto& r) {
      return reply(service_.getRealtimeToken(ticket, r.appId),
                   [](const std::string& token) { return wire::RealtimeToken{token}; });
    });
  if (call == "time")
    return serve<wire::Empty>(body, [&](const auto&) {
      // The same instant goes out twice, as ISO text and as plain milliseconds.
      return reply(service_.getTime(), [](std::int64_t now) { return wire::ServerTime{isoMillis(now), now}; });
    });
  // Reached by an unmatched name whose body was a valid object; a bad body has been refused before
  // the name is looked at.
  return refused(AccountError::InvalidRequest, "Unknown call");
}

}  // namespace ludo::server
