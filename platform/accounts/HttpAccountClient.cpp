#include "platform/accounts/HttpAccountClient.h"

#include <nlohmann/json.hpp>

#include <deque>

#include "platform/accounts/AccountAnswers.h"
#include "platform/http/HttpClient.h"

namespace ludo::platform {

using Json = nlohmann::ordered_json;

// [SECTION] Session state and transport

struct HttpAccountSession {
  HttpClient& http;
  std::string baseUrl;
  std::string titleId;
  std::string sessionTicket;  // secret: memory only, never logged
  // User-data writes go out one at a time, in the order they were made: the
  // service applies each as it arrives, and two connections could deliver a
  // later write first (a self-healing default overwriting the real value).
  std::deque<std::function<void()>> queuedWrites;
  bool writeInFlight = false;
};

namespace {

using Session = std::shared_ptr<HttpAccountSession>;
enum class Signed { No, Yes };

AccountError unreadable() { return {0, "UnreadableAnswer", "The account service sent an answer the game can't read"}; }

// Posts `body` to `call`; the answer's body goes to `onBody` on the game
// thread, refusals to `onFailure`. Nothing runs once the client is gone.
void post(const Session& session, const std::string& call, const Json& body, Signed signedIn,
          std::function<void(const std::string&)> onBody, AccountClient::Failure onFailure) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = session->baseUrl + call;
  request.headers = {{"Content-Type", "application/json"}};
  if (signedIn == Signed::Yes) request.headers.emplace_back("X-Session-Ticket", session->sessionTicket);
  request.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::weak_ptr<HttpAccountSession> alive = session;
  session->http.send(
      std::move(request),
      [alive, onBody = std::move(onBody)](const HttpResponse& response) {
        if (!alive.expired()) onBody(response.body);
      },
      [alive, onFailure](const HttpError& failure) {
        if (alive.expired() || !onFailure) return;
        if (failure.kind == HttpFailure::HttpStatus) {
          onFailure(readRefusal(failure.status, failure.body));
        } else {
          onFailure({0, "NetworkError", "Can't reach the account service: " + failure.message});
        }
      });
}

// Sends the next queued user-data write unless one is on its way.
void sendNextWrite(const Session& session) {
  if (session->writeInFlight || session->queuedWrites.empty()) return;
  auto write = std::move(session->queuedWrites.front());
  session->queuedWrites.pop_front();
  session->writeInFlight = true;
  write();
}

// Reads the body with `read` and hands the value on, or reports it unreadable.
template <class T, class Read>
std::function<void(const std::string&)> answer(Read read, AccountClient::Success<T> onSuccess,
                                               AccountClient::Failure onFailure) {
  return [read, onSuccess = std::move(onSuccess), onFailure](const std::string& body) {
    auto value = read(body);
    if (!value) {
      if (onFailure) onFailure(unreadable());
    } else if (onSuccess) {
      onSuccess(*value);
    }
  };
}

std::function<void(const std::string&)> done(AccountClient::Done onSuccess, AccountClient::Failure onFailure) {
  return [onSuccess = std::move(onSuccess), onFailure](const std::string& body) {
    if (!readDoneAnswer(body)) {
      if (onFailure) onFailure(unreadable());
    } else if (onSuccess) {
      onSuccess();
    }
  };
}

// The sign-in calls share their answer: keep the session, report the account.
std::function<void(const std::string&)> signIn(const Session& session, AccountClient::Success<LoginResult> onSuccess,
                                               AccountClient::Failure onFailure) {
  std::weak_ptr<HttpAccountSession> weak = session;
  return [weak, onSuccess = std::move(onSuccess), onFailure](const std::string& body) {
    auto self = weak.lock();
    auto value = readSignInAnswer(body);
    if (!self || !value) {
      if (onFailure) onFailure(unreadable());
      return;
    }
    self->sessionTicket = std::move(value->sessionTicket);
    if (onSuccess) onSuccess(value->login);
  };
}

}  // namespace

// [SECTION] Client

HttpAccountClient::HttpAccountClient(HttpClient& http, std::string baseUrl, std::string titleId)
    : state_(
          std::make_shared<HttpAccountSession>(HttpAccountSession{http, std::move(baseUrl), std::move(titleId), {}})) {}

HttpAccountClient::~HttpAccountClient() = default;

bool HttpAccountClient::isClientLoggedIn() const { return !state_->sessionTicket.empty(); }

void HttpAccountClient::forgetSession() { state_->sessionTicket.clear(); }

// [SECTION] Sign-in

void HttpAccountClient::loginWithCustomId(const std::string& customId, AccountCreation creation,
                                          Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId},
               {"customId", customId},
               {"createAccount", creation == AccountCreation::CreateWhenMissing}};
  post(state_, "login-custom-id", body, Signed::No, signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::loginWithEmailAddress(const std::string& email, const std::string& password,
                                              Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}, {"password", password}};
  post(state_, "login-email", body, Signed::No, signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::loginWithFacebook(const std::string& accessToken, AccountCreation creation,
                                          Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId},
               {"accessToken", accessToken},
               {"createAccount", creation == AccountCreation::CreateWhenMissing}};
  post(state_, "login-social", body, Signed::No, signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::registerUser(const std::string& email, const std::string& password,
                                     Success<LoginResult> onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}, {"password", password}};
  post(state_, "register-email", body, Signed::No, signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::linkFacebookAccount(const std::string& accessToken, LinkMode mode, Done onSuccess,
                                            Failure onFailure) {
  Json body = {{"accessToken", accessToken}, {"forceLink", mode == LinkMode::Force}};
  post(state_, "link-social", body, Signed::Yes, done(std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) {
  Json body = {{"titleId", state_->titleId}, {"email", email}};
  post(state_, "recovery-mail", body, Signed::No, done(std::move(onSuccess), onFailure), onFailure);
}

// [SECTION] Session calls

void HttpAccountClient::getPhotonAuthenticationToken(const std::string& photonAppId, Success<std::string> onSuccess,
                                                     Failure onFailure) {
  post(state_, "realtime-token", Json{{"appId", photonAppId}}, Signed::Yes,
       answer<std::string>(&readRealtimeTokenAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::getUserData(const std::string& playFabId, Success<UserDataRecords> onSuccess,
                                    Failure onFailure) {
  post(state_, "user-data/get", Json{{"playFabId", playFabId}}, Signed::Yes,
       answer<UserDataRecords>(&readUserDataAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::updateUserData(const UserDataPairs& data, UserDataPermission permission, Done onSuccess,
                                       Failure onFailure) {
  Json pairs = Json::object();
  for (const auto& [key, value] : data) pairs[key] = value;  // keeps the callers' order
  Json body = {{"data", pairs}, {"permission", permission == UserDataPermission::Public ? "Public" : "Private"}};
  std::weak_ptr<HttpAccountSession> weak = state_;
  auto finished = [weak] {
    if (auto session = weak.lock()) {
      session->writeInFlight = false;
      sendNextWrite(session);
    }
  };
  state_->queuedWrites.push_back(
      [weak, finished, body = std::move(body), onDone = done(std::move(onSuccess), onFailure), onFailure] {
        auto session = weak.lock();
        if (!session) return;
        post(
            session, "user-data/update", body, Signed::Yes,
            [onDone, finished](const std::string& answer) {
              onDone(answer);
              finished();
            },
            [onFailure, finished](const AccountError& error) {
              if (onFailure) onFailure(error);
              finished();
            });
      });
  sendNextWrite(state_);
}

void HttpAccountClient::updateUserTitleDisplayName(const std::string& displayName, Done onSuccess, Failure onFailure) {
  post(state_, "display-name", Json{{"displayName", displayName}}, Signed::Yes, done(std::move(onSuccess), onFailure),
       onFailure);
}

// [SECTION] Friends and time

void HttpAccountClient::getFriendsList(FriendsScope scope, Success<std::vector<FriendInfo>> onSuccess,
                                       Failure onFailure) {
  Json body = {{"includeSocialFriends", scope == FriendsScope::IncludeFacebookFriends}};
  post(state_, "friends/list", body, Signed::Yes,
       answer<std::vector<FriendInfo>>(&readFriendsAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::addFriend(const std::string& friendPlayFabId, Done onSuccess, Failure onFailure) {
  post(state_, "friends/add", Json{{"friendPlayFabId", friendPlayFabId}}, Signed::Yes,
       done(std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::removeFriend(const std::string& friendPlayFabId, Done onSuccess, Failure onFailure) {
  post(state_, "friends/remove", Json{{"friendPlayFabId", friendPlayFabId}}, Signed::Yes,
       done(std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::getServerTime(Success<ServerTime> onSuccess, Failure onFailure) {
  post(state_, "time", Json::object(), Signed::No,
       answer<ServerTime>(&readServerTimeAnswer, std::move(onSuccess), onFailure), onFailure);
}

}  // namespace ludo::platform
