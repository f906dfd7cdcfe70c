/*
 * Turns each client method into a direct, blocking call on the account service and hands the
 * finished result to deliver(), which posts it to the queue. When the queue runs the task, either
 * the failure callback gets an HTTP-like error or the success callback gets the value converted to
 * platform types. The client and its queued tasks share one session object: the client owns it,
 * the tasks only watch it, so destroying the client silences them. A successful sign-in stores the
 * ticket there, and the calls that act for a signed-in player read it back.
 */
#include "server/inprocess/InProcessAccountClient.h"

#include <ctime>

#include "engine/MainThreadQueue.h"
#include "server/accounts/AccountService.h"

namespace ludo::server {

// The references are borrowed, so the service and the queue have to outlive this object. An empty
// sessionTicket means signed out; signIn() fills it and forgetSession() clears it.
struct InProcessAccountSession {
  server::AccountService& service;
  engine::MainThreadQueue& queue;
  std::string titleId;
  std::string sessionTicket;  // secret: memory only
};

namespace {

using State = InProcessAccountSession;

// Gives a failed result the HTTP status a network caller would expect, for example EmailTaken
// becomes 409. deliver() calls it only when ok() is false.
template <class T>
platform::AccountError errorOf(const server::AccountResult<T>& result) {
  using E = server::AccountError;
  // Starting at 500 also covers an error value that the switch does not list.
  int status = 500;
  switch (result.error) {
    case E::InvalidRequest:
    case E::InvalidEmail:
    case E::InvalidPassword:
    case E::WrongTitle: status = 400; break;
    case E::NotSignedIn:
    case E::InvalidCredentials:
    case E::SocialTokenInvalid: status = 401; break;
    case E::AccountNotFound: status = 404; break;
    case E::EmailTaken:
    case E::SocialAlreadyLinked: status = 409; break;
    case E::RateLimited: status = 429; break;
    case E::None:
    case E::Internal: status = 500; break;
  }
  return {status, server::accountErrorName(result.error), result.message};
}

// Posts the outcome to the game thread; nothing runs once the client is gone.
template <class T, class OnValue>
void deliver(const std::shared_ptr<State>& state, server::AccountResult<T> result, OnValue onValue,
             platform::AccountClient::Failure onFailure) {
  // Held weakly so that a waiting task does not keep the session alive; a shared pointer here
  // would let callbacks run after the client's destruction.
  std::weak_ptr<State> alive = state;
  // The service has already answered by now, since the result comes in as an argument. Only the
  // callbacks are put off, so they never run inside the client method that was called.
  state->queue.post(
      [alive, result = std::move(result), onValue = std::move(onValue), onFailure = std::move(onFailure)]() mutable {
        // Neither callback runs in this case, so a caller must not count on one of them to release
        // something.
        if (alive.expired()) return;
        if (!result.ok()) {
          if (onFailure) onFailure(errorOf(result));
        } else {
          onValue(result.value);
        }
      });
}

// Fits a callback without arguments to deliver(), which passes a value. T has to be named at the
// call because nothing there lets it be deduced, and it must match the value type of the service's
// result.
template <class T>
auto doneWith(platform::AccountClient::Done onSuccess) {
  return [onSuccess = std::move(onSuccess)](const T&) {
    if (onSuccess) onSuccess();
  };
}

// Shared ending of the four ways to sign in. The ticket is stored when the queued task runs, not
// when the login method returns. A failed attempt leaves the ticket as it was.
void signIn(const std::shared_ptr<State>& state, server::AccountResult<server::SignIn> result,
            platform::AccountClient::Success<platform::LoginResult> onSuccess,
            platform::AccountClient::Failure onFailure) {
  std::weak_ptr<State> weak = state;
  deliver(
      state, std::move(result),
      [weak, onSuccess = std::move(onSuccess)](const server::SignIn& signIn) {
        // The locked pointer keeps the session alive to the end of this handler, even if onSuccess
        // destroys the client.
        auto self = weak.lock();
        if (!self) return;
        // Stored before onSuccess runs, so that callback can already make calls that need the
        // ticket.
        self->sessionTicket = signIn.sessionTicket;
        platform::LoginResult login{signIn.playFabId, signIn.creation == server::AccountCreation::Created};
        if (onSuccess) onSuccess(login);
      },
      std::move(onFailure));
}

server::CreateMode createMode(platform::AccountCreation creation) {
  return creation == platform::AccountCreation::CreateWhenMissing ? server::CreateMode::CreateWhenMissing
                                                                  : server::CreateMode::ExistingOnly;
}

// Writes whole seconds and the millisecond remainder separately, because strftime has no field for
// fractions. 1007 gives second 1 and remainder 7, padded to three digits:
// "1970-01-01T00:00:01.007Z".
std::string isoTime(std::int64_t unixMs) {
  std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  // The _r form fills our own struct; plain gmtime returns a shared buffer that another thread
  // could overwrite.
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char withMs[40];
  std::snprintf(withMs, sizeof withMs, "%s.%03dZ", text, static_cast<int>(unixMs % 1000));
  return withMs;
}

}  // namespace

// The ticket starts empty, so a new client is signed out.
InProcessAccountClient::InProcessAccountClient(server::AccountService& service, engine::MainThreadQueue& queue,
                                               std::string titleId)
    : state_(std::make_shared<State>(State{service, queue, std::move(titleId), {}})) {}

InProcessAccountClient::~InProcessAccountClient() = default;

// Still false right after a first login call returns; it turns true once the queue has run the
// successful result.
bool InProcessAccountClient::isClientLoggedIn() const { return !state_->sessionTicket.empty(); }
// Clears only the local copy; the service is not told. Results already queued are still delivered.
void InProcessAccountClient::forgetSession() { state_->sessionTicket.clear(); }

void InProcessAccountClient::loginWithCustomId(const std::string& customId, platform::AccountCreation creation,
                                               Success<platform::LoginResult> onSuccess, Failure onFailure) {
  signIn(state_, state_->service.loginWithCustomId(state_->titleId, customId, createMode(creation)),
         std::move(onSuccess), std::move(onFailure));
}

void InProcessAccountClient::loginWithEmailAddress(const std::string& email, const std::string& password,
                                                   Success<platform::LoginResult> onSuccess, Failure onFailure) {
  signIn(state_, state_->service.loginWithEmail(state_->titleId, email, password), std::move(onSuccess),
         std::move(onFailure));
}

void InProcessAccountClient::loginWithSocialToken(const std::string& accessToken, platform::AccountCreation creation,
                                                  Success<platform::LoginResult> onSuccess, Failure onFailure) {
  signIn(state_, state_->service.loginWithSocial(state_->titleId, accessToken, createMode(creation)),
         std::move(onSuccess), std::move(onFailure));
}

// A successful registration also signs the player in, through the same path as a login.
void InProcessAccountClient::registerUser(const std::string& email, const std::string& password,
                                          Success<platform::LoginResult> onSuccess, Failure onFailure) {
  signIn(state_, state_->service.registerWithEmail(state_->titleId, email, password), std::move(onSuccess),
         std::move(onFailure));
}

void InProcessAccountClient::linkSocialAccount(const std::string& accessToken, platform::LinkMode mode, Done onSuccess,
                                               Failure onFailure) {
  auto link = mode == platform::LinkMode::Force ? server::LinkMode::Force : server::LinkMode::KeepExisting;
  // The ticket is read at the moment of the call. Called before the sign-in result has been
  // delivered, this sends whatever was stored earlier, or an empty ticket.
  deliver(state_, state_->service.linkSocial(state_->sessionTicket, accessToken, link),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onFailure) {
  // Identifies the account by title and email instead of a ticket, so it can be called while
  // signed out.
  deliver(state_, state_->service.sendAccountRecoveryEmail(state_->titleId, email),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::resetPasswordWithCode(const std::string& recoveryCode, const std::string& newPassword,
                                                   Done onSuccess, Failure onFailure) {
  // Success does not sign the player in: the stored ticket is neither used nor changed.
  deliver(state_, state_->service.resetPassword(recoveryCode, newPassword),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::getRealtimeToken(const std::string& realtimeAppId, Success<std::string> onSuccess,
                                              Failure onFailure) {
  deliver(
      state_, state_->service.getRealtimeToken(state_->sessionTicket, realtimeAppId),
      [onSuccess = std::move(onSuccess)](const std::string& token) {
        if (onSuccess) onSuccess(token);
      },
      std::move(onFailure));
}

void InProcessAccountClient::getUserData(const std::string& playFabId, Success<platform::UserDataRecords> onSuccess,
                                         Failure onFailure) {
  deliver(
      state_, state_->service.getUserData(state_->sessionTicket, playFabId),
      [onSuccess = std::move(onSuccess)](const server::UserData& data) {
        platform::UserDataRecords records;
        // Each record is rebuilt under the same key, with its time as text. Any permission other
        // than Public becomes Private, so an unexpected value is not shown as public.
        for (const auto& [key, record] : data)
          records[key] = {record.value, isoTime(record.lastUpdatedMs),
                          record.permission == server::Permission::Public ? platform::UserDataPermission::Public
                                                                          : platform::UserDataPermission::Private};
        if (onSuccess) onSuccess(records);
      },
      std::move(onFailure));
}

void InProcessAccountClient::updateUserData(const platform::UserDataPairs& data,
                                            platform::UserDataPermission permission, Done onSuccess,
                                            Failure onFailure) {
  auto visibility =
      permission == platform::UserDataPermission::Public ? server::Permission::Public : server::Permission::Private;
  deliver(state_, state_->service.updateUserData(state_->sessionTicket, data, visibility),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::updateUserTitleDisplayName(const std::string& displayName, Done onSuccess,
                                                        Failure onFailure) {
  // The service answers with a string here, hence the different type for doneWith; the string is
  // dropped.
  deliver(state_, state_->service.updateUserTitleDisplayName(state_->sessionTicket, displayName),
          doneWith<std::string>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::getFriendsList(platform::FriendsScope scope,
                                            Success<std::vector<platform::FriendInfo>> onSuccess, Failure onFailure) {
  auto social = scope == platform::FriendsScope::IncludeSocialFriends ? server::SocialFriends::Include
                                                                      : server::SocialFriends::Exclude;
  deliver(
      state_, state_->service.getFriendsList(state_->sessionTicket, social),
      [onSuccess = std::move(onSuccess)](const std::vector<server::FriendInfo>& list) {
        std::vector<platform::FriendInfo> friends;
        // Keeps the order in which the service lists the friends.
        for (const auto& f : list) friends.push_back({f.friendAccountId, f.titleDisplayName, f.socialId});
        if (onSuccess) onSuccess(friends);
      },
      std::move(onFailure));
}

void InProcessAccountClient::addFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) {
  deliver(state_, state_->service.addFriend(state_->sessionTicket, friendAccountId),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

void InProcessAccountClient::removeFriend(const std::string& friendAccountId, Done onSuccess, Failure onFailure) {
  deliver(state_, state_->service.removeFriend(state_->sessionTicket, friendAccountId),
          doneWith<server::Done>(std::move(onSuccess)), std::move(onFailure));
}

// Needs neither ticket nor title. The time is taken during the call, so when the callback runs it
// is already old by the wait in the queue.
void InProcessAccountClient::getServerTime(Success<ServerTime> onSuccess, Failure onFailure) {
  deliver(
      state_, state_->service.getTime(),
      [onSuccess = std::move(onSuccess)](const std::int64_t& unixMs) {
        if (onSuccess) onSuccess(ServerTime{std::chrono::milliseconds(unixMs)});
      },
      std::move(onFailure));
}

}  // namespace ludo::server
