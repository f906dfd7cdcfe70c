#include "platform/accounts/HttpAccountClient.h"

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"

namespace ludo::platform {

using Json = nlohmann::ordered_json;

// [SECTION] Session state and transport

struct HttpAccountSession {
  HttpClient& http;
  std::string baseUrl;
  std::string titleId;
  std::string sessionTicket;  // secret: memory only, never logged
  std::string playFabId;
};

namespace {

enum class Signed { No, Yes };

std::string write(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

AccountError errorFrom(const HttpError& failure) {
  AccountError error;
  error.httpStatus = failure.status;
  if (failure.kind != HttpFailure::HttpStatus) {
    error.error = "NetworkError";
    error.errorMessage = "Can't reach the account service: " + failure.message;
    return error;
  }
  Json body = Json::parse(failure.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    error.error = body["error"].get<std::string>();
    if (body.contains("errorMessage") && body["errorMessage"].is_string())
      error.errorMessage = body["errorMessage"].get<std::string>();
  } else {
    error.error = "ServiceError";
    error.errorMessage = "The account service answered " + std::to_string(failure.status);
  }
  return error;
}

AccountError unreadable() {
  return {0, "UnreadableAnswer", "The account service sent an answer the game can't read"};
}

// Posts `body` to `call` and hands the parsed JSON object to `onAnswer` on the
// game thread; refusals and unreadable answers go to `onFailure`. Nothing
// runs once the client is gone.
void post(const std::shared_ptr<HttpAccountSession>& state, const std::string& call,
          const Json& body, Signed signedIn, std::function<void(const Json&)> onAnswer,
          AccountClient::Failure onFailure) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = state->baseUrl + call;
  request.headers = {{"Content-Type", "application/json"}};
  if (signedIn == Signed::Yes) request.headers.emplace_back("X-Session-Ticket", state->sessionTicket);
  request.body = write(body);
  std::weak_ptr<HttpAccountSession> alive = state;
  state->http.send(
      std::move(request),
      [alive, onAnswer = std::move(onAnswer), onFailure](const HttpResponse& response) {
        if (alive.expired()) return;
        Json json = Json::parse(response.body, nullptr, false);
        if (!json.is_object()) {
          if (onFailure) onFailure(unreadable());
          return;
        }
        onAnswer(json);
      },
      [alive, onFailure](const HttpError& failure) {
        if (alive.expired()) return;
        if (onFailure) onFailure(errorFrom(failure));
      });
}

template <class T>
bool readText(const Json& json, const char* key, T& out) {
  if (!json.contains(key) || !json[key].is_string()) return false;
  out = json[key].get<std::string>();
  return true;
}

// The three sign-in calls share their answer: keep the session, report the account.
std::function<void(const Json&)> signInAnswer(const std::shared_ptr<HttpAccountSession>& state,
                                              AccountClient::Success<LoginResult> onSuccess,
                                              AccountClient::Failure onFailure) {
  std::weak_ptr<HttpAccountSession> weak = state;
  return [weak, onSuccess = std::move(onSuccess), onFailure](const Json& json) {
    auto self = weak.lock();
    LoginResult result;
    std::string ticket;
    if (!self || !readText(json, "playFabId", result.playFabId) || !readText(json, "sessionTicket", ticket)) {
      if (onFailure) onFailure(unreadable());
      return;
    }
    result.newlyCreated = json.contains("newlyCreated") && json["newlyCreated"].is_boolean() &&
                          json["newlyCreated"].get<bool>();
    self->sessionTicket = std::move(ticket);
    self->playFabId = result.playFabId;
    if (onSuccess) onSuccess(result);
  };
}

std::function<void(const Json&)> doneAnswer(AccountClient::Done onSuccess) {
  return [onSuccess = std::move(onSuccess)](const Json&) {
    if (onSuccess) onSuccess();
  };
}

}  // namespace

// [SECTION] Client

HttpAccountClient::HttpAccountClient(HttpClient& http, std::string baseUrl, std::string titleId)
    : state_(std::make_shared<HttpAccountSession>(HttpAccountSession{http, std::move(baseUrl), std::move(titleId), {}, {}})) {}

HttpAccountClient::~HttpAccountClient() = default;

bool HttpAccountClient::isClientLoggedIn() const { return !state_->sessionTicket.empty(); }

void HttpAccountClient::forgetSession() {
  state_->sessionTicket.clear();
  state_->playFabId.clear();
}

// [SECTION] Sign-in

void HttpAccountClient::loginWithCustomId(const std::string& customId, AccountCreation creation,
                                          Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"customId", customId},
               {"createAccount", creation == AccountCreation::CreateWhenMissing}};
  post(state_, "login-custom-id", body, Signed::No, signInAnswer(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::loginWithEmailAddress(const std::string& email, const std::string& password,
                                              Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}, {"password", password}};
  post(state_, "login-email", body, Signed::No, signInAnswer(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::loginWithFacebook(const std::string& accessToken, AccountCreation creation,
                                          Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"accessToken", accessToken},
               {"createAccount", creation == AccountCreation::CreateWhenMissing}};
  post(state_, "login-social", body, Signed::No, signInAnswer(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::registerUser(const std::string& email, const std::string& password,
                                     Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}, {"password", password}};
  post(state_, "register-email", body, Signed::No, signInAnswer(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::linkFacebookAccount(const std::string& accessToken, LinkMode mode, Done onSuccess,
                                            Failure onFailure) {
  Json body = {{"accessToken", accessToken}, {"forceLink", mode == LinkMode::Force}};
  post(state_, "link-social", body, Signed::Yes, doneAnswer(std::move(onSuccess)), onFailure);
}

void HttpAccountClient::sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}};
  post(state_, "recovery-mail", body, Signed::No, doneAnswer(std::move(onSuccess)), onFailure);
}

// [SECTION] Session calls

void HttpAccountClient::getPhotonAuthenticationToken(const std::string& photonAppId,
                                                     Success<std::string> onSuccess, Failure onFailure) {
  Json body = {{"appId", photonAppId}};
  post(state_, "realtime-token", body, Signed::Yes,
       [onSuccess = std::move(onSuccess), onFailure](const Json& json) {
         std::string token;
         if (!readText(json, "token", token)) {
           if (onFailure) onFailure(unreadable());
         } else if (onSuccess) {
           onSuccess(token);
         }
       },
       onFailure);
}

void HttpAccountClient::getUserData(const std::string& playFabId, Success<UserDataRecords> onSuccess,
                                    Failure onFailure) {
  Json body = {{"playFabId", playFabId}};
  post(state_, "user-data/get", body, Signed::Yes,
       [onSuccess = std::move(onSuccess), onFailure](const Json& json) {
         if (!json.contains("data") || !json["data"].is_object()) {
           if (onFailure) onFailure(unreadable());
           return;
         }
         UserDataRecords records;
         for (const auto& [key, entry] : json["data"].items()) {
           UserDataRecord record;
           if (!entry.is_object() || !readText(entry, "value", record.Value)) {
             if (onFailure) onFailure(unreadable());
             return;
           }
           readText(entry, "lastUpdated", record.lastUpdated);
           std::string permission;
           readText(entry, "permission", permission);
           record.permission = permission == "Private" ? UserDataPermission::Private : UserDataPermission::Public;
           records[key] = std::move(record);
         }
         if (onSuccess) onSuccess(records);
       },
       onFailure);
}

void HttpAccountClient::updateUserData(const UserDataPairs& data, UserDataPermission permission, Done onSuccess,
                                       Failure onFailure) {
  Json pairs = Json::object();
  for (const auto& [key, value] : data) pairs[key] = value;  // keeps the callers' order
  Json body = {{"data", pairs}, {"permission", permission == UserDataPermission::Public ? "Public" : "Private"}};
  post(state_, "user-data/update", body, Signed::Yes, doneAnswer(std::move(onSuccess)), onFailure);
}

void HttpAccountClient::updateUserTitleDisplayName(const std::string& displayName, Done onSuccess,
                                                   Failure onFailure) {
  Json body = {{"displayName", displayName}};
  post(state_, "display-name", body, Signed::Yes, doneAnswer(std::move(onSuccess)), onFailure);
}

// [SECTION] Friends and time

void HttpAccountClient::getFriendsList(FriendsScope scope, Success<std::vector<FriendInfo>> onSuccess,
                                       Failure onFailure) {
  Json body = {{"includeSocialFriends", scope == FriendsScope::IncludeFacebookFriends}};
  post(state_, "friends/list", body, Signed::Yes,
       [onSuccess = std::move(onSuccess), onFailure](const Json& json) {
         if (!json.contains("friends") || !json["friends"].is_array()) {
           if (onFailure) onFailure(unreadable());
           return;
         }
         std::vector<FriendInfo> friends;
         for (const auto& entry : json["friends"]) {
           FriendInfo info;
           if (!entry.is_object() || !readText(entry, "friendPlayFabId", info.friendPlayFabId)) {
             if (onFailure) onFailure(unreadable());
             return;
           }
           readText(entry, "titleDisplayName", info.titleDisplayName);
           readText(entry, "socialId", info.facebookId);
           friends.push_back(std::move(info));
         }
         if (onSuccess) onSuccess(friends);
       },
       onFailure);
}

void HttpAccountClient::addFriend(const std::string& friendPlayFabId, Done onSuccess, Failure onFailure) {
  post(state_, "friends/add", Json{{"friendPlayFabId", friendPlayFabId}}, Signed::Yes,
       doneAnswer(std::move(onSuccess)), onFailure);
}

void HttpAccountClient::removeFriend(const std::string& friendPlayFabId, Done onSuccess, Failure onFailure) {
  post(state_, "friends/remove", Json{{"friendPlayFabId", friendPlayFabId}}, Signed::Yes,
       doneAnswer(std::move(onSuccess)), onFailure);
}

void HttpAccountClient::getServerTime(Success<ServerTime> onSuccess, Failure onFailure) {
  post(state_, "time", Json::object(), Signed::No,
       [onSuccess = std::move(onSuccess), onFailure](const Json& json) {
         if (!json.contains("unixMs") || !json["unixMs"].is_number_integer()) {
           if (onFailure) onFailure(unreadable());
           return;
         }
         ServerTime time{std::chrono::milliseconds(json["unixMs"].get<std::int64_t>())};
         if (onSuccess) onSuccess(time);
       },
       onFailure);
}

}  // namespace ludo::platform
