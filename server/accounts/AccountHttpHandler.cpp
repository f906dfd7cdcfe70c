#include "server/accounts/AccountHttpHandler.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace ludo::server {

using nlohmann::json;

namespace {

constexpr size_t kMaxBody = 256 * 1024;

HttpResponse answer(int status, const json& body) {
  HttpResponse response;
  response.status = status;
  response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return response;
}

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
  return 500;
}

HttpResponse refused(AccountError error, const std::string& message) {
  return answer(statusOf(error), {{"error", accountErrorName(error)}, {"errorMessage", message}});
}

template <class T, class Write>
HttpResponse reply(const AccountResult<T>& result, Write write) {
  if (!result.ok()) return refused(result.error, result.message);
  return answer(200, write(result.value));
}

std::string isoMillis(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(unixMs % 1000));
  return std::string(text) + millis;
}

json signInJson(const SignIn& signIn) {
  return {{"playFabId", signIn.playFabId},
          {"sessionTicket", signIn.sessionTicket},
          {"newlyCreated", signIn.creation == AccountCreation::Created}};
}

// Reads the fields a call needs; a field of the wrong type makes the whole
// request invalid instead of being guessed at.
struct Fields {
  const json& body;
  bool valid = true;

  std::string text(const char* key) {
    auto found = body.find(key);
    if (found == body.end() || found->is_null()) return {};
    if (!found->is_string()) {
      valid = false;
      return {};
    }
    return found->get<std::string>();
  }
  bool flag(const char* key) {
    auto found = body.find(key);
    if (found == body.end() || found->is_null()) return false;
    if (!found->is_boolean()) {
      valid = false;
      return false;
    }
    return found->get<bool>();
  }
  Permission permission() {
    const std::string value = text("permission");
    if (value.empty() || value == "Public") return Permission::Public;
    if (value != "Private") valid = false;
    return Permission::Private;
  }
};

}  // namespace

AccountHttpHandler::AccountHttpHandler(AccountService& service) : service_(service) {}

HttpResponse AccountHttpHandler::handle(const HttpRequest& request) {
  const std::string prefix = "/account/";
  if (request.target.rfind(prefix, 0) != 0) return refused(AccountError::InvalidRequest, "Unknown call");
  const std::string call = request.target.substr(prefix.size());
  if (request.method != "POST") return refused(AccountError::InvalidRequest, "Use POST");
  if (request.body.size() > kMaxBody) return refused(AccountError::InvalidRequest, "Body too large");
  const json body = request.body.empty() ? json::object() : json::parse(request.body, nullptr, false);
  if (!body.is_object()) return refused(AccountError::InvalidRequest, "The body must be a JSON object");
  Fields f{body};
  const std::string ticket = request.header("X-Session-Ticket");
  const auto invalid = [] { return refused(AccountError::InvalidRequest, "A field has the wrong type"); };
  const auto creation = [&] {
    return f.flag("createAccount") ? CreateMode::CreateWhenMissing : CreateMode::ExistingOnly;
  };

  if (call == "login-custom-id") {
    auto title = f.text("titleId"), id = f.text("customId");
    auto mode = creation();
    if (!f.valid) return invalid();
    return reply(service_.loginWithCustomId(title, id, mode), signInJson);
  }
  if (call == "login-email" || call == "register-email") {
    auto title = f.text("titleId"), email = f.text("email"), password = f.text("password");
    if (!f.valid) return invalid();
    return reply(call == "login-email" ? service_.loginWithEmail(title, email, password)
                                       : service_.registerWithEmail(title, email, password),
                 signInJson);
  }
  if (call == "login-social") {
    auto title = f.text("titleId"), token = f.text("accessToken");
    auto mode = creation();
    if (!f.valid) return invalid();
    return reply(service_.loginWithSocial(title, token, mode), signInJson);
  }
  const auto empty = [](const Done&) { return json::object(); };
  if (call == "link-social") {
    auto token = f.text("accessToken");
    auto mode = f.flag("forceLink") ? LinkMode::Force : LinkMode::KeepExisting;
    if (!f.valid) return invalid();
    return reply(service_.linkSocial(ticket, token, mode), empty);
  }
  if (call == "recovery-mail") {
    auto title = f.text("titleId"), email = f.text("email");
    if (!f.valid) return invalid();
    return reply(service_.sendAccountRecoveryEmail(title, email), empty);
  }
  if (call == "reset-password") {
    auto code = f.text("recoveryCode"), password = f.text("password");
    if (!f.valid) return invalid();
    return reply(service_.resetPassword(code, password), empty);
  }
  if (call == "user-data/get") {
    auto id = f.text("playFabId");
    std::vector<std::string> keys;
    if (auto found = body.find("keys"); found != body.end() && !found->is_null()) {
      if (!found->is_array()) return invalid();
      for (const json& key : *found) {
        if (!key.is_string()) return invalid();
        keys.push_back(key.get<std::string>());
      }
    }
    if (!f.valid) return invalid();
    return reply(service_.getUserData(ticket, id, keys), [](const UserData& data) {
      json records = json::object();
      for (const auto& [key, record] : data)
        records[key] = {{"value", record.value},
                        {"lastUpdated", isoMillis(record.lastUpdatedMs)},
                        {"permission", record.permission == Permission::Public ? "Public" : "Private"}};
      return json{{"data", records}};
    });
  }
  if (call == "user-data/update") {
    auto permission = f.permission();
    std::vector<std::pair<std::string, std::string>> pairs;
    auto found = body.find("data");
    if (found == body.end() || !found->is_object()) return invalid();
    for (const auto& [key, value] : found->items()) {
      if (!value.is_string()) return invalid();
      pairs.emplace_back(key, value.get<std::string>());
    }
    if (!f.valid) return invalid();
    return reply(service_.updateUserData(ticket, pairs, permission), empty);
  }
  if (call == "display-name") {
    auto name = f.text("displayName");
    if (!f.valid) return invalid();
    return reply(service_.updateUserTitleDisplayName(ticket, name), [](const std::string& shown) {
      return json{{"displayName", shown}};
    });
  }
  if (call == "friends/list") {
    auto social = f.flag("includeSocialFriends") ? SocialFriends::Include : SocialFriends::Exclude;
    if (!f.valid) return invalid();
    return reply(service_.getFriendsList(ticket, social), [](const std::vector<FriendInfo>& list) {
      json friends = json::array();
      for (const FriendInfo& info : list)
        friends.push_back({{"friendPlayFabId", info.friendPlayFabId},
                           {"titleDisplayName", info.titleDisplayName},
                           {"socialId", info.socialId}});
      return json{{"friends", friends}};
    });
  }
  if (call == "friends/add" || call == "friends/remove") {
    auto id = f.text("friendPlayFabId");
    if (!f.valid) return invalid();
    return reply(call == "friends/add" ? service_.addFriend(ticket, id) : service_.removeFriend(ticket, id), empty);
  }
  if (call == "realtime-token") {
    auto app = f.text("appId");
    if (!f.valid) return invalid();
    return reply(service_.getRealtimeToken(ticket, app), [](const std::string& token) {
      return json{{"token", token}};
    });
  }
  if (call == "time") {
    return reply(service_.getTime(), [](std::int64_t now) { return json{{"time", isoMillis(now)}, {"unixMs", now}}; });
  }
  return refused(AccountError::InvalidRequest, "Unknown call");
}

}  // namespace ludo::server
