/*
 * Turns each account call into one JSON POST and routes the result to one of the caller's two
 * callbacks. The public methods build a request model and give it to post() with a body handler
 * made by answer(), done() or signIn(), which parses a successful body and reports an unreadable
 * one as a failure. The calls share one session object holding the ticket, and pending handlers
 * keep only weak references to it, so they fall silent once the client is gone. User-data writes
 * alone pass through a queue in that session, where each finished write starts the next.
 */
#include "platform/accounts/HttpAccountClient.h"

#include <deque>

#include "platform/accounts/AccountAnswers.h"
#include "platform/http/HttpClient.h"
#include "protocol/AccountModels.h"

namespace ludo::platform {

namespace wire = protocol::accounts;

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
  // Set by sendNextWrite() and cleared when the write's answer or failure arrives; while it is
  // set, new writes only join the queue.
  bool writeInFlight = false;
};

namespace {

using Session = std::shared_ptr<HttpAccountSession>;
enum class Signed { No, Yes };

// The status is 0 here just as for "NetworkError", so a caller tells the two apart by the error
// word, not by the status.
AccountError unreadable() { return {0, "UnreadableAnswer", "The account service sent an answer the game can't read"}; }

// Posts `body` (a request's JSON text) to `call`; the answer's body goes to
// `onBody` on the game thread, refusals to `onFailure`. Nothing runs once the
// client is gone.
void post(const Session& session, const std::string& call, std::string body, Signed signedIn,
          std::function<void(const std::string&)> onBody, AccountClient::Failure onFailure) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = session->baseUrl + call;
  request.headers = {{"Content-Type", "application/json"}};
  // There is no local check for a missing ticket: the header then goes out empty and the refusal
  // comes from the backend.
  if (signedIn == Signed::Yes) request.headers.emplace_back("X-Session-Ticket", session->sessionTicket);
  request.body = std::move(body);
  // Weak, because a request in flight must not keep the session alive: its expiry is how the
  // handlers below learn that the client is gone.
  std::weak_ptr<HttpAccountSession> alive = session;
  session->http.send(
      std::move(request),
      [alive, onBody = std::move(onBody)](const HttpResponse& response) {
        if (!alive.expired()) onBody(response.body);
      },
      [alive, onFailure](const HttpError& failure) {
        if (alive.expired() || !onFailure) return;
        // Only a failure that carries an HTTP status has a body worth reading as a refusal; the
        // other kinds are reported with status 0.
        if (failure.kind == HttpFailure::HttpStatus) {
          onFailure(readRefusal(failure.status, failure.body));
        } else {
          onFailure({0, "NetworkError", "Can't reach the account service: " + failure.message});
        }
      });
}

// Sends the next queued user-data write unless one is on its way.
void sendNextWrite(const Session& session) {
  // Called both when a write is queued and when one finishes, so it must do nothing if the queue
  // is empty or a write is still out.
  if (session->writeInFlight || session->queuedWrites.empty()) return;
  auto write = std::move(session->queuedWrites.front());
  session->queuedWrites.pop_front();
  // The flag goes up before the write runs; set afterwards, it could overwrite the reset made by a
  // write that had already finished.
  session->writeInFlight = true;
  write();
}

// Reads the body with `read` and hands the value on, or reports it unreadable.
template <class T, class Read>
std::function<void(const std::string&)> answer(Read read, AccountClient::Success<T> onSuccess,
                                               AccountClient::Failure onFailure) {
  // Handles bodies of successful requests only. The reader returns an optional, and an empty one
  // becomes a failure, so the caller still hears exactly one outcome.
  return [read, onSuccess = std::move(onSuccess), onFailure](const std::string& body) {
    auto value = read(body);
    if (!value) {
      if (onFailure) onFailure(unreadable());
    } else if (onSuccess) {
      onSuccess(*value);
    }
  };
}

// The counterpart of answer() for calls that return no value: any JSON object counts as success,
// anything else as unreadable.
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
    // The locked pointer also keeps the session alive through onSuccess, even if that callback
    // destroys the client.
    auto self = weak.lock();
    auto value = readSignInAnswer(body);
    if (!self || !value) {
      if (onFailure) onFailure(unreadable());
      return;
    }
    // Stored before onSuccess runs, so the callback can make signed calls straight away. A failed
    // sign-in never gets here and leaves an earlier ticket in place.
    self->sessionTicket = std::move(value->sessionTicket);
    if (onSuccess) onSuccess(value->login);
  };
}

}  // namespace

// [SECTION] Client

HttpAccountClient::HttpAccountClient(HttpClient& http, std::string baseUrl, std::string titleId)
    : state_(
          std::make_shared<HttpAccountSession>(HttpAccountSession{http, std::move(baseUrl), std::move(titleId), {}})) {}

// Releasing state_ expires the weak references held by pending requests, and writes still in the
// queue are discarded with the session.
HttpAccountClient::~HttpAccountClient() = default;

// The ticket itself is the signed-in flag. readSignInAnswer() rejects an empty ticket, so a
// successful sign-in always makes this true; a later refusal from the backend does not make it
// false.
bool HttpAccountClient::isClientLoggedIn() const { return !state_->sessionTicket.empty(); }

// Purely local: no request goes to the backend.
void HttpAccountClient::forgetSession() { state_->sessionTicket.clear(); }

// [SECTION] Sign-in

void HttpAccountClient::loginWithCustomId(const std::string& customId, AccountCreation creation,
                                          Success<LoginResult> onSuccess, Failure onFailure) {
  wire::CustomIdSignIn body{state_->titleId, customId, creation == AccountCreation::CreateWhenMissing};
  // onFailure is copied into both the body handler and post(), because either may need it: the
  // first for an unreadable answer, the second for a refusal or a transport error. Moving it into
  // one would leave the other empty. The other calls follow the same pattern.
  post(state_, "login-custom-id", protocol::requestText(body), Signed::No,
       signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::loginWithEmailAddress(const std::string& email, const std::string& password,
                                              Success<LoginResult> onSuccess, Failure onFailure) {
  wire::EmailSignIn body{state_->titleId, email, password};
  post(state_, "login-email", protocol::requestText(body), Signed::No, signIn(state_, std::move(onSuccess), onFailure),
       onFailure);
}

void HttpAccountClient::loginWithSocialToken(const std::string& accessToken, AccountCreation creation,
                                             Success<LoginResult> onSuccess, Failure onFailure) {
  wire::SocialSignIn body{state_->titleId, accessToken, creation == AccountCreation::CreateWhenMissing};
  post(state_, "login-social", protocol::requestText(body), Signed::No, signIn(state_, std::move(onSuccess), onFailure),
       onFailure);
}

void HttpAccountClient::registerUser(const std::string& email, const std::string& password,
                                     Success<LoginResult> onSuccess, Failure onFailure) {
  // Same request model as the e-mail sign-in; only the call name makes it a registration. The
  // answer is read as a sign-in too, so the new account's ticket is kept at once.
  wire::EmailSignIn body{state_->titleId, email, password};
  post(state_, "register-email", protocol::requestText(body), Signed::No,
       signIn(state_, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::linkSocialAccount(const std::string& accessToken, LinkMode mode, Done onSuccess,
                                          Failure onFailure) {
  wire::LinkSocial body{accessToken, mode == LinkMode::Force};
  // Uses done(), not signIn(): linking changes the account on the backend while the current ticket
  // stays in use.
  post(state_, "link-social", protocol::requestText(body), Signed::Yes, done(std::move(onSuccess), onFailure),
       onFailure);
}

void HttpAccountClient::sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) {
  wire::RecoveryMail body{state_->titleId, email};
  post(state_, "recovery-mail", protocol::requestText(body), Signed::No, done(std::move(onSuccess), onFailure),
       onFailure);
}

void HttpAccountClient::resetPasswordWithCode(const std::string& recoveryCode, const std::string& newPassword,
                                              Done onSuccess, Failure onFailure) {
  // The recovery code stands in for a sign-in, so no ticket is sent. Success stores none either,
  // and the player still has to sign in with the new password.
  wire::ResetPassword body{recoveryCode, newPassword};
  post(state_, "reset-password", protocol::requestText(body), Signed::No, done(std::move(onSuccess), onFailure),
       onFailure);
}

// [SECTION] Session calls

void HttpAccountClient::getRealtimeToken(const std::string& realtimeAppId, Success<std::string> onSuccess,
                                         Failure onFailure) {
  // An answer with an empty token counts as unreadable, so onSuccess always receives a non-empty
  // one.
  post(state_, "realtime-token", protocol::requestText(wire::GetRealtimeToken{realtimeAppId}), Signed::Yes,
       answer<std::string>(&readRealtimeTokenAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::getUserData(const std::string& playFabId, Success<UserDataRecords> onSuccess,
                                    Failure onFailure) {
  // Nothing is filtered on this side: the records reach the caller as the answer lists them.
  post(state_, "user-data/get", protocol::requestText(wire::GetUserData{playFabId, {}}), Signed::Yes,
       answer<UserDataRecords>(&readUserDataAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::updateUserData(const UserDataPairs& data, UserDataPermission permission, Done onSuccess,
                                       Failure onFailure) {
  // The pairs keep the callers' order.
  wire::UpdateUserData update{data,
                              std::string(permission == UserDataPermission::Public ? wire::kPublic : wire::kPrivate)};
  // Built now rather than when the write is sent, because `data` is the caller's reference and may
  // be gone by the time the queue reaches this write.
  std::string body = protocol::requestText(update);
  std::weak_ptr<HttpAccountSession> weak = state_;
  // Must run after every posted write, failed ones included, or the flag would stay set and the
  // queue would stop for good.
  auto finished = [weak] {
    if (auto session = weak.lock()) {
      session->writeInFlight = false;
      sendNextWrite(session);
    }
  };
  // The queue belongs to the session, so a strong pointer captured here would make the session own
  // itself and never be freed.
  state_->queuedWrites.push_back(
      [weak, finished, body = std::move(body), onDone = done(std::move(onSuccess), onFailure), onFailure] {
        auto session = weak.lock();
        if (!session) return;
        post(
            session, "user-data/update", body, Signed::Yes,
            [onDone, finished](const std::string& answer) {
              // The caller hears the result before the next write starts. An update made inside
              // this callback finds the flag still set and joins the end of the queue, which keeps
              // the order.
              onDone(answer);
              finished();
            },
            [onFailure, finished](const AccountError& error) {
              // A failed write is reported and dropped, not retried; the writes behind it still go
              // out.
              if (onFailure) onFailure(error);
              finished();
            });
      });
  // Sends at once when nothing is out. With writes A and B made back to back, A is posted here and
  // B waits; A's answer clears the flag and posts B.
  sendNextWrite(state_);
}

void HttpAccountClient::updateUserTitleDisplayName(const std::string& displayName, Done onSuccess, Failure onFailure) {
  // Goes out directly, not through the write queue, so its order relative to pending user-data
  // writes is not fixed.
  post(state_, "display-name", protocol::requestText(wire::DisplayName{displayName}), Signed::Yes,
       done(std::move(onSuccess), onFailure), onFailure);
}

// [SECTION] Friends and time

void HttpAccountClient::getFriendsList(FriendsScope scope, Success<std::vector<FriendInfo>> onSuccess,
                                       Failure onFailure) {
  wire::ListFriends body{scope == FriendsScope::IncludeSocialFriends};
  post(state_, "friends/list", protocol::requestText(body), Signed::Yes,
       answer<std::vector<FriendInfo>>(&readFriendsAnswer, std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::addFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) {
  // Success carries no updated list; a caller that shows friends has to ask for it with
  // getFriendsList().
  post(state_, "friends/add", protocol::requestText(wire::FriendChange{friendAccountId}), Signed::Yes,
       done(std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::removeFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) {
  post(state_, "friends/remove", protocol::requestText(wire::FriendChange{friendAccountId}), Signed::Yes,
       done(std::move(onSuccess), onFailure), onFailure);
}

void HttpAccountClient::getServerTime(Success<ServerTime> onSuccess, Failure onFailure) {
  // A time that is negative or beyond the range of the system clock is refused by the reader and
  // arrives as an unreadable answer.
  post(state_, "time", protocol::requestText(wire::Empty{}), Signed::No,
       answer<ServerTime>(&readServerTimeAnswer, std::move(onSuccess), onFailure), onFailure);
}

}  // namespace ludo::platform
